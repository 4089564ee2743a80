/*
 * Builds the finder's wording from plain values, a record or the model, and keeps no state of its
 * own. The captions are uppercased here rather than by whoever shows them. A record's status text
 * compares its collection's snapshot with the time passed in, so the same record can read
 * differently later without changing.
 */
#include "Pelmora/finder/FinderTexts.h"

#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/finder/FinderResults.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Pelmora::FinderTexts {

QString searchTitle()
{
    return u"Find work or jump to a workspace"_s;
}

QString contextLine(bool hasQuery, PelmCore::WorkspaceScope scope)
{
    if (!hasQuery)
        return u"Type to search records, or jump to any workspace"_s;
    return u"Searching loaded records in "_s + scope.rawValue().toLower() + u" · source checked per result"_s;
}

QString workspacesCaption()
{
    return u"Workspaces"_s.toUpper();
}

QString recordsCaption(qsizetype count)
{
    // The count is of the matches, not of the rows listed. With exactly `recordLimit` matches
    // nothing is cut, so the limit is left out; one more match adds it.
    QString caption = u"Records · "_s + QString::number(count) + u" found"_s;
    if (count > FinderResults::recordLimit)
        caption += u" · first "_s + QString::number(FinderResults::recordLimit);
    return caption.toUpper();
}

QString metadata(const WorkspaceModel &model, const PelmCore::WorkRecord &record)
{
    QStringList parts{record.collection.displayName(), record.status.value_or(QString()),
                      model.lists().contextNames(record)};
    // A missing status was turned into an empty string above; dropping the empty parts keeps a
    // separator from standing beside nothing.
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

QString checkedLabel()
{
    return u"CHECKED"_s;
}

QString lastKnownLabel()
{
    return u"LAST-KNOWN"_s;
}

QString status(const WorkspaceModel &model, const PelmCore::WorkRecord &record, const QDateTime &now)
{
    // A collection without a snapshot counts as last-known, and the end check must come first
    // because the iterator is dereferenced after it.
    const auto snapshot = model.snapshots().constFind(record.collection);
    return snapshot != model.snapshots().cend() && PelmCore::SourceFreshness::isCurrent(*snapshot, now)
               ? checkedLabel()
               : lastKnownLabel();
}

QString emptyNote(PelmCore::WorkspaceScope scope)
{
    return u"No records in "_s + scope.rawValue().toLower() + u" match."_s;
}

QString searchTeamLink()
{
    return u"Search Team workspace"_s;
}

QString browseAllLink()
{
    return u"Browse all records"_s;
}

QString commandMark()
{
    return u"PELM COMMAND"_s;
}

} // namespace Pelmora::FinderTexts
