#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// What a partner contributed; the raw value is the title shown and the text stored in JSON.
class ContributionKind final {
public:
    enum Case : quint8 { delivery, revenue, compute, expense };

    constexpr ContributionKind(Case value)
        : m_case(value)
    {}

    static const std::array<ContributionKind, 4> &allCases();
    // Exactly one of the four titles, case-sensitive and untrimmed.
    static std::optional<ContributionKind> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // "hours" for delivery effort, "USD" for money.
    QString unit() const;

    friend constexpr bool operator==(ContributionKind, ContributionKind) = default;

private:
    Case m_case;
};

inline size_t qHash(ContributionKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind.value()), seed);
}

} // namespace PelmCore
