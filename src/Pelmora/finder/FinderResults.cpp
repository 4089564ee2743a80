/*
 * Builds the answer to one query: areas are filtered here by their text, while records come from
 * the model's search, given recordLimit. The ids are then appended areas first, so with 2 areas
 * and 3 visible records, position 3 in resultIDs is the second record.
 */
#include "Pelmora/finder/FinderResults.h"

#include "PelmCore/foundation/TextFolding.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace Pelmora {

using PelmCore::WorkRecord;

namespace {

// Case-insensitive under the user's locale; the query is taken as typed, spaces included.
bool matches(WorkspaceArea area, const QString &query, const QLocale &locale)
{
    // Joining with a space lets one query run from the end of the name into the subtitle.
    const QString text = area.rawValue() + u' ' + area.subtitle();
    return locale.toLower(text).contains(locale.toLower(query));
}

} // namespace

FinderResults FinderResults::derive(const WorkspaceModel &model, const QString &query)
{
    FinderResults results;
    // Trimming only decides whether there is a query: three spaces count as none, and every area
    // is listed.
    results.hasQuery = !PelmCore::TextFolding::trimmed(query).isEmpty();

    const QLocale locale;
    for (const WorkspaceArea area : WorkspaceArea::allCases()) {
        if (!results.hasQuery || matches(area, query, locale))
            results.destinations.append(area);
    }

    // A query without words finds no records.
    const WorkspaceLists::FoundRecords found = model.lists().searchWorkspace(query, recordLimit);
    results.recordCount = found.count;
    results.visibleRecords = found.first;

    for (const WorkspaceArea area : std::as_const(results.destinations))
        results.resultIDs.append(resultID(area));
    for (const WorkRecord &record : std::as_const(results.visibleRecords))
        results.resultIDs.append(resultID(record));
    return results;
}

QString FinderResults::resultID(WorkspaceArea area)
{
    // The prefix keeps an area's id apart from a record's, even when the rest of the text is
    // equal.
    return u"area:"_s + area.rawValue();
}

QString FinderResults::resultID(const WorkRecord &record)
{
    return u"record:"_s + record.id;
}

} // namespace Pelmora
