#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <optional>

namespace PelmCore {

// One of the ten shared Notion collections. Its identifiers come from the current brand at every
// access, so they follow a workspace binding laid over the brand after start-up.
class PelmCollection final {
public:
    enum Case : quint8 {
        projects,
        tasks,
        clients,
        people,
        meetings,
        decisions,
        documents,
        knowledge,
        migration,
        finance
    };

    constexpr PelmCollection(Case value)
        : m_case(value)
    {}

    static const std::array<PelmCollection, 10> &allCases();
    // Exactly one of the ten raw values, case-sensitive.
    static std::optional<PelmCollection> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString displayName() const;
    // Only projects and tasks can be created in or edited.
    bool editable() const;
    // Whether the current brand offers the collection (its feature switch; core collections always).
    bool isEnabled() const;

    QString dataSourceID() const;
    // Whether `id` names the data source configured for the collection now, in any of the forms
    // Notion writes ids in. An unconfigured collection has none, so nothing names it.
    bool isDataSource(QStringView id) const;
    QString databaseID() const;
    QUrl databaseURL() const;

    friend constexpr bool operator==(PelmCollection, PelmCollection) = default;

private:
    Case m_case;
};

inline size_t qHash(PelmCollection collection, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(collection.value()), seed);
}

} // namespace PelmCore
