#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// The request type of a support request; its raw value is the title shown to users.
class SupportKind final {
public:
    enum Case : quint8 { software, it, other };

    constexpr SupportKind(Case value)
        : m_case(value)
    {}

    static const std::array<SupportKind, 3> &allCases();
    // Exactly one of the raw values, case-sensitive.
    static std::optional<SupportKind> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend constexpr bool operator==(SupportKind, SupportKind) = default;

private:
    Case m_case;
};

inline size_t qHash(SupportKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind.value()), seed);
}

} // namespace PelmCore
