/*
 * Converts evidence kinds to and from the texts used in stored records. Both directions index one
 * table by the kind's value, so the table's order has to follow those values and a changed text no
 * longer matches older records.
 */
#include "EvidenceKind.h"

namespace PelmCore {

namespace {
constexpr const char *rawValues[] = {"GitHub", "Company email", "Timing", "Compute", "Invoicing"};
} // namespace

const std::array<EvidenceKind, 5> &EvidenceKind::allCases()
{
    static const std::array<EvidenceKind, 5> cases = {github, email, timing, compute, invoice};
    return cases;
}

std::optional<EvidenceKind> EvidenceKind::fromRawValue(QStringView rawValue)
{
    for (EvidenceKind kind : allCases()) {
        if (rawValue == QLatin1String(rawValues[kind.value()]))
            return kind;
    }
    return std::nullopt;
}

QString EvidenceKind::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

} // namespace PelmCore
