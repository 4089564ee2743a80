#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// Whether a record is finished or overdue and which day it is, in one sense for every list, filter,
// group and brief. Day rules take the current moment and the user's time zone as arguments so
// that they stay pure; only the zone of the user's calendar matters to them.
namespace PelmCore::Planning {

// "Done", "Complete", "Completed", "Resolved", "Archived", "Closed", "Former".
const QStringList &finishedStatuses();

// Exact, case-sensitive membership of the status; a record without a status is not finished.
bool isFinished(const WorkRecord &record);

// The overdue due-date filter for `now` in `zone` (by default the current time in the user's zone).
bool isOverdue(const WorkRecord &record, const QDateTime &now = QDateTime::currentDateTime(),
               const QTimeZone &zone = QTimeZone::systemTimeZone());

// The day of the moment `days` calendar days after `now` in `zone` (the wall-clock time kept, so a
// daylight-saving change in between moves no day); absent when the day falls outside the calendar.
std::optional<QString> dayStringAfterDays(const QDateTime &now, int days, const QTimeZone &zone);

} // namespace PelmCore::Planning
