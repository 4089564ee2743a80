/*
 * Converts support kinds to and from their fixed texts, using the case's numeric value as the
 * index into one shared table.
 */
#include "SupportKind.h"

namespace PelmCore {

namespace {
// A new case needs its text at the index equal to its value, or both conversions go wrong.
constexpr const char *rawValues[] = {"App or website", "General IT", "Other"};
} // namespace

const std::array<SupportKind, 3> &SupportKind::allCases()
{
    static const std::array<SupportKind, 3> cases = {software, it, other};
    return cases;
}

std::optional<SupportKind> SupportKind::fromRawValue(QStringView rawValue)
{
    for (SupportKind kind : allCases()) {
        if (rawValue == QLatin1String(rawValues[kind.value()]))
            return kind;
    }
    return std::nullopt;
}

QString SupportKind::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

} // namespace PelmCore
