#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace Pelmora::MeetingPrepLines {

// The texts of the meeting preparation views. A detail line is a list of optional parts: absent
// parts are skipped, present ones (empty ones too) joined with " · ". Days are the first ten
// characters of the record's date, never parsed.
QString joined(const QList<std::optional<QString>> &parts);

// Owners (or "Unassigned"), status, due day: the follow-up beside the capture form.
QString followUpInPanel(const PelmCore::WorkRecord &record);
// Owners (or "Unassigned") and due day: the follow-up on the Meetings page.
QString followUpInCard(const PelmCore::WorkRecord &record);
// Status and review day.
QString decision(const PelmCore::WorkRecord &record);
// Meeting day and summary.
QString lastMeeting(const PelmCore::WorkRecord &record);

// "OPEN FOLLOW-UPS · 3".
QString columnHeader(const QString &title, qsizetype count);
// "+ 4 more" for the records past the `shown` first; absent when none are left out.
std::optional<QString> moreLine(qsizetype count, qsizetype shown);

// A follow-up whose due day has passed at `now` in `zone`.
bool isOverdue(const PelmCore::WorkRecord &record, const QDateTime &now, const QTimeZone &zone);

} // namespace Pelmora::MeetingPrepLines
