#include "PelmCore/foundation/StoredDate.h"

#include <QTimeZone>

#include <cmath>

namespace PelmCore::StoredDate {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceMSecs = 978307200000;
// Far beyond any real date, and still well inside what milliseconds in 64 bits can hold.
constexpr double maximumSeconds = 1.0e15;
} // namespace

double toSeconds(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceMSecs) / 1000.0;
}

QDateTime fromSeconds(double seconds)
{
    if (!(std::fabs(seconds) <= maximumSeconds))
        return {};
    const auto msecs = static_cast<qint64>(std::llround(seconds * 1000.0)) + referenceMSecs;
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

QJsonValue toJson(const QDateTime &date)
{
    return toSeconds(date);
}

std::optional<QDateTime> fromJson(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    QDateTime date = fromSeconds(value.toDouble());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace PelmCore::StoredDate
