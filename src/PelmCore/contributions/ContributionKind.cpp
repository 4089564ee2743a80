/*
 * Converts contribution kinds to and from their stored titles, and gives the unit each is measured
 * in.
 */
#include "PelmCore/contributions/ContributionKind.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
// Looked up by the numeric value of the case, so the titles must keep the order of the
// enumerators: compute is 2 and yields "Compute funded".
constexpr const char *contributionKindValues[] = {"Delivery effort", "Revenue brought in", "Compute funded",
                                                  "Other costs funded"};
} // namespace

const std::array<ContributionKind, 4> &ContributionKind::allCases()
{
    return WrappedEnum::allCases<ContributionKind, 4>();
}

std::optional<ContributionKind> ContributionKind::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<ContributionKind>(contributionKindValues, rawValue);
}

QString ContributionKind::rawValue() const
{
    return QString::fromLatin1(contributionKindValues[m_case]);
}

QString ContributionKind::unit() const
{
    return m_case == delivery ? QStringLiteral("hours") : QStringLiteral("USD");
}

} // namespace PelmCore
