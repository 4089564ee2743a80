/*
 * Stores dates in JSON as seconds, with fractions, counted from the reference instant below, so
 * earlier dates are negative.
 */
#include "StoredDate.h"

#include <QTimeZone>

#include <cmath>

namespace PelmCore::StoredDate {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceMSecs = 978307200000;
} // namespace

double toSeconds(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceMSecs) / 1000.0;
}

QDateTime fromSeconds(double seconds)
{
    // Rounding matters because the product can land just under a whole millisecond, which a bare
    // cast would cut down by one. Example: 1.5 becomes 1500 + 978307200000 = 978307201500.
    const auto msecs = static_cast<qint64>(std::llround(seconds * 1000.0)) + referenceMSecs;
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

QJsonValue toJson(const QDateTime &date)
{
    return toSeconds(date);
}

std::optional<QDateTime> fromJson(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return fromSeconds(value.toDouble());
}

} // namespace PelmCore::StoredDate
