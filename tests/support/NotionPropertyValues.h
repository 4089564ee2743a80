#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Page property values of the Notion emulator in their three forms: as a client writes them
// ({"select": {"name": "Done"}}), as the emulator stores them ({"id", "type", "select": {…}}) and as
// a page read or the property-item endpoint serves them.
namespace PelmTest::NotionPropertyValues {

// Notion references more than this many people, pages or text pieces only through the item endpoint.
inline constexpr int referenceLimit = 25;

QJsonObject richTextItem(const QString &text);

// The value a property holds before anything was written to it.
QJsonObject empty(const QJsonObject &schemaProperty);

// The stored form of a written value, checked against the property's schema entry as Notion checks
// it; absent with `error` set to Notion's message when Notion would refuse the value. A new select
// option is added to the schema entry, as Notion does.
std::optional<QJsonObject> stored(QJsonObject &schemaProperty, const QJsonValue &written,
                                  const QHash<QString, QJsonObject> &users, QString *error);

// The fixture's short form of a value ("Done", ["<id>", …], "2025-01-02") as a client writes it.
// A short form that already is an object holding the type's key is taken as written.
QJsonObject writtenFromShortForm(const QString &type, const QJsonValue &shortForm);

// A stored property as a page read serves it: reference lists cut to the limit, marked "has_more".
QJsonObject served(const QJsonObject &storedProperty);

// Title, rich text, people and relation values come from the item endpoint as a paginated list.
bool isPaginated(const QString &type);

// The property-item objects of a paginated property, one per reference or text piece.
QJsonArray items(const QJsonObject &storedProperty);

} // namespace PelmTest::NotionPropertyValues
