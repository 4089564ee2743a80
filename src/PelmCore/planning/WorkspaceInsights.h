#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace PelmCore {

struct WorkRecord;

// The one priority order of every list of work, and the free-text search over loaded records.
namespace WorkspaceInsights {

// Unfinished before finished; then overdue, then blocked first; then by due day, undated last;
// then P0 to P3 before any other priority; then by folded title and id. Records with equal keys
// keep their input order.
QList<WorkRecord> prioritized(const QList<WorkRecord> &records, const QDateTime &now, const QTimeZone &zone);
// The same order as positions in `records`, for callers that want only some of the records
// without copying them all.
std::vector<qsizetype> prioritizedOrder(const QList<WorkRecord> &records, const QDateTime &now,
                                        const QTimeZone &zone);

// The first `count` records of `prioritized`, folding only the titles that can decide them: a
// short list over thousands of records.
QList<WorkRecord> firstPrioritized(const QList<WorkRecord> &records, qsizetype count, const QDateTime &now,
                                   const QTimeZone &zone);
// The same over records held elsewhere, copying only those it gives.
QList<WorkRecord> firstPrioritized(const QList<const WorkRecord *> &records, qsizetype count,
                                   const QDateTime &now, const QTimeZone &zone);

// The records whose title, readable notes, status, collection, owners and linked project and client
// titles together hold every white-space separated word of `query`, folded for case and accents.
// Best first: every word in the title, then some, then none; then by folded title and id.
// Contribution, evidence and coverage records are never found; a blank query finds nothing.
// `projects` and `clients` only turn the records' linked ids into titles.
QList<WorkRecord> search(const QString &query, const QList<WorkRecord> &records,
                         const QList<WorkRecord> &projects, const QList<WorkRecord> &clients);

// The words of a search query: split at every white-space character, empty pieces dropped, each
// folded for case and accents.
QStringList queryTokens(const QString &query);

// 0 to 3 for "P0" to "P3" in any case, exactly; 4 for any other priority or none.
int priorityRank(const std::optional<QString> &priority);

// The part of a record's summary that search looks at: a support request's written fields, no
// machine-readable record, any other summary as it stands.
QString readableNotes(const WorkRecord &record);

} // namespace WorkspaceInsights

} // namespace PelmCore
