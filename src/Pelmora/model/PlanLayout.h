#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace Pelmora {

// How the planning page lays out its work; the raw value is the layout's title.
class PlanLayout final {
public:
    enum Case : quint8 { list, board };

    constexpr PlanLayout(Case value)
        : m_case(value)
    {}

    static const std::array<PlanLayout, 2> &allCases();
    static std::optional<PlanLayout> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend constexpr bool operator==(PlanLayout, PlanLayout) = default;

private:
    Case m_case;
};

inline size_t qHash(PlanLayout layout, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(layout.value()), seed);
}

} // namespace Pelmora
