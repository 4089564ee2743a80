#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Pelmora {

class WorkspaceModel;

// What the library page works out from the model each time it is drawn: the rows and shared pages
// a query finds, the freshness counts and the short texts beside each row.
namespace LibraryTexts {

// `library` (the model's library records), or those the model's search finds among them for a
// query that is not blank.
QList<PelmCore::WorkRecord> matchingRows(const WorkspaceModel &model,
                                         const QList<PelmCore::WorkRecord> &library, const QString &query);
// The configured shared pages whose title, loaded text and properties hold every word of `query`,
// case-insensitively in the user's locale (accents are not folded here).
QList<PelmCore::PelmWorkspacePage> matchingPages(const WorkspaceModel &model, const QString &query);

// The records of every enabled collection's snapshot; of those current at `now`.
int loadedRows(const WorkspaceModel &model);
int checkedRows(const WorkspaceModel &model, const QDateTime &now);

// "12 source rows loaded (10 checked, 2 last-known) · 9 ordinary records shown · …"
QString countsLine(const WorkspaceModel &model, qsizetype libraryRecords, const QDateTime &now);
// "Checked", "Page text unavailable", "Page text pending" or "Last-known text".
QString contentLabel(const WorkspaceModel &model, const QString &pageID);
// The same for a row that is one of the library's records, without looking the record up again
// among them: a page of thousands of rows asks this for every row it draws.
QString rowContentLabel(const WorkspaceModel &model, const PelmCore::WorkRecord &row);
bool rowContentIsCurrent(const WorkspaceModel &model, const PelmCore::WorkRecord &row);
// The second line of a row: a support request's report (or next action), else the summary.
QString summaryLine(const PelmCore::WorkRecord &record);
// "3 shown / 5 ordinary records · 6 source rows loaded · 4 page texts checked"
// `all`: the collection's library records.
QString sectionCounts(const WorkspaceModel &model, PelmCore::PelmCollection collection,
                      const QList<PelmCore::WorkRecord> &all, int shown);
// The message under a collection's status line; empty when none applies.
QString sectionMessage(const WorkspaceModel &model, PelmCore::PelmCollection collection, qsizetype all,
                       int shown, const QDateTime &now);

} // namespace LibraryTexts

} // namespace Pelmora
