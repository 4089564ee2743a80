#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// The three views of the loaded records that the window offers; the raw value is the title shown.
class WorkspaceScope final {
public:
    enum Case : quint8 { mine, relevant, team };

    constexpr WorkspaceScope(Case value)
        : m_case(value)
    {}

    static const std::array<WorkspaceScope, 3> &allCases();
    // Exactly one of the three titles, case-sensitive and untrimmed.
    static std::optional<WorkspaceScope> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend constexpr bool operator==(WorkspaceScope, WorkspaceScope) = default;

private:
    Case m_case;
};

inline size_t qHash(WorkspaceScope scope, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(scope.value()), seed);
}

} // namespace PelmCore
