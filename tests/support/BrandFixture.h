/*
 * Builds brand JSON for tests: a complete valid object, and altered copies of it made by writing
 * values at nested key paths. validBrand() parses the embedded text afresh on each call,
 * validConfig() turns the result into the typed config, and patched() applies its changes one
 * after another through the recursive withValueAt(). Objects are passed and returned by value, so
 * a change made for one test does not reach another.
 */
#pragma once

#include "PelmCore/brand/BrandConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace PelmTest::BrandFixture {

// A valid brand file of a company other than the built-in one: the standard switches, the
// collections they need and no more, one workspace page, an icon, and some optional fonts left out.
inline QJsonObject validBrand()
{
    static const char text[] = R"({
  "schemaVersion": 1,
  "id": "acme",
  "appName": "Acme Desk",
  "companyName": "Acme",
  "bundleIdentifier": "com.example.acme",
  "website": "https://acme.example",
  "theme": {
    "ink": "#101010", "offWhite": "#FAFAFA", "accent": "#CC3300",
    "raisedLight": "#FFFFFF", "raisedDark": "#202020",
    "sunkenLight": "#EEEEEE", "sunkenDark": "#080808",
    "insetLight": "#DDDDDD", "insetDark": "#303030",
    "mutedLight": "#555555", "mutedDark": "#AAAAAA",
    "subtleLight": "#666666", "subtleDark": "#999999",
    "fonts": {"sansFamily": "Acme Sans", "monoFamily": "Acme Mono", "sansRegular": "AcmeSans-Regular"},
    "wordmarkText": "acme"
  },
  "links": {"downloadsURL": "https://acme.example/download"},
  "notion": {
    "collections": {
      "projects": {"dataSourceID": "ds-projects", "databaseID": "db-projects"},
      "tasks": {"dataSourceID": "ds-tasks", "databaseID": "db-tasks"},
      "clients": {"dataSourceID": "ds-clients", "databaseID": "db-clients"},
      "people": {"dataSourceID": "ds-people", "databaseID": "db-people"},
      "meetings": {"dataSourceID": "ds-meetings", "databaseID": "db-meetings"},
      "decisions": {"dataSourceID": "ds-decisions", "databaseID": "db-decisions"},
      "knowledge": {"dataSourceID": "ds-knowledge", "databaseID": "db-knowledge"},
      "documents": {"dataSourceID": "ds-documents", "databaseID": "db-documents"}
    },
    "workspacePages": {"commandCenter": {"id": "page-cc", "title": "Acme Command Center"}}
  },
  "features": {
    "contributions": false, "finance": false, "support": true, "meetings": true, "decisions": true,
    "knowledge": true, "documents": true, "library": true, "reports": true, "migration": false,
    "automation": false
  },
  "icon": {"background": "#CC3300", "foreground": "#FFFFFF", "glyph": "A"}
})";
    // A syntax error in the text above would not stop here: fromJson() would give a null document,
    // and object() an empty object.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The valid brand file as read.
inline PelmCore::BrandConfig validConfig()
{
    // The result is dereferenced unchecked, so the text in validBrand() has to stay one that
    // fromJson() accepts.
    return *PelmCore::BrandConfig::fromJson(validBrand());
}

inline QJsonObject withValueAt(QJsonObject object, const QStringList &path, const QJsonValue &value)
{
    // The path needs at least one key, as first() has no answer for an empty list.
    const QString key = path.first();
    if (path.size() == 1) {
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    }
    // toObject() gives a copy, so the changed child must be inserted again. For features/library
    // the inner call sets library in the features object, and this line puts that object back. A
    // missing or non-object step counts as an empty object, so the path to a new value is created.
    object.insert(key, withValueAt(object.value(key).toObject(), path.mid(1), value));
    return object;
}

// `brand` with each value of `changes` set at its slash-separated path ("features/library"); the
// text "<removed>" removes the key instead.
inline QJsonObject patched(QJsonObject brand, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A QJsonObject cannot hold an undefined value, so a removal travels as marker text and
        // becomes Undefined only here.
        const bool removed = it.value() == QJsonValue(QStringLiteral("<removed>"));
        brand = withValueAt(brand, it.key().split(QLatin1Char('/')),
                            removed ? QJsonValue(QJsonValue::Undefined) : it.value());
    }
    return brand;
}

} // namespace PelmTest::BrandFixture
