#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/PelmCollection.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace PelmCore {

struct BrandFonts {
    QString sansFamily;
    QString monoFamily;
    std::optional<QString> sansRegular;
    std::optional<QString> sansMedium;
    std::optional<QString> sansBold;
    std::optional<QString> monoRegular;
    std::optional<QString> monoMedium;

    friend bool operator==(const BrandFonts &, const BrandFonts &) = default;
};

// Colours are "#RRGGBB" texts, stored as written; the design system parses them.
struct BrandTheme {
    QString ink;
    QString offWhite;
    QString accent;
    QString raisedLight;
    QString raisedDark;
    QString sunkenLight;
    QString sunkenDark;
    QString insetLight;
    QString insetDark;
    QString mutedLight;
    QString mutedDark;
    QString subtleLight;
    QString subtleDark;
    BrandFonts fonts;
    std::optional<QString> wordmarkLight;
    std::optional<QString> wordmarkDark;
    std::optional<QString> wordmarkText;

    friend bool operator==(const BrandTheme &, const BrandTheme &) = default;
};

struct BrandLinks {
    std::optional<QString> commandCenterURL;
    std::optional<QString> financeURL;
    std::optional<QString> downloadsURL;
    std::optional<QString> installHelpURL;

    friend bool operator==(const BrandLinks &, const BrandLinks &) = default;
};

struct BrandCollectionConfig {
    QString dataSourceID;
    QString databaseID;

    friend bool operator==(const BrandCollectionConfig &, const BrandCollectionConfig &) = default;
};

struct BrandPageConfig {
    QString id;
    QString title;

    friend bool operator==(const BrandPageConfig &, const BrandPageConfig &) = default;
};

struct BrandNotion {
    // Keyed by collection and page raw values; keys naming nothing are carried along unused.
    QMap<QString, BrandCollectionConfig> collections;
    QMap<QString, BrandPageConfig> workspacePages;

    friend bool operator==(const BrandNotion &, const BrandNotion &) = default;
};

struct BrandFeatures {
    bool contributions = false;
    bool finance = false;
    bool support = false;
    bool meetings = false;
    bool decisions = false;
    bool knowledge = false;
    bool documents = false;
    bool library = false;
    bool reports = false;
    bool migration = false;
    bool automation = false;

    static BrandFeatures all();
    static BrandFeatures standard();

    friend bool operator==(const BrandFeatures &, const BrandFeatures &) = default;
};

struct BrandIcon {
    QString background;
    QString foreground;
    QString glyph;

    friend bool operator==(const BrandIcon &, const BrandIcon &) = default;
};

// The company-specific settings of a build: names, theme, links, Notion identifiers, switches.
struct BrandConfig {
    int schemaVersion = 1;
    QString id;
    QString appName;
    QString companyName;
    QString bundleIdentifier;
    std::optional<QString> website;
    BrandTheme theme;
    BrandLinks links;
    BrandNotion notion;
    BrandFeatures features;
    std::optional<BrandIcon> icon;

    // The built-in brand, built once from the build's configuration values; never validated.
    static const BrandConfig &pelm();

    std::optional<BrandCollectionConfig> collection(PelmCollection collection) const;
    std::optional<BrandPageConfig> page(PelmWorkspacePage page) const;

    // The JSON form of Brand/Brand.json. Reading fails as a whole (absent, with a reason in
    // `error`) on a missing or null required key or a value of the wrong JSON type.
    static std::optional<BrandConfig> fromJson(const QJsonObject &object, QString *error = nullptr);
    QJsonObject toJson() const;

    friend bool operator==(const BrandConfig &, const BrandConfig &) = default;
};

} // namespace PelmCore
