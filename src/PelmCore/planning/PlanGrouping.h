#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// How the plan splits its records into groups; the raw value is the title of the choice.
class PlanGrouping final {
public:
    enum Case : quint8 { status, owner, dueDate };

    constexpr PlanGrouping(Case value)
        : m_case(value)
    {}

    static const std::array<PlanGrouping, 3> &allCases();
    // Exactly one of the three titles, case-sensitive.
    static std::optional<PlanGrouping> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend constexpr bool operator==(PlanGrouping, PlanGrouping) = default;

private:
    Case m_case;
};

inline size_t qHash(PlanGrouping grouping, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(grouping.value()), seed);
}

} // namespace PelmCore
