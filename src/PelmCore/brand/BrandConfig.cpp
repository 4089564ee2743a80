/*
 * Supplies the built-in brand and converts brands to and from JSON. Each section of a brand has a
 * function that reads it and one that writes it, and the two must agree on their keys for a brand
 * to survive the round trip. Reading fills the whole value first and tests for failure once at the
 * end, on the outermost reader. The built-in brand combines fixed texts with the build's
 * configuration and is made once, on first use.
 */
#include "PelmCore/brand/BrandConfig.h"

#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/platform/BuildConfiguration.h"
#include "PelmCore/records/NotionWeb.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Given to reader.map to turn one entry into a value. Like readPage it takes the reader by
// reference, while the section functions take theirs by value and so accept the result of object()
// directly.
BrandCollectionConfig readCollection(JsonFieldReader &reader)
{
    return {reader.string("dataSourceID"), reader.string("databaseID")};
}

BrandPageConfig readPage(JsonFieldReader &reader)
{
    return {reader.string("id"), reader.string("title")};
}

// The two family names are required; the individual faces may be missing.
BrandFonts readFonts(JsonFieldReader reader)
{
    BrandFonts fonts;
    fonts.sansFamily = reader.string("sansFamily");
    fonts.monoFamily = reader.string("monoFamily");
    fonts.sansRegular = reader.optionalString("sansRegular");
    fonts.sansMedium = reader.optionalString("sansMedium");
    fonts.sansBold = reader.optionalString("sansBold");
    fonts.monoRegular = reader.optionalString("monoRegular");
    fonts.monoMedium = reader.optionalString("monoMedium");
    return fonts;
}

// Colours are kept as the text found, and their form isn't checked here. The wordmark fields are
// the only optional ones, as a brand may have images, a text or neither.
BrandTheme readTheme(JsonFieldReader reader)
{
    BrandTheme theme;
    theme.ink = reader.string("ink");
    theme.offWhite = reader.string("offWhite");
    theme.accent = reader.string("accent");
    theme.raisedLight = reader.string("raisedLight");
    theme.raisedDark = reader.string("raisedDark");
    theme.sunkenLight = reader.string("sunkenLight");
    theme.sunkenDark = reader.string("sunkenDark");
    theme.insetLight = reader.string("insetLight");
    theme.insetDark = reader.string("insetDark");
    theme.mutedLight = reader.string("mutedLight");
    theme.mutedDark = reader.string("mutedDark");
    theme.subtleLight = reader.string("subtleLight");
    theme.subtleDark = reader.string("subtleDark");
    theme.fonts = readFonts(reader.object("fonts"));
    theme.wordmarkLight = reader.optionalString("wordmarkLight");
    theme.wordmarkDark = reader.optionalString("wordmarkDark");
    theme.wordmarkText = reader.optionalString("wordmarkText");
    return theme;
}

// Each link may be missing, but the links object itself is asked for with object() rather than
// optionalObject(), so a brand without links still carries an empty one.
BrandLinks readLinks(JsonFieldReader reader)
{
    BrandLinks links;
    links.commandCenterURL = reader.optionalString("commandCenterURL");
    links.financeURL = reader.optionalString("financeURL");
    links.downloadsURL = reader.optionalString("downloadsURL");
    links.installHelpURL = reader.optionalString("installHelpURL");
    return links;
}

BrandNotion readNotion(JsonFieldReader reader)
{
    BrandNotion notion;
    // The keys are not compared with the known collections or pages here; collection() and page()
    // later look entries up by raw value.
    notion.collections = reader.map<BrandCollectionConfig>("collections", readCollection);
    notion.workspacePages = reader.map<BrandPageConfig>("workspacePages", readPage);
    return notion;
}

// A new flag needs a line here and in featuresJson, or its value would be lost between writing and
// reading.
BrandFeatures readFeatures(JsonFieldReader reader)
{
    BrandFeatures features;
    features.contributions = reader.boolean("contributions");
    features.finance = reader.boolean("finance");
    features.support = reader.boolean("support");
    features.meetings = reader.boolean("meetings");
    features.decisions = reader.boolean("decisions");
    features.knowledge = reader.boolean("knowledge");
    features.documents = reader.boolean("documents");
    features.library = reader.boolean("library");
    features.reports = reader.boolean("reports");
    features.migration = reader.boolean("migration");
    features.automation = reader.boolean("automation");
    return features;
}

