/*
 * Converts workspace scopes to and from their fixed texts; allCases() supplies the candidates that
 * fromRawValue() tries in turn.
 */
#include "WorkspaceScope.h"

namespace PelmCore {

namespace {
// Indexed by the numeric value of the case, so reordering the cases means reordering these texts
// too.
constexpr const char *rawValues[] = {"My work", "Relevant to me", "Team workspace"};
} // namespace

const std::array<WorkspaceScope, 3> &WorkspaceScope::allCases()
{
    static const std::array<WorkspaceScope, 3> cases = {mine, relevant, team};
    return cases;
}

std::optional<WorkspaceScope> WorkspaceScope::fromRawValue(QStringView rawValue)
{
    for (WorkspaceScope scope : allCases()) {
        if (rawValue == QLatin1String(rawValues[scope.value()]))
            return scope;
    }
    return std::nullopt;
}

QString WorkspaceScope::rawValue() const
{
    return QString::fromLatin1(rawValues[m_case]);
}

} // namespace PelmCore
