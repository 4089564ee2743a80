/*
 * Converts the ways of grouping a plan to and from fixed texts. Both directions share one table
 * indexed by the grouping's value, so its order must follow those values; an unlisted text gives
 * no grouping.
 */
#include "PlanGrouping.h"

namespace PelmCore {

namespace {
constexpr const char *rawValues[] = {"Status", "Owner", "Due date"};
} // namespace

const std::array<PlanGrouping, 3> &PlanGrouping::allCases()
{
    static const std::array<PlanGrouping, 3> cases = {status, owner, dueDate};
    return cases;
}

std::optional<PlanGrouping> PlanGrouping::fromRawValue(QStringView rawValue)
{
    for (PlanGrouping grouping : allCases()) {
        if (rawValue == QLatin1String(rawValues[grouping.value()]))
            return grouping;
    }
    return std::nullopt;
}

QString PlanGrouping::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

} // namespace PelmCore