// An absent value leaves its key out, which optionalString reads as absent again. An empty string
// that is present is still written.
void insertOptional(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

QJsonObject fontsJson(const BrandFonts &fonts)
{
    QJsonObject object{{u"sansFamily"_s, fonts.sansFamily}, {u"monoFamily"_s, fonts.monoFamily}};
    insertOptional(object, "sansRegular", fonts.sansRegular);
    insertOptional(object, "sansMedium", fonts.sansMedium);
    insertOptional(object, "sansBold", fonts.sansBold);
    insertOptional(object, "monoRegular", fonts.monoRegular);
    insertOptional(object, "monoMedium", fonts.monoMedium);
    return object;
}

// Writes the keys readTheme expects. A required colour left out here would make the written brand
// fail to read back.
QJsonObject themeJson(const BrandTheme &theme)
{
    QJsonObject object{
        {u"ink"_s, theme.ink},
        {u"offWhite"_s, theme.offWhite},
        {u"accent"_s, theme.accent},
        {u"raisedLight"_s, theme.raisedLight},
        {u"raisedDark"_s, theme.raisedDark},
        {u"sunkenLight"_s, theme.sunkenLight},
        {u"sunkenDark"_s, theme.sunkenDark},
        {u"insetLight"_s, theme.insetLight},
        {u"insetDark"_s, theme.insetDark},
        {u"mutedLight"_s, theme.mutedLight},
        {u"mutedDark"_s, theme.mutedDark},
        {u"subtleLight"_s, theme.subtleLight},
        {u"subtleDark"_s, theme.subtleDark},
        {u"fonts"_s, fontsJson(theme.fonts)},
    };
    insertOptional(object, "wordmarkLight", theme.wordmarkLight);
    insertOptional(object, "wordmarkDark", theme.wordmarkDark);
    insertOptional(object, "wordmarkText", theme.wordmarkText);
    return object;
}

// With no links set this gives an empty object, which readLinks takes as every link absent.
QJsonObject linksJson(const BrandLinks &links)
{
    QJsonObject object;
    insertOptional(object, "commandCenterURL", links.commandCenterURL);
    insertOptional(object, "financeURL", links.financeURL);
    insertOptional(object, "downloadsURL", links.downloadsURL);
    insertOptional(object, "installHelpURL", links.installHelpURL);
    return object;
}

QJsonObject notionJson(const BrandNotion &notion)
{
    // Both maps are written even when empty, so the reader finds the two keys it asks for.
    QJsonObject collections;
    for (auto it = notion.collections.begin(); it != notion.collections.end(); ++it) {
        collections.insert(
            it.key(), QJsonObject{{u"dataSourceID"_s, it->dataSourceID}, {u"databaseID"_s, it->databaseID}});
    }
    QJsonObject pages;
    for (auto it = notion.workspacePages.begin(); it != notion.workspacePages.end(); ++it)
        pages.insert(it.key(), QJsonObject{{u"id"_s, it->id}, {u"title"_s, it->title}});
    return {{u"collections"_s, collections}, {u"workspacePages"_s, pages}};
}

// Flags that are off are written as well, so the file states each feature outright instead of
// leaning on a default.
QJsonObject featuresJson(const BrandFeatures &features)
{
    return {
        {u"contributions"_s, features.contributions},
        {u"finance"_s, features.finance},
        {u"support"_s, features.support},
        {u"meetings"_s, features.meetings},
        {u"decisions"_s, features.decisions},
        {u"knowledge"_s, features.knowledge},
        {u"documents"_s, features.documents},
        {u"library"_s, features.library},
        {u"reports"_s, features.reports},
        {u"migration"_s, features.migration},
        {u"automation"_s, features.automation},
    };
}

// A configuration value the build may leave empty; an empty one stands for no value.
std::optional<QString> configured(const char *value)
{
    // The pointer must not be null and the text must be terminated; the first character alone
    // tells whether it is empty.
    if (value[0] == '\0')
        return std::nullopt;
    return QString::fromUtf8(value);
}

// Assembles the built-in brand. The collections have to be filled before the links, because the
// finance link takes its database id from them.
BrandConfig buildDefaultBrand()
{
    namespace Build = BuildConfiguration;

    BrandConfig brand;
    brand.schemaVersion = 1;
    brand.id = u"pelmora"_s;
    brand.appName = u"Pelmora"_s;
    brand.companyName = u"Pelmora"_s;
    brand.bundleIdentifier = QString::fromUtf8(Build::bundleIdentifier);
    // Passed through configured, so a build without a website gives an absent value and toJson
    // omits the key. The bundle identifier above is required and is taken as it stands.
    brand.website = configured(Build::website);

    BrandTheme &theme = brand.theme;
    theme.ink = u"#16181D"_s;
    theme.offWhite = u"#F3F0E9"_s;
    theme.accent = u"#D9941F"_s;
    theme.raisedLight = u"#FAF8F3"_s;
    theme.raisedDark = u"#1D2129"_s;
    theme.sunkenLight = u"#E9E5DB"_s;
    theme.sunkenDark = u"#111318"_s;
    theme.insetLight = u"#DEDACF"_s;
    theme.insetDark = u"#202430"_s;
    theme.mutedLight = u"#4C4F57"_s;
    theme.mutedDark = u"#A8AAB2"_s;
    theme.subtleLight = u"#5F626B"_s;
    theme.subtleDark = u"#8E919B"_s;
    theme.fonts.sansFamily = u"IBM Plex Sans"_s;
    theme.fonts.monoFamily = u"IBM Plex Mono"_s;
    theme.fonts.sansRegular = u"IBMPlexSans-Regular"_s;
    theme.fonts.sansMedium = u"IBMPlexSans-Medium"_s;
    theme.fonts.sansBold = u"IBMPlexSans-Bold"_s;
    theme.fonts.monoRegular = u"IBMPlexMono-Regular"_s;
    theme.fonts.monoMedium = u"IBMPlexMono-Medium"_s;
    theme.wordmarkText = u"pelm"_s;

    // The raw values become the map's keys, and collection() searches by the raw value of its
    // argument, so an entry spelled differently would not be found.
    for (const Build::CollectionIDs &ids : Build::collections) {
        brand.notion.collections.insert(
            QString::fromLatin1(ids.rawValue),
            {QString::fromUtf8(ids.dataSourceID), QString::fromUtf8(ids.databaseID)});
    }
    // These keys must equal the raw values that page() looks up. This page takes its title from
    // the build, while the two after it have fixed titles.
    brand.notion.workspacePages.insert(u"commandCenter"_s, {QString::fromUtf8(Build::commandCenterPageID),
                                                            QString::fromUtf8(Build::commandCenterTitle)});
    brand.notion.workspacePages.insert(
        u"operatingPlaybook"_s, {QString::fromUtf8(Build::operatingPlaybookPageID), u"Operating Playbook"_s});
    brand.notion.workspacePages.insert(u"cutoverPlan"_s,
                                       {QString::fromUtf8(Build::cutoverPlanPageID), u"Cutover Plan"_s});

    const QString commandCenterID = QString::fromUtf8(Build::commandCenterPageID);
    // value() gives a default entry when the key is missing, so a build without a finance
    // collection leaves this id empty rather than failing.
    const QString financeDatabaseID = brand.notion.collections.value(u"finance"_s).databaseID;
    // This link and the finance one are built from ids and so are always present, while the two
    // after them are absent when the build leaves them empty.
    brand.links.commandCenterURL = NotionWeb::link(NotionWeb::pageLinkBase, commandCenterID).toString();
    brand.links.financeURL = NotionWeb::link(NotionWeb::pageLinkBase, financeDatabaseID).toString();
    brand.links.downloadsURL = configured(Build::downloadsURL);
    brand.links.installHelpURL = configured(Build::installHelpURL);

    brand.features = BrandFeatures::all();
    return brand;
}

} // namespace

