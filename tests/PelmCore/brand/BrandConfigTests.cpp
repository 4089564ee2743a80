/*
 * Checks how a brand configuration is read from JSON, written back, and refused with a reason when
 * its shape is wrong. Most tests take the fixture's valid brand object and apply a few changes
 * keyed by slash-separated paths, so that each case states just its difference from a good brand.
 * Reading judges presence and type and takes the values themselves as they stand; whether a brand
 * is acceptable is a later step. The closing tests pin the built-in brand, the feature presets and
 * the collection lookup.
 */
#include "PelmCore/brand/BrandConfig.h"
#include "support/BrandFixture.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using PelmTest::BrandFixture::patched;
using PelmTest::BrandFixture::validBrand;

// Qt Test calls each private slot as a test, except that a slot ending in _data fills the table
// for the slot of the same name, which then runs once for each row.
class BrandConfigTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField()
    {
        // Passed along so that a failed read prints its reason instead of a bare false.
        QString error;
        const auto brand = BrandConfig::fromJson(validBrand(), &error);
        QVERIFY2(brand, qPrintable(error));
        QCOMPARE(brand->schemaVersion, 1);
        QCOMPARE(brand->id, u"acme"_s);
        QCOMPARE(brand->appName, u"Acme Desk"_s);
        QCOMPARE(brand->companyName, u"Acme"_s);
        QCOMPARE(brand->bundleIdentifier, u"com.example.acme"_s);
        QCOMPARE(brand->website, u"https://acme.example"_s);
        QCOMPARE(brand->theme.ink, u"#101010"_s);
        QCOMPARE(brand->theme.subtleDark, u"#999999"_s);
        QCOMPARE(brand->theme.fonts.sansFamily, u"Acme Sans"_s);
        QCOMPARE(brand->theme.fonts.sansRegular, u"AcmeSans-Regular"_s);
        // The fixture gives no value here. An optional field without a value must read as nullopt,
        // which differs from an empty string.
        QCOMPARE(brand->theme.fonts.sansBold, std::nullopt);
        QCOMPARE(brand->theme.wordmarkLight, std::nullopt);
        QCOMPARE(brand->theme.wordmarkText, u"acme"_s);
        QCOMPARE(brand->links.downloadsURL, u"https://acme.example/download"_s);
        QCOMPARE(brand->links.financeURL, std::nullopt);
        // Finance is not among the fixture's eight entries, which
        // collectionLookupIgnoresTheSwitch() relies on.
        QCOMPARE(brand->notion.collections.size(), 8);
        QCOMPARE(brand->collection(PelmCollection::people),
                 (BrandCollectionConfig{u"ds-people"_s, u"db-people"_s}));
        QCOMPARE(brand->page(PelmWorkspacePage::commandCenter),
                 (BrandPageConfig{u"page-cc"_s, u"Acme Command Center"_s}));
        QCOMPARE(brand->page(PelmWorkspacePage::cutoverPlan), std::nullopt);
        // The fixture spells out its switches in JSON; together they must equal the standard
        // preset.
        QCOMPARE(brand->features, BrandFeatures::standard());
        QCOMPARE(brand->icon, (BrandIcon{u"#CC3300"_s, u"#FFFFFF"_s, u"A"_s}));
    }

    void writesWhatItReads()
    {
        // The fixture holds no nulls and no unknown keys, so writing must give back the same object:
        // absent optionals left out, present ones kept.
        const auto brand = BrandConfig::fromJson(validBrand());
        // QVERIFY leaves the test on failure, so the dereference below is not reached with an
        // empty optional.
        QVERIFY(brand);
        QCOMPARE(brand->toJson(), validBrand());
        // The built-in brand covers cases the fixture does not, such as a brand with no icon and
        // one that lists finance. An empty result would not compare equal to it, so this also
        // proves the read succeeds.
        QCOMPARE(BrandConfig::fromJson(BrandConfig::pelm().toJson()), BrandConfig::pelm());
    }

    void optionalKeysMissingOrNullAreAbsent()
    {
        // The text "<removed>" makes patched() delete the key, while Null keeps the key with a
        // null value; both must end up absent. The links object itself is required, so it is
        // emptied here and not removed.
        const QJsonObject changes{
            {u"website"_s, u"<removed>"_s},
            {u"icon"_s, QJsonValue::Null},
            {u"links"_s, QJsonObject()},
            {u"theme/wordmarkText"_s, QJsonValue::Null},
            {u"theme/fonts/sansRegular"_s, u"<removed>"_s},
        };
        QString error;
        const auto brand = BrandConfig::fromJson(patched(validBrand(), changes), &error);
        QVERIFY2(brand, qPrintable(error));
        QCOMPARE(brand->website, std::nullopt);
        QCOMPARE(brand->icon, std::nullopt);
        QCOMPARE(brand->links, BrandLinks{});
        QCOMPARE(brand->theme.wordmarkText, std::nullopt);
        QCOMPARE(brand->theme.fonts.sansRegular, std::nullopt);

        const auto withoutIcon = BrandConfig::fromJson(patched(validBrand(), {{u"icon"_s, u"<removed>"_s}}));
        QVERIFY(withoutIcon);
        QCOMPARE(withoutIcon->icon, std::nullopt);
        // An absent icon has to be left out of the output. Writing it as null would give back a
        // different object from the one read.
        QVERIFY(!withoutIcon->toJson().contains(u"icon"_s));
    }

    void unknownKeysAreIgnored()
    {
        // One stray key at each level: root, theme, fonts, features, a collection entry and the
        // icon. Their types vary on purpose: 3 under features is no boolean, yet it passes because
        // the key is not one the reader knows.
        const QJsonObject changes{
            {u"tagline"_s, u"Work, shared"_s},
            {u"theme/sparkle"_s, true},
            {u"theme/fonts/serifFamily"_s, u"Acme Serif"_s},
            {u"features/beta"_s, 3},
            {u"notion/collections/people/note"_s, QJsonArray{1, 2}},
            {u"icon/shadow"_s, u"none"_s},
        };
        QCOMPARE(BrandConfig::fromJson(patched(validBrand(), changes)), BrandConfig::fromJson(validBrand()));
    }

    // These rows have the right types but odd contents. Reading must let them through so that
    // BrandLoader::validate() can judge them and give its own error.
    void valuesAreTakenAsTheyStand_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::newRow("colour that is no colour") << QJsonObject{{u"theme/accent"_s, u"orange"_s}};
        QTest::newRow("identifier with spaces") << QJsonObject{{u"id"_s, u"  "_s}};
        QTest::newRow("schema version 2 reads, the loader judges it") << QJsonObject{{u"schemaVersion"_s, 2}};
        QTest::newRow("schema version -1") << QJsonObject{{u"schemaVersion"_s, -1}};
        // Entries are kept under their raw key, even one that names no collection. The empty
        // databaseID passes too, since reading asks for a string and not for a filled one.
        QTest::newRow("entry under a key naming no collection")
            << QJsonObject{{u"notion/collections/archive"_s,
                            QJsonObject{{u"dataSourceID"_s, u"ds"_s}, {u"databaseID"_s, u""_s}}}};
        QTest::newRow("empty collections") << QJsonObject{{u"notion/collections"_s, QJsonObject()}};
    }

    void valuesAreTakenAsTheyStand()
    {
        QFETCH(QJsonObject, changes);
        const QJsonObject json = patched(validBrand(), changes);
        QString error;
        const auto brand = BrandConfig::fromJson(json, &error);
        QVERIFY2(brand, qPrintable(error));
        // Writing back must give the input unchanged, which shows that nothing is trimmed, clamped
        // or normalised on the way: an id of two spaces is still two spaces.
        QCOMPARE(brand->toJson(), json);
    }

    // The expected text names the faulty value by a dotted path, while the change that causes it
    // uses slashes. Missing, null and wrongly typed values each have their own wording.
    void unreadable_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("error");

        QTest::newRow("no links") << QJsonObject{{u"links"_s, u"<removed>"_s}}
                                  << u"The value of \"links\" is missing."_s;
        QTest::newRow("links null") << QJsonObject{{u"links"_s, QJsonValue::Null}}
                                    << u"The value of \"links\" is null."_s;
        QTest::newRow("links an array")
            << QJsonObject{{u"links"_s, QJsonArray()}} << u"The value of \"links\" is not an object."_s;
        // A missing switch is an error and does not count as off, so a brand has to state it.
        QTest::newRow("features without library") << QJsonObject{{u"features/library"_s, u"<removed>"_s}}
                                                  << u"The value of \"features.library\" is missing."_s;
        // Switches are not converted: neither the text "true" here nor the number 0 in the next
        // row passes for a boolean.
        QTest::newRow("switch as a string") << QJsonObject{{u"features/support"_s, u"true"_s}}
                                            << u"The value of \"features.support\" is not a boolean."_s;
        QTest::newRow("switch as a number") << QJsonObject{{u"features/automation"_s, 0}}
                                            << u"The value of \"features.automation\" is not a boolean."_s;
        QTest::newRow("notion without workspacePages")
            << QJsonObject{{u"notion/workspacePages"_s, u"<removed>"_s}}
            << u"The value of \"notion.workspacePages\" is missing."_s;
        QTest::newRow("collection entry without databaseID")
            << QJsonObject{{u"notion/collections/people/databaseID"_s, u"<removed>"_s}}
            << u"The value of \"notion.collections.people.databaseID\" is missing."_s;
        QTest::newRow("collection entry null")
            << QJsonObject{{u"notion/collections/people"_s, QJsonValue::Null}}
            << u"The value of \"notion.collections.people\" is null."_s;
        QTest::newRow("page entry a string")
            << QJsonObject{{u"notion/workspacePages/commandCenter"_s, u"x"_s}}
            << u"The value of \"notion.workspacePages.commandCenter\" is not an object."_s;
        // The icon is optional as a whole, but once the object is there its glyph is required.
        QTest::newRow("icon without glyph")
            << QJsonObject{{u"icon/glyph"_s, u"<removed>"_s}} << u"The value of \"icon.glyph\" is missing."_s;
        QTest::newRow("icon a string")
            << QJsonObject{{u"icon"_s, u"A"_s}} << u"The value of \"icon\" is not an object."_s;
        // A fraction is refused and not cut down to 1, which would pass as a supported version.
        QTest::newRow("schemaVersion 1.5") << QJsonObject{{u"schemaVersion"_s, 1.5}}
                                           << u"The value of \"schemaVersion\" is not an integer."_s;
        QTest::newRow("schemaVersion as text") << QJsonObject{{u"schemaVersion"_s, u"1"_s}}
                                               << u"The value of \"schemaVersion\" is not an integer."_s;
        // 4294967297 is 2^32 + 1. Wrapped into a 32-bit int it would become 1, the version the
        // valid brand carries, so the range has to be checked before the conversion.
        QTest::newRow("schemaVersion past int") << QJsonObject{{u"schemaVersion"_s, 4294967297.0}}
                                                << u"The value of \"schemaVersion\" is not an integer."_s;
        // Null is an error for a required string, whereas the optional strings above treat it as
        // absent.
        QTest::newRow("appName null")
            << QJsonObject{{u"appName"_s, QJsonValue::Null}} << u"The value of \"appName\" is null."_s;
        // Being optional excuses a value that is missing or null, not one of the wrong type.
        QTest::newRow("website a number")
            << QJsonObject{{u"website"_s, 5}} << u"The value of \"website\" is not a string."_s;
        QTest::newRow("link a boolean") << QJsonObject{{u"links/financeURL"_s, true}}
                                        << u"The value of \"links.financeURL\" is not a string."_s;
        QTest::newRow("font family missing") << QJsonObject{{u"theme/fonts/monoFamily"_s, u"<removed>"_s}}
                                             << u"The value of \"theme.fonts.monoFamily\" is missing."_s;
        // 0x101010 reaches the JSON as the plain number 1052688; it is not turned into the colour
        // text "#101010".
        QTest::newRow("colour a number")
            << QJsonObject{{u"theme/ink"_s, 0x101010}} << u"The value of \"theme.ink\" is not a string."_s;
    }

    void unreadable()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, error);
        QString reason;
        QCOMPARE(BrandConfig::fromJson(patched(validBrand(), changes), &reason), std::nullopt);
        QCOMPARE(reason, error);
    }

    void firstProblemIsReported()
    {
        // Both keys are missing, but the caller gets a single reason, the one for id.
        const QJsonObject changes{{u"id"_s, u"<removed>"_s}, {u"features/library"_s, u"<removed>"_s}};
        QString reason;
        QVERIFY(!BrandConfig::fromJson(patched(validBrand(), changes), &reason));
        QCOMPARE(reason, u"The value of \"id\" is missing."_s);
        // The error argument may be left out; the read must still fail cleanly without a place to
        // put the reason.
        QVERIFY(!BrandConfig::fromJson(QJsonObject()));
    }

    void defaultBrand()
    {
        const BrandConfig &brand = BrandConfig::pelm();
        // Compares addresses, not contents: pelm() has to return a reference to one shared object
        // and not build a new one at each call.
        QCOMPARE(&brand, &BrandConfig::pelm());
        QCOMPARE(brand.schemaVersion, 1);
        QCOMPARE(brand.id, u"pelmora"_s);
        QCOMPARE(brand.appName, u"Pelmora"_s);
        QCOMPARE(brand.companyName, u"Pelmora"_s);
        QVERIFY(!brand.bundleIdentifier.isEmpty());
        QCOMPARE(brand.theme.ink, u"#16181D"_s);
        QCOMPARE(brand.theme.accent, u"#D9941F"_s);
        QCOMPARE(brand.theme.insetDark, u"#202430"_s);
        QCOMPARE(brand.theme.fonts.monoMedium, u"IBMPlexMono-Medium"_s);
        QCOMPARE(brand.theme.wordmarkLight, std::nullopt);
        QCOMPARE(brand.theme.wordmarkDark, std::nullopt);
        QCOMPARE(brand.theme.wordmarkText, u"pelm"_s);
        QCOMPARE(brand.features, BrandFeatures::all());
        QCOMPARE(brand.icon, std::nullopt);

        // Anchored at both ends and lower case only, so an id with capitals, without hyphens or
        // with extra text around it fails.
        const QRegularExpression uuid(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
        QCOMPARE(brand.notion.collections.size(), 10);
        // Walks over all cases, so a collection added to the type without an entry in the built-in
        // brand fails here, with its raw value in the message.
        for (PelmCollection collection : PelmCollection::allCases()) {
            const auto entry = brand.collection(collection);
            QVERIFY2(entry, qPrintable(collection.rawValue()));
            QVERIFY(uuid.match(entry->dataSourceID).hasMatch());
            QVERIFY(uuid.match(entry->databaseID).hasMatch());
        }
        QCOMPARE(brand.notion.workspacePages.size(), 3);
        QCOMPARE(brand.page(PelmWorkspacePage::operatingPlaybook)->title, u"Operating Playbook"_s);
        QCOMPARE(brand.page(PelmWorkspacePage::cutoverPlan)->title, u"Cutover Plan"_s);

        // The links carry ids without hyphens. The id is taken by value because remove() changes
        // the string in place.
        const auto withoutHyphens = [](QString id) { return id.remove(QLatin1Char('-')); };
        // Derived from the page entry so that the link and the id cannot drift apart: changing one
        // alone fails the test.
        QCOMPARE(brand.links.commandCenterURL,
                 u"https://www.notion.so/p/"_s +
                     withoutHyphens(brand.page(PelmWorkspacePage::commandCenter)->id));
        // The finance link is built from the database id, not from the data source id.
        QCOMPARE(brand.links.financeURL,
                 u"https://www.notion.so/p/"_s +
                     withoutHyphens(brand.collection(PelmCollection::finance)->databaseID));
    }

    void presets()
    {
        const BrandFeatures all = BrandFeatures::all();
        QVERIFY(all.contributions && all.finance && all.support && all.meetings && all.decisions &&
                all.knowledge && all.documents && all.library && all.reports && all.migration &&
                all.automation);

        // Seven switches are set by hand; contributions, finance, migration and automation keep
        // the values of a default-constructed BrandFeatures.
        BrandFeatures standard;
        standard.support = standard.meetings = standard.decisions = standard.knowledge = standard.documents =
            standard.library = standard.reports = true;
        QCOMPARE(BrandFeatures::standard(), standard);
    }

    void collectionLookupIgnoresTheSwitch()
    {
        auto brand = BrandConfig::fromJson(validBrand());
        QVERIFY(brand);
        // Turns finance on although the fixture has no entry for it. The lookup reads the entries
        // alone, so it still finds nothing; refusing this combination is the work of
        // BrandLoader::validate().
        brand->features.finance = true;
        QCOMPARE(brand->collection(PelmCollection::finance), std::nullopt);
        QCOMPARE(brand->collection(PelmCollection::meetings)->dataSourceID, u"ds-meetings"_s);
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc output included after the definition,
// hence the include that follows.
PELM_TEST_CLASS(BrandConfigTests)
#include "BrandConfigTests.moc"
