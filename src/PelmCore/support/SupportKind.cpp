/*
 * Translates request kinds to their texts and back, with one table serving both directions.
 */
#include "PelmCore/support/SupportKind.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
// The order must match `Case`, because rawValue uses the case as the index: `it` is 1 and gives
// "General IT".
constexpr const char *supportKindValues[] = {"App or website", "General IT", "Other"};
} // namespace

const std::array<SupportKind, 3> &SupportKind::allCases()
{
    return WrappedEnum::allCases<SupportKind, 3>();
}

std::optional<SupportKind> SupportKind::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<SupportKind>(supportKindValues, rawValue);
}

QString SupportKind::rawValue() const
{
    return QString::fromLatin1(supportKindValues[m_case]);
}

} // namespace PelmCore
