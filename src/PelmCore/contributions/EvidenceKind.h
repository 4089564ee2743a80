#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace PelmCore {

// The source of one piece of contribution evidence; its raw value is the name shown to users and
// the text stored in JSON.
class EvidenceKind final {
public:
    enum Case : quint8 { github, email, timing, compute, invoice };

    constexpr EvidenceKind(Case value)
        : m_case(value)
    {}

    static const std::array<EvidenceKind, 5> &allCases();
    // Exactly one of the raw values, case-sensitive.
    static std::optional<EvidenceKind> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;

    friend constexpr bool operator==(EvidenceKind, EvidenceKind) = default;

private:
    Case m_case;
};

inline size_t qHash(EvidenceKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind.value()), seed);
}

} // namespace PelmCore
