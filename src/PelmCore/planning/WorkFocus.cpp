/*
 * Turns the planning page's focus choices into titles and back, and tests records against a
 * choice. The test settles the unfiltered choice first, then drops finished records, and hands the
 * date and attention questions to DueFilter and WorkAttention.
 */
#include "PelmCore/planning/WorkFocus.h"

#include "PelmCore/foundation/WrappedEnum.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkAttention.h"
#include "PelmCore/records/WorkRecord.h"

namespace PelmCore {

namespace {
// rawValue uses the enumerator's number as the index here, so the order has to follow Case: today
// is 2 and gives "Due today".
constexpr const char *workFocusValues[] = {"All work", "Needs attention", "Due today", "Next 7 days",
                                           "Unassigned"};
} // namespace

const std::array<WorkFocus, 5> &WorkFocus::allCases()
{
    return WrappedEnum::allCases<WorkFocus, 5>();
}

std::optional<WorkFocus> WorkFocus::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<WorkFocus>(workFocusValues, rawValue);
}

QString WorkFocus::rawValue() const
{
    return QString::fromLatin1(workFocusValues[m_case]);
}

bool WorkFocus::matches(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone) const
{
    // Has to come before the finished check, because this focus keeps finished records too.
    if (m_case == all)
        return true;
    if (Planning::isFinished(record))
        return false;
    switch (m_case) {
    case attention:
        return !WorkAttention::reasons(record, now, zone).isEmpty();
    case today:
        return DueFilter(DueFilter::today).matches(record, now, zone);
    case nextSevenDays:
        return DueFilter(DueFilter::nextSevenDays).matches(record, now, zone);
    case unassigned:
        return record.owners.isEmpty() && record.ownerIDs.isEmpty();
    case all:
        break;
    }
    return true;
}

} // namespace PelmCore
