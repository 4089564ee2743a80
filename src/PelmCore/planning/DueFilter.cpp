/*
 * Decides whether a record falls in a due-date window and maps each filter to its title and back.
 * Both `matches` overloads end in the one taking `Days`; the other works the days out anew on each
 * call, so a loop over many records should build `Days` once.
 */
#include "PelmCore/planning/DueFilter.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/foundation/WrappedEnum.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/records/WorkRecord.h"

namespace PelmCore {

namespace {
// Indexed by `Case`, so the titles must stay in the order of the enum.
constexpr const char *dueFilterValues[] = {"All dates", "Overdue", "Due today", "Next 7 days", "No due date"};
} // namespace

const std::array<DueFilter, 5> &DueFilter::allCases()
{
    return WrappedEnum::allCases<DueFilter, 5>();
}

std::optional<DueFilter> DueFilter::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<DueFilter>(dueFilterValues, rawValue);
}

QString DueFilter::rawValue() const
{
    return QString::fromLatin1(dueFilterValues[m_case]);
}

DueFilter::Days DueFilter::Days::at(const QDateTime &now, const QTimeZone &zone)
{
    return {DayString::of(now, zone), Planning::dayStringAfterDays(now, 7, zone)};
}

bool DueFilter::matches(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone) const
{
    return matches(record, Days::at(now, zone));
}

bool DueFilter::matches(const WorkRecord &record, const Days &days) const
{
    if (m_case == all)
        return true;
    // Comes before the no-date test, so a finished record without a due date matches `all` alone.
    if (Planning::isFinished(record))
        return false;
    if (m_case == noDate)
        return !record.dueDate.has_value();
    if (!record.dueDate)
        return false;

    const QStringView due = DayString::dayPart(*record.dueDate);
    switch (m_case) {
    case overdue:
        return PlainTextOrder::less(due, days.today);
    case today:
        return due == days.today;
    case nextSevenDays:
        // Today is left out and the seventh day counts: with today 2024-03-10 the window runs from
        // 2024-03-11 to 2024-03-17.
        return days.lastOfNextSevenDays && PlainTextOrder::less(days.today, due) &&
               !PlainTextOrder::less(*days.lastOfNextSevenDays, due);
    case all:
    case noDate:
        break;
    }
    return false;
}

} // namespace PelmCore
