/*
 * Converts support impacts to and from their fixed texts through one table, which both directions
 * index by the case's numeric value.
 */
#include "SupportImpact.h"

namespace PelmCore {

namespace {
// The order must follow the numeric values of the cases: the case with value 1 reads and writes as
// "Cannot keep working".
constexpr const char *rawValues[] = {"Not recorded", "Cannot keep working", "Workaround available",
                                     "Improvement"};
} // namespace

const std::array<SupportImpact, 4> &SupportImpact::allCases()
{
    static const std::array<SupportImpact, 4> cases = {unspecified, blocked, workaround, improvement};
    return cases;
}

std::optional<SupportImpact> SupportImpact::fromRawValue(QStringView rawValue)
{
    for (SupportImpact impact : allCases()) {
        // The match is exact, including letter case.
        if (rawValue == QLatin1String(rawValues[impact.value()]))
            return impact;
    }
    return std::nullopt;
}

QString SupportImpact::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

} // namespace PelmCore
