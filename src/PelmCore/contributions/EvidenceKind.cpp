/*
 * Converts evidence kinds to and from the names under which they are shown and stored.
 */
#include "PelmCore/contributions/EvidenceKind.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
// Looked up by the numeric value of the case, so the order must follow the enumerators: timing is
// 2 and yields "Timing".
constexpr const char *evidenceKindValues[] = {"GitHub", "Company email", "Timing", "Compute", "Invoicing"};
} // namespace

const std::array<EvidenceKind, 5> &EvidenceKind::allCases()
{
    return WrappedEnum::allCases<EvidenceKind, 5>();
}

std::optional<EvidenceKind> EvidenceKind::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<EvidenceKind>(evidenceKindValues, rawValue);
}

QString EvidenceKind::rawValue() const
{
    return QString::fromLatin1(evidenceKindValues[m_case]);
}

} // namespace PelmCore
