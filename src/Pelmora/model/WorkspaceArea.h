#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace Pelmora {

// The areas of the window in sidebar order. The raw value is the area's title and its identifier.
class WorkspaceArea final {
public:
    enum Case : quint8 {
        overview,
        projects,
        timeline,
        plan,
        support,
        clients,
        meetings,
        decisions,
        knowledge,
        documents,
        library,
        reports,
        contributions,
        settings
    };

    constexpr WorkspaceArea(Case value)
        : m_case(value)
    {}

    static const std::array<WorkspaceArea, 14> &allCases();
    // Exactly one of the fourteen titles, case-sensitive.
    static std::optional<WorkspaceArea> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The symbol name of the area's icon.
    QString icon() const;
    QString subtitle() const;
    // The collection the area lists; `plan` and `support` both list tasks.
    std::optional<PelmCore::PelmCollection> collection() const;
    // Read from the brand in force at each call, so a brand change shows at once.
    bool isEnabled() const;

    friend constexpr bool operator==(WorkspaceArea, WorkspaceArea) = default;

private:
    Case m_case;
};

inline size_t qHash(WorkspaceArea area, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(area.value()), seed);
}

} // namespace Pelmora
