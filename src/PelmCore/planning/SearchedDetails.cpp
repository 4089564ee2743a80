/*
 * Builds the middle part of a record's searched text in folded form. The constructor folds the
 * project and client titles into tables by id, and append looks linked ids up there instead of
 * folding those titles again for each record. Collection names are folded at first use and kept,
 * so append also changes the object's own state.
 */
#include "PelmCore/planning/SearchedDetails.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/records/WorkRecord.h"

namespace PelmCore {

namespace {

// The folded title of the first record with each id.
QHash<QString, QString> foldedTitlesByID(const QList<WorkRecord> &records)
{
    QHash<QString, QString> titles;
    titles.reserve(records.size());
    for (const WorkRecord &record : records) {
        // QHash::insert replaces the value of a key it already holds, so without this check the
        // last record of an id would win.
        if (!titles.contains(record.id))
            titles.insert(record.id, TextFolding::folded(record.title));
    }
    return titles;
}

void appendLinked(QString &text, const QStringList &ids, const QHash<QString, QString> &titles)
{
    for (const QString &id : ids) {
        // An id with no matching record adds nothing, not even the space.
        if (const auto found = titles.constFind(id); found != titles.cend()) {
            text.append(u' ');
            text.append(found.value());
        }
    }
}

} // namespace

SearchedDetails::SearchedDetails(const QList<WorkRecord> &projects, const QList<WorkRecord> &clients)
    : m_projectTitles(foldedTitlesByID(projects))
    , m_clientTitles(foldedTitlesByID(clients))
{}

void SearchedDetails::append(QString &text, const WorkRecord &record)
{
    // No space goes in front of the status, so a caller adding to text that is not empty has to
    // put one there first.
    TextFolding::appendFolded(text, record.status.value_or(QString()));
    auto collection = m_collections.find(record.collection);
    if (collection == m_collections.end())
        collection =
            m_collections.insert(record.collection, TextFolding::folded(record.collection.displayName()));
    text.append(u' ');
    text.append(collection.value());
    for (const QString &owner : record.owners) {
        text.append(u' ');
        TextFolding::appendFolded(text, owner);
    }
    appendLinked(text, record.projectIDs, m_projectTitles);
    appendLinked(text, record.clientIDs, m_clientTitles);
}

} // namespace PelmCore
