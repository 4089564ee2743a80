#pragma once

#include "PelmCore/records/NotionIdentity.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace Pelmora {

// Whose view the preview shows; the raw value is the person's name, also shown in the picker.
class DemoPerson final {
public:
    enum Case : quint8 { alex, sam };

    constexpr DemoPerson(Case value)
        : m_case(value)
    {}

    static const std::array<DemoPerson, 2> &allCases();
    static std::optional<DemoPerson> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // The synthetic account the preview runs as: an id and the person's name, no workspace or bot.
    PelmCore::NotionIdentity identity() const;

    friend constexpr bool operator==(DemoPerson, DemoPerson) = default;

private:
    Case m_case;
};

inline size_t qHash(DemoPerson person, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(person.value()), seed);
}

} // namespace Pelmora
