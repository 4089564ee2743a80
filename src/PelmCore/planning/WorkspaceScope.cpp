/*
 * Turns a scope into its title and back through one table, so mine, at position 0, reads "My
 * work".
 */
#include "PelmCore/planning/WorkspaceScope.h"

#include "PelmCore/foundation/WrappedEnum.h"

namespace PelmCore {

namespace {
// Keep these in the order of Case: rawValue uses m_case as the index.
constexpr const char *workspaceScopeValues[] = {"My work", "Relevant to me", "Team workspace"};
} // namespace

const std::array<WorkspaceScope, 3> &WorkspaceScope::allCases()
{
    return WrappedEnum::allCases<WorkspaceScope, 3>();
}

std::optional<WorkspaceScope> WorkspaceScope::fromRawValue(QStringView rawValue)
{
    return WrappedEnum::fromRawValue<WorkspaceScope>(workspaceScopeValues, rawValue);
}

QString WorkspaceScope::rawValue() const
{
    return QString::fromLatin1(workspaceScopeValues[m_case]);
}

} // namespace PelmCore
