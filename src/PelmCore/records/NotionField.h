#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace PelmCore {

// One page property as display text.
struct NotionField {
    QString name;
    // Never empty ("Empty" stands for no value); at most 100,000 characters.
    QString value;
    // Notion's property type, or "unknown".
    QString type;
    // Related page ids of a relation property, as Notion gave them; empty for other types.
    QStringList relatedPageIDs;
    // Set only for url properties and externally hosted files, and only for http(s) links.
    std::optional<QUrl> url;
    // False when the value does not show the property in full.
    bool complete = true;

    QString id() const { return name; }

    QJsonObject toJson() const;
    static std::optional<NotionField> fromJson(const QJsonValue &value);

    friend bool operator==(const NotionField &, const NotionField &) = default;
};

} // namespace PelmCore
