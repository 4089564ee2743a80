#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// How much a support request stops the reporter's work; its raw value is the title shown to users.
class SupportImpact final {
public:
    enum Case : quint8 { unspecified, blocked, workaround, improvement };

    constexpr SupportImpact(Case value)
        : m_case(value)
    {}

    static const std::array<SupportImpact, 4> &allCases();
    // Exactly one of the raw values, case-sensitive.
    static std::optional<SupportImpact> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend constexpr bool operator==(SupportImpact, SupportImpact) = default;

private:
    Case m_case;
};

inline size_t qHash(SupportImpact impact, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(impact.value()), seed);
}

} // namespace PelmCore
