/*
 * Turns a plan grouping into its title and back through one table.
 */
#include "PelmCore/planning/PlanGrouping.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
// `rawValue` indexes this by `Case`, so a new grouping needs its title at the same place as its
// enumerator.
constexpr const char *planGroupingValues[] = {"Status", "Owner", "Due date"};
} // namespace

const std::array<PlanGrouping, 3> &PlanGrouping::allCases()
{
    return WrappedEnum::allCases<PlanGrouping, 3>();
}

std::optional<PlanGrouping> PlanGrouping::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<PlanGrouping>(planGroupingValues, rawValue);
}

QString PlanGrouping::rawValue() const
{
    return QString::fromLatin1(planGroupingValues[m_case]);
}

} // namespace PelmCore