BrandFeatures BrandFeatures::all()
{
    // One value per flag, in the order the struct declares them: the eleven flags that
    // readFeatures fills take eleven values. A flag added to the struct without another value here
    // would keep its default, and the result would no longer have everything on.
    return {true, true, true, true, true, true, true, true, true, true, true};
}

// Switches on seven of the eleven flags. Contributions, finance, migration and automation are not
// named and keep the defaults the struct gives them.
BrandFeatures BrandFeatures::standard()
{
    BrandFeatures features;
    features.support = true;
    features.meetings = true;
    features.decisions = true;
    features.knowledge = true;
    features.documents = true;
    features.library = true;
    features.reports = true;
    return features;
}

// Callers may hold on to the reference, since the brand lives until static objects are destroyed
// at exit. Brand copies it as the value in force at the start, so later changes there don't reach
// this one.
const BrandConfig &BrandConfig::pelm()
{
    // A function-local static is initialised exactly once, even when first reached from two threads.
    static const BrandConfig brand = buildDefaultBrand();
    return brand;
}

std::optional<BrandCollectionConfig> BrandConfig::collection(PelmCollection collection) const
{
    // Looking for the entry, rather than calling value(), tells a collection the brand doesn't
    // list from one listed with empty ids; only the first gives nothing.
    const auto it = notion.collections.constFind(collection.rawValue());
    if (it == notion.collections.constEnd())
        return std::nullopt;
    return *it;
}

