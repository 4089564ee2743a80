#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <optional>

namespace PelmCore {

// One of the three shared workspace pages the brand names; identifiers read from the current brand.
class PelmWorkspacePage final {
public:
    enum Case : quint8 { commandCenter, operatingPlaybook, cutoverPlan };

    constexpr PelmWorkspacePage(Case value)
        : m_case(value)
    {}

    static const std::array<PelmWorkspacePage, 3> &allCases();
    static std::optional<PelmWorkspacePage> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // The configured page id exactly as written, or empty without an entry.
    QString pageID() const;
    // The configured title, even when empty; the raw value without an entry.
    QString title() const;
    // The page's web link, or Notion's web base address when no id is configured.
    QUrl url() const;

    friend constexpr bool operator==(PelmWorkspacePage, PelmWorkspacePage) = default;

private:
    Case m_case;
};

inline size_t qHash(PelmWorkspacePage page, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(page.value()), seed);
}

} // namespace PelmCore
