/*
 * Gives each plan layout its title and finds a layout from one, both through a single table that
 * the case's number indexes.
 */
#include "Pelmora/model/PlanLayout.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace Pelmora {

namespace {
// Keep in `Case` order: `board` is 1, so its `rawValue` is "Board".
constexpr const char *planLayoutValues[] = {"List", "Board"};
} // namespace

const std::array<PlanLayout, 2> &PlanLayout::allCases()
{
    return PelmCore::WrappedEnum::allCases<PlanLayout, 2>();
}

std::optional<PlanLayout> PlanLayout::fromRawValue(QStringView rawValue)
{
    return PelmCore::WrappedEnum::fromRawValue<PlanLayout>(planLayoutValues, rawValue);
}

QString PlanLayout::rawValue() const
{
    return QString::fromLatin1(planLayoutValues[m_case]);
}

} // namespace Pelmora
