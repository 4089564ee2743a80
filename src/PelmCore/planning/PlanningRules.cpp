/*
 * Holds the shared rules for finished and overdue records and for counting days ahead. It and
 * `DueFilter` call each other: overdue is asked of the filter, which in turn relies on
 * `isFinished` and `dayStringAfterDays` here.
 */
#include "PelmCore/planning/PlanningRules.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/planning/DueFilter.h"

namespace PelmCore::Planning {

const QStringList &finishedStatuses()
{
    static const QStringList statuses = {
        QStringLiteral("Done"),     QStringLiteral("Complete"), QStringLiteral("Completed"),
        QStringLiteral("Resolved"), QStringLiteral("Archived"), QStringLiteral("Closed"),
        QStringLiteral("Former"),
    };
    return statuses;
}

bool isFinished(const WorkRecord &record)
{
    return record.status && finishedStatuses().contains(*record.status, Qt::CaseSensitive);
}

bool isOverdue(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone)
{
    // The filter turns finished records away first, so a late task marked "Done" is not overdue.
    return DueFilter(DueFilter::overdue).matches(record, now, zone);
}

std::optional<QString> dayStringAfterDays(const QDateTime &now, int days, const QTimeZone &zone)
{
    // Converted to `zone` before the days are added, since the same moment can be a different date
    // elsewhere.
    const QDate day = now.toTimeZone(zone).date().addDays(days);
    if (!day.isValid())
        return std::nullopt;
    return DayString::fromDate(day);
}

} // namespace PelmCore::Planning
