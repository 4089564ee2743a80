#include "PelmCore/planning/WorkspaceScope.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
constexpr const char *rawValues[] = {"My work", "Relevant to me", "Team workspace"};
} // namespace

const std::array<WorkspaceScope, 3> &WorkspaceScope::allCases()
{
    return WrappedEnum::allCases<WorkspaceScope, 3>();
}

std::optional<WorkspaceScope> WorkspaceScope::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<WorkspaceScope>(rawValues, rawValue);
}

QString WorkspaceScope::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

} // namespace PelmCore
