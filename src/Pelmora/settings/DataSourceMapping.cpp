/*
 * Covers the path from a list of data sources to a saved binding: a keyword guess fills a mapping,
 * a check says whether it can be saved, and the last step builds the binding or an error line. The
 * check and the build look ids up in the same way, so an id no longer among the sources counts as
 * no choice in both. Results depend only on the arguments and a constant keyword table.
 */
#include "Pelmora/settings/DataSourceMapping.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::DataSourceMapping {

namespace {

// Keywords must be lower case, since they are searched for, case-sensitively, in a lower-cased
// title.
struct KeywordRow {
    PelmCollection collection;
    QStringList keywords;
};

// Knowledge is tried before documents, so that a "Docs wiki" goes to knowledge.
const std::array<KeywordRow, 8> &keywordRows()
{
    static const std::array<KeywordRow, 8> rows{{
        {PelmCollection::projects, {u"project"_s, u"engagement"_s}},
        {PelmCollection::tasks, {u"task"_s, u"action"_s, u"work item"_s, u"ticket"_s}},
        {PelmCollection::clients, {u"client"_s, u"account"_s, u"customer"_s, u"company"_s}},
        {PelmCollection::people, {u"people"_s, u"person"_s, u"team"_s, u"member"_s}},
        {PelmCollection::meetings, {u"meeting"_s, u"call"_s, u"session"_s}},
        {PelmCollection::decisions, {u"decision"_s, u"adr"_s}},
        {PelmCollection::knowledge, {u"knowledge"_s, u"playbook"_s, u"guide"_s, u"wiki"_s}},
        {PelmCollection::documents, {u"document"_s, u"doc"_s, u"file"_s, u"resource"_s}},
    }};
    return rows;
}

// The pointer refers into the caller's list and holds only while that list lives unchanged; null
// means no source has the id.
const NotionDataSource *sourceWithID(const QList<NotionDataSource> &sources, const QString &id)
{
    const auto found = std::find_if(sources.cbegin(), sources.cend(),
                                    [&id](const NotionDataSource &source) { return source.id == id; });
    return found == sources.cend() ? nullptr : &*found;
}

} // namespace

bool required(PelmCollection collection)
{
    return collection == PelmCollection::projects || collection == PelmCollection::tasks ||
           collection == PelmCollection::clients || collection == PelmCollection::people;
}

Mapping autoMap(const QList<NotionDataSource> &sources)
{
    Mapping mapping;
    for (const KeywordRow &row : keywordRows()) {
        for (const NotionDataSource &source : sources) {
            const QString title = source.title.toLower();
            // Keywords match anywhere in the title, even inside a word. With sources "Team Tasks"
            // and "People" in that order, tasks takes "Team Tasks", and so does people, because
            // "team" matches before the second source is looked at.
            const bool matches =
                std::any_of(row.keywords.cbegin(), row.keywords.cend(),
                            [&title](const QString &keyword) { return title.contains(keyword); });
            if (matches) {
                mapping.insert(row.collection.rawValue(), source.id);
                // Without this break a later match would overwrite the entry and the last source
                // would win.
                break;
            }
        }
    }
    return mapping;
}

QString optionLabel(const NotionDataSource &source)
{
    return source.title + u" · "_s + source.databaseID.right(4);
}

bool canSave(const QList<PelmCollection> &enabled, const QList<NotionDataSource> &sources,
             const Mapping &mapping)
{
    if (sources.isEmpty())
        return false;
    return std::all_of(enabled.cbegin(), enabled.cend(), [&](PelmCollection collection) {
        // A missing key yields an empty string, so an unmapped collection fails here before any
        // lookup. With nothing enabled, the result is true once a source is loaded.
        const QString id = mapping.value(collection.rawValue());
        return !id.isEmpty() && sourceWithID(sources, id);
    });
}

Result<WorkspaceBinding, QString> binding(const QList<PelmCollection> &enabled,
                                          const QList<NotionDataSource> &sources, const Mapping &mapping,
                                          const QString &workspaceName, const QDateTime &savedAt)
{
    WorkspaceBinding binding;
    binding.schemaVersion = 1;
    if (!workspaceName.isEmpty())
        binding.workspaceName = workspaceName;
    // The first collection without a usable source ends the build, so a partly filled binding is
    // never returned. When canSave holds for the same arguments, this loop finds no error.
    for (const PelmCollection collection : enabled) {
        const QString id = mapping.value(collection.rawValue());
        const NotionDataSource *source = id.isEmpty() ? nullptr : sourceWithID(sources, id);
        if (!source)
            return QString(u"Choose a data source for "_s + collection.displayName() + u"."_s);
        // The database id comes from the source found, as the mapping stores only source ids.
        binding.collections.insert(collection.rawValue(), {source->id, source->databaseID});
    }
    binding.savedAt = savedAt;
    return binding;
}

} // namespace Pelmora::DataSourceMapping