// Works as collection() does. After Brand::apply has laid a binding without pages over the brand,
// each page asked for here is absent.
std::optional<BrandPageConfig> BrandConfig::page(PelmWorkspacePage page) const
{
    const auto it = notion.workspacePages.constFind(page.rawValue());
    if (it == notion.workspacePages.constEnd())
        return std::nullopt;
    return *it;
}

// Gives a whole brand or nothing. The schema version is stored as read and no version is refused
// here, so a caller that supports only some must compare it.
std::optional<BrandConfig> BrandConfig::fromJson(const QJsonObject &object, QString *error)
{
    JsonFieldReader reader(object, error);
    BrandConfig brand;
    brand.schemaVersion = reader.integer("schemaVersion");
    brand.id = reader.string("id");
    brand.appName = reader.string("appName");
    brand.companyName = reader.string("companyName");
    brand.bundleIdentifier = reader.string("bundleIdentifier");
    brand.website = reader.optionalString("website");
    brand.theme = readTheme(reader.object("theme"));
    brand.links = readLinks(reader.object("links"));
    brand.notion = readNotion(reader.object("notion"));
    brand.features = readFeatures(reader.object("features"));
    // The icon is optional as a whole, but once present it is read with all three of its strings
    // required.
    if (std::optional<JsonFieldReader> icon = reader.optionalObject("icon"))
        brand.icon = BrandIcon{icon->string("background"), icon->string("foreground"), icon->string("glyph")};
    // The only test for the entire tree, so it relies on the nested readers passing their failures
    // up to this one. It must stay after the last read, or a later failure would let a half-filled
    // brand out.
    if (reader.failed())
        return std::nullopt;
    return brand;
}

// Writes what fromJson reads. The order of the entries doesn't matter, because QJsonObject keeps
// its keys sorted.
QJsonObject BrandConfig::toJson() const
{
    QJsonObject object{
        {u"schemaVersion"_s, schemaVersion},
        {u"id"_s, id},
        {u"appName"_s, appName},
        {u"companyName"_s, companyName},
        {u"bundleIdentifier"_s, bundleIdentifier},
        {u"theme"_s, themeJson(theme)},
        {u"links"_s, linksJson(links)},
        {u"notion"_s, notionJson(notion)},
        {u"features"_s, featuresJson(features)},
    };
    insertOptional(object, "website", website);
    // Without an icon the key is left out altogether, which fromJson reads as no icon.
    if (icon) {
        object.insert(u"icon"_s, QJsonObject{{u"background"_s, icon->background},
                                             {u"foreground"_s, icon->foreground},
                                             {u"glyph"_s, icon->glyph}});
    }
    return object;
}

} // namespace PelmCore
