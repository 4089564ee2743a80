/*
 * Converts contribution kinds to and from fixed texts and names the unit each is counted in. One
 * table indexed by the kind's value serves both directions, so a text from rawValue() reads back
 * through fromRawValue().
 */
#include "ContributionKind.h"

namespace PelmCore {

namespace {
constexpr const char *rawValues[] = {"Delivery effort", "Revenue brought in", "Compute funded",
                                     "Other costs funded"};
} // namespace

const std::array<ContributionKind, 4> &ContributionKind::allCases()
{
    static const std::array<ContributionKind, 4> cases = {delivery, revenue, compute, expense};
    return cases;
}

std::optional<ContributionKind> ContributionKind::fromRawValue(QStringView rawValue)
{
    for (ContributionKind kind : allCases()) {
        if (rawValue == QLatin1String(rawValues[kind.value()]))
            return kind;
    }
    return std::nullopt;
}

QString ContributionKind::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

QString ContributionKind::unit() const
{
    // Only delivery is counted in hours; the three money kinds share USD.
    return m_case == delivery ? QStringLiteral("hours") : QStringLiteral("USD");
}

} // namespace PelmCore
