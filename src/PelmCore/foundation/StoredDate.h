#pragma once

#include <QDateTime>
#include <QJsonValue>

#include <optional>

namespace PelmCore::StoredDate {

// Dates in stored JSON are seconds (with fraction) since 2001-01-01 00:00:00 UTC; in memory they
// are QDateTime values in UTC with millisecond precision, so a written date reads back equal.
double toSeconds(const QDateTime &date);
// An invalid QDateTime when the seconds are not a number or lie beyond any representable date.
QDateTime fromSeconds(double seconds);

QJsonValue toJson(const QDateTime &date);
// Absent unless the value is a finite JSON number within the range of representable dates.
std::optional<QDateTime> fromJson(const QJsonValue &value);

} // namespace PelmCore::StoredDate
