/*
 * Translates impact cases to their texts and back, with one table serving both directions.
 */
#include "PelmCore/support/SupportImpact.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
// The order must match `Case`, because rawValue uses the case as the index: `blocked` is 1 and
// gives "Cannot keep working".
constexpr const char *supportImpactValues[] = {"Not recorded", "Cannot keep working", "Workaround available",
                                               "Improvement"};
} // namespace

const std::array<SupportImpact, 4> &SupportImpact::allCases()
{
    return WrappedEnum::allCases<SupportImpact, 4>();
}

std::optional<SupportImpact> SupportImpact::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<SupportImpact>(supportImpactValues, rawValue);
}

QString SupportImpact::rawValue() const
{
    return QString::fromLatin1(supportImpactValues[m_case]);
}

} // namespace PelmCore
