#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace PelmCore::DayString {

// Days travel as "yyyy-MM-dd" in the Gregorian calendar, with ASCII digits whatever the user's
// locale; two days compare as plain strings of their first ten characters.
QString fromDate(const QDate &date);

// The day of `moment` in `zone` as "yyyy-MM-dd".
QString of(const QDateTime &moment, const QTimeZone &zone);

// The date of an exact "yyyy-MM-dd" text (ten characters, a real calendar day), else absent.
std::optional<QDate> toDate(QStringView day);

// The first ten characters of a due date ("2026-03-01" of "2026-03-01T09:00:00+01:00").
QStringView dayPart(QStringView dueDate);

} // namespace PelmCore::DayString
