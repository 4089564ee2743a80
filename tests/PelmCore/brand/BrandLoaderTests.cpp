/*
 * Checks how a brand file is found in an application bundle, read, validated against the running
 * bundle's identifier and put into force. The validation table works on configurations in memory,
 * while the load tests lay out a bundle in a temporary folder and catch the error stream in a
 * buffer. A successful load that finds a file replaces the brand returned by Brand::current(); a
 * failed one must write one line and leave that brand alone. The current brand is shared by the
 * tests, so it is set back after each of them.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/BrandLoader.h"
#include "PelmCore/platform/AppBundle.h"
#include "support/BrandFixture.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using PelmCore::BrandError;
using PelmCore::BrandLoader;
using PelmTest::BrandFixture::patched;
using PelmTest::BrandFixture::validBrand;
using PelmTest::BrandFixture::validConfig;

namespace {

// Comes before the reason in the load failures checked below.
const QString failurePrefix = u"This build has an invalid brand configuration. "_s;

// Both keys are written even when an id is empty. Leaving a key out would make
// BrandConfig::fromJson() fail, and the case would never reach validate().
QJsonObject collectionEntry(const QString &dataSourceID, const QString &databaseID)
{
    return {{u"dataSourceID"_s, dataSourceID}, {u"databaseID"_s, databaseID}};
}

// Spells out each switch as false because the reader refuses a features object with a switch
// missing.
QJsonObject switchesOff()
{
    QJsonObject features;
    for (const char *name : {"contributions", "finance", "support", "meetings", "decisions", "knowledge",
                             "documents", "library", "reports", "migration", "automation"})
        features.insert(QLatin1String(name), false);
    return features;
}

// A bundle in a temporary folder with an information file naming `identifier`.
struct TestBundle {
    // Deletes the folder when the TestBundle goes out of scope, so the TestBundle has to outlive
    // the AppBundle made from it.
    QTemporaryDir top;

    // Makes both folders that may hold a brand file, since write() does not create parent folders.
    // They start out empty, so a fresh bundle has no brand until a test writes one.
    explicit TestBundle(const QString &identifier = u"com.example.acme"_s)
    {
        QDir(top.path()).mkpath(u"share/pelmora/Brand"_s);
        QDir(top.path()).mkpath(u"Brand"_s);
        // The default identifier is the one in the valid brand, so load() passes the bundle check
        // unless a test changes one side.
        write(u"share/pelmora/Info.json"_s,
              QJsonDocument(QJsonObject{{u"CFBundleIdentifier"_s, identifier}}).toJson());
    }

    // The QFile closes at the end of the scope and flushes its bytes, so the content is on disk
    // before a test calls load().
    void write(const QString &relativePath, const QByteArray &bytes) const
    {
        QFile file(top.filePath(relativePath));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    AppBundle bundle() const { return AppBundle(top.path()); }
};

// The two places in the order load() tries them: the resource folder, then the top level.
const QString resourceBrand = u"share/pelmora/Brand/Brand.json"_s;
const QString topLevelBrand = u"Brand/Brand.json"_s;

// Without changes this is the text of a valid brand, which loads as the configuration acme()
// returns.
QByteArray brandText(const QJsonObject &changes = {})
{
    return QJsonDocument(patched(validBrand(), changes)).toJson();
}

BrandConfig acme()
{
    return validConfig();
}

} // namespace

class BrandLoaderTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each table row. The failure tests compare the current brand with
    // the built-in one, which would go wrong if an earlier successful load were still in force.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    // Code 0 stands for a brand that passes. Several rows hold two faults at once to pin which
    // check comes first: version before identity, identity and core collections before the bundle,
    // missing entries and automation before the rule on meetings and decisions.
    void validate_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("runningIdentifier");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        const QString acmeID = u"com.example.acme"_s;
        QTest::newRow("valid") << QJsonObject() << acmeID << 0 << QString();
        // A null string stands for a bundle that has no identifier; there is then nothing to
        // compare and the brand passes.
        QTest::newRow("bundle without identifier") << QJsonObject() << QString() << 0 << QString();
        // Validation does not judge colours either, so a word or a five-digit value gets through.
        QTest::newRow("colour that is no colour")
            << QJsonObject{{u"theme/accent"_s, u"orange"_s}, {u"theme/ink"_s, u"#12345"_s}} << acmeID << 0
            << QString();

        // The empty id alone would give code 2. Code 1 shows that the version is settled before
        // the other fields are looked at.
        QTest::newRow("version 2 and empty id: version first")
            << QJsonObject{{u"schemaVersion"_s, 2}, {u"id"_s, u""_s}} << acmeID << 1
            << u"Unsupported schema version 2."_s;
        QTest::newRow("version 0") << QJsonObject{{u"schemaVersion"_s, 0}} << acmeID << 1
                                   << u"Unsupported schema version 0."_s;
        QTest::newRow("version -1") << QJsonObject{{u"schemaVersion"_s, -1}} << acmeID << 1
                                    << u"Unsupported schema version -1."_s;

        QTest::newRow("empty appName") << QJsonObject{{u"appName"_s, u""_s}} << acmeID << 2
                                       << u"Brand identity fields cannot be empty."_s;
        // An empty identifier also differs from the running one, so this would be code 4 if the
        // bundle were compared first.
        QTest::newRow("empty bundle identifier: identity before bundle")
            << QJsonObject{{u"bundleIdentifier"_s, u""_s}} << acmeID << 2
            << u"Brand identity fields cannot be empty."_s;
        // Only an empty string counts as empty; a single space is not trimmed away.
        QTest::newRow("identity of spaces passes")
            << QJsonObject{{u"companyName"_s, u" "_s}} << acmeID << 0 << QString();

        QTest::newRow("no people") << QJsonObject{{u"notion/collections/people"_s, u"<removed>"_s}} << acmeID
                                   << 3 << u"Projects, tasks, clients, and people must be configured."_s;
        QTest::newRow("no projects, before a bundle mismatch")
            << QJsonObject{{u"notion/collections/projects"_s, u"<removed>"_s}} << u"com.example.other"_s << 3
            << u"Projects, tasks, clients, and people must be configured."_s;

        QTest::newRow("other bundle")
            << QJsonObject() << u"com.example.other"_s << 4
            << u"Bundle identifier com.example.other does not match the brand configuration."_s;
        // A running identifier may be the brand's own with ".preview" added.
        QTest::newRow("preview of the brand's bundle")
            << QJsonObject() << u"com.example.acme.preview"_s << 0 << QString();
        QTest::newRow("preview of another bundle")
            << QJsonObject() << u"com.example.other.preview"_s << 4
            << u"Bundle identifier com.example.other.preview does not match the brand configuration."_s;
        // The comparison is exact, with no folding of case here and no trimming in the next row.
        QTest::newRow("bundle differing in case")
            << QJsonObject() << u"com.example.ACME"_s << 4
            << u"Bundle identifier com.example.ACME does not match the brand configuration."_s;
        // The message quotes the identifier untouched, which is why two spaces stand before
        // "does".
        QTest::newRow("bundle with trailing space")
            << QJsonObject() << u"com.example.acme "_s << 4
            << u"Bundle identifier com.example.acme  does not match the brand configuration."_s;
        // The preview allowance works one way: a brand that names the preview identifier does not
        // accept the plain bundle.
        QTest::newRow("preview brand run from the plain bundle")
            << QJsonObject{{u"bundleIdentifier"_s, u"com.example.acme.preview"_s}} << acmeID << 4
            << u"Bundle identifier com.example.acme does not match the brand configuration."_s;

        QTest::newRow("people without database")
            << QJsonObject{{u"notion/collections/people/databaseID"_s, u""_s}} << acmeID << 5
            << u"Collection people is missing a Notion ID."_s;
        // Finance is switched off in the fixture, yet its entry is still checked. An entry that is
        // present must be complete whatever its switch says.
        QTest::newRow("switched-off collection without data source")
            << QJsonObject{{u"notion/collections/finance"_s, collectionEntry(u""_s, u"db-finance"_s)}}
            << acmeID << 5 << u"Collection finance is missing a Notion ID."_s;
        // The check covers entries under unknown keys as well, so "archive" is refused for an
        // empty id although it names no collection.
        QTest::newRow("archive entry missing an id")
            << QJsonObject{{u"notion/collections/archive"_s, collectionEntry(u"ds-archive"_s, u""_s)}}
            << acmeID << 5 << u"Collection archive is missing a Notion ID."_s;
        QTest::newRow("archive entry with both ids")
            << QJsonObject{{u"notion/collections/archive"_s,
                            collectionEntry(u"ds-archive"_s, u"db-archive"_s)}}
            << acmeID << 0 << QString();

        // With decisions off this brand also breaks the rule behind code 8, but the missing entry
        // is reported first.
        QTest::newRow("meetings on without entry, decisions off")
            << QJsonObject{{u"notion/collections/meetings"_s, u"<removed>"_s},
                           {u"features/decisions"_s, false}}
            << acmeID << 6 << u"Meetings is enabled but not configured."_s;
        // Migration is switched on as well, yet the single message names knowledge.
        QTest::newRow("knowledge named before migration")
            << QJsonObject{{u"notion/collections/knowledge"_s, u"<removed>"_s},
                           {u"features/migration"_s, true}}
            << acmeID << 6 << u"Knowledge is enabled but not configured."_s;
        QTest::newRow("finance on without entry") << QJsonObject{{u"features/finance"_s, true}} << acmeID << 6
                                                  << u"Finance is enabled but not configured."_s;
        // The counterpart of the finance row above: with the switch off, an entry may be absent,
        // though not incomplete.
        QTest::newRow("switched-off collection needs no entry")
            << QJsonObject{{u"notion/collections/documents"_s, u"<removed>"_s},
                           {u"features/documents"_s, false}}
            << acmeID << 0 << QString();

        // Meetings are still on while decisions are off, so code 8 would apply too; the automation
        // rule comes first.
        QTest::newRow("automation without contributions, before meetings without decisions")
            << QJsonObject{{u"features/automation"_s, true}, {u"features/decisions"_s, false}} << acmeID << 7
            << u"Automation requires contributions."_s;
        QTest::newRow("automation with contributions")
            << QJsonObject{{u"features/automation"_s, true}, {u"features/contributions"_s, true}} << acmeID
            << 0 << QString();
        QTest::newRow("meetings configured, decisions off")
            << QJsonObject{{u"features/decisions"_s, false}} << acmeID << 8
            << u"Meetings require decisions."_s;

        // Replaces the whole features object and the whole collections object. With just the four
        // core collections listed, the brand passes, which shows that support, library and reports
        // need no collection entry of their own.
        QJsonObject onlySupportLibraryReports = switchesOff();
        onlySupportLibraryReports[u"support"_s] = true;
        onlySupportLibraryReports[u"library"_s] = true;
        onlySupportLibraryReports[u"reports"_s] = true;
        const QJsonObject coreCollections{
            {u"projects"_s, collectionEntry(u"a"_s, u"b"_s)},
            {u"tasks"_s, collectionEntry(u"c"_s, u"d"_s)},
            {u"clients"_s, collectionEntry(u"e"_s, u"f"_s)},
            {u"people"_s, collectionEntry(u"g"_s, u"h"_s)},
        };
        QTest::newRow("all off but support, library, reports")
            << QJsonObject{{u"features"_s, onlySupportLibraryReports},
                           {u"notion/collections"_s, coreCollections}}
            << acmeID << 0 << QString();
    }

    void validate()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, runningIdentifier);
        QFETCH(int, code);
        QFETCH(QString, message);

        const auto brand = BrandConfig::fromJson(patched(validBrand(), changes));
        QVERIFY(brand);
        // Tests for null and not for empty, so that only the row without an identifier becomes
        // nullopt.
        const std::optional<QString> running =
            runningIdentifier.isNull() ? std::nullopt : std::optional<QString>(runningIdentifier);
        const std::optional<BrandError> error = BrandLoader::validate(*brand, running);
        if (code == 0) {
            // The message is read only if there is an error, because the optional is empty when
            // the brand passes.
            QVERIFY2(!error, error ? qPrintable(error->message) : "");
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->code, code);
        QCOMPARE(error->message, message);
        QCOMPARE(BrandError::domain(), u"Brand"_s);
    }

    void noBrandFileKeepsTheCurrentBrand()
    {
        // A brand unlike the built-in one, so that keeping the current brand can be told apart
        // from falling back to the default.
        BrandConfig before = BrandConfig::pelm();
        before.appName = u"Already in force"_s;
        Brand::use(before);

        TestBundle bundle;
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        // A bundle without a brand file is no failure: load() returns true and writes nothing.
        QVERIFY(BrandLoader::load(bundle.bundle(), errors));
        QCOMPARE(Brand::current(), before);
        QCOMPARE(errors.data(), QByteArray());
    }

    void findsTheFileAtTheTopLevel()
    {
        TestBundle bundle;
        bundle.write(topLevelBrand, brandText());
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(BrandLoader::load(bundle.bundle(), errors));
        QCOMPARE(Brand::current(), acme());
        QCOMPARE(errors.data(), QByteArray());
    }

    void theResourceFolderWins()
    {
        TestBundle bundle;
        bundle.write(resourceBrand, brandText());
        // Not even valid JSON, so the load could not succeed quietly if this file were used in
        // place of the first.
        bundle.write(topLevelBrand, "{ not a brand");
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(BrandLoader::load(bundle.bundle(), errors));
        QCOMPARE(Brand::current(), acme());
    }

    void aBadFirstFileHasNoFallback()
    {
        TestBundle bundle;
        // Parses well but fails validation, as meetings stay on without decisions. The good file
        // at the top level must not take its place.
        bundle.write(resourceBrand, brandText({{u"features/decisions"_s, false}}));
        bundle.write(topLevelBrand, brandText());
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(!BrandLoader::load(bundle.bundle(), errors));
        QCOMPARE(errors.data(), (failurePrefix + u"Meetings require decisions.\n"_s).toUtf8());
        // A refused brand must not come into force, not even for a moment after load() returns.
        QCOMPARE(Brand::current(), BrandConfig::pelm());
    }

    // The JSON rows give only the start of the reason, since the parser's own detail may follow;
    // the test therefore compares beginnings.
    void failureIsOneLineOnTheErrorStream_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");

        QTest::newRow("malformed JSON")
            << QByteArray("{\"schemaVersion\": 1,") << u"The brand file is not valid JSON"_s;
        QTest::newRow("not an object")
            << QByteArray("[1]") << u"The brand file does not hold a JSON object."_s;
        // An empty file is present and so counts as a broken brand, unlike a missing one, which is
        // ignored.
        QTest::newRow("empty file") << QByteArray() << u"The brand file is not valid JSON"_s;
        QTest::newRow("no links") << brandText({{u"links"_s, u"<removed>"_s}})
                                  << u"The value of \"links\" is missing."_s;
        QTest::newRow("schema version 2")
            << brandText({{u"schemaVersion"_s, 2}}) << u"Unsupported schema version 2."_s;
        // Here the brand changes and the bundle stays the same, so the message names
        // com.example.acme, the running identifier.
        QTest::newRow("other bundle")
            << brandText({{u"bundleIdentifier"_s, u"com.example.other"_s}})
            << u"Bundle identifier com.example.acme does not match the brand configuration."_s;
    }

    void failureIsOneLineOnTheErrorStream()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);

        TestBundle bundle;
        bundle.write(resourceBrand, contents);
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(!BrandLoader::load(bundle.bundle(), errors));
        const QString line = QString::fromUtf8(errors.data());
        QVERIFY2(line.startsWith(failurePrefix + reason), qPrintable(line));
        QVERIFY(line.endsWith(u"\n"_s));
        // Together with the check on the ending, this rules out a line break inside the reason.
        QCOMPARE(line.count(QLatin1Char('\n')), 1);
        QCOMPARE(Brand::current(), BrandConfig::pelm());
    }

    void aFolderInPlaceOfTheFileIsUnreadable()
    {
        TestBundle bundle;
        // mkpath() makes a folder of every part of the path, so a folder named Brand.json stands
        // where the file should be.
        QVERIFY(QDir(bundle.top.path()).mkpath(resourceBrand));
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(!BrandLoader::load(bundle.bundle(), errors));
        // Only the start is compared, as the text after the colon gives the cause.
        QVERIFY(errors.data().startsWith((failurePrefix + u"The brand file could not be read: "_s).toUtf8()));
    }

    // Only a regular file of at most 1 MB is read: a device would be read without end and a named
    // pipe would hold start-up.
    void onlyABoundedRegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");

        // The link is followed before the kind is judged: it is the device behind it that is
        // refused.
        QTest::newRow("link to /dev/zero") << u"zero"_s << u"The brand file is not a regular file."_s;
        QTest::newRow("named pipe") << u"fifo"_s << u"The brand file is not a regular file."_s;
        QTest::newRow("one byte over 1 MB") << u"over"_s << u"The brand file is larger than 1 MB."_s;
        QTest::newRow("exactly 1 MB") << u"exact"_s << QString();
    }

    void onlyABoundedRegularFileIsRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);

        TestBundle bundle;
        const QString path = bundle.top.filePath(resourceBrand);
        // Pads with trailing spaces, which JSON allows, so a file of exactly the permitted size
        // still parses to the same brand.
        const auto padded = [](qsizetype size) {
            QByteArray text = brandText();
            return text.append(QByteArray(size - text.size(), ' '));
        };
        // Nothing writes to the pipe, so a plain blocking open for reading would hang the test.
        // The largest size that passes is 1024 * 1024 = 1'048'576 bytes; the "over" row adds one.
        if (kind == u"zero"_s)
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            bundle.write(resourceBrand, padded(kind == u"over"_s ? 1'048'577 : 1'048'576));

        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        const bool loaded = BrandLoader::load(bundle.bundle(), errors);
        // An empty reason marks the row that is expected to load.
        QCOMPARE(loaded, reason.isEmpty());
        if (loaded) {
            QCOMPARE(Brand::current(), acme());
        } else {
            QCOMPARE(QString::fromUtf8(errors.data()), failurePrefix + reason + u'\n');
            QCOMPARE(Brand::current(), BrandConfig::pelm());
        }
    }

    void readsThroughALink()
    {
        TestBundle bundle;
        // The target lies outside the bundle, and the load must follow the link there.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"Brand.json"_s);
        {
            // The inner scope closes the file, so its bytes are written before load() reads them
            // through the link.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(brandText());
        }
        QVERIFY(QFile::link(target, bundle.top.filePath(resourceBrand)));
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(BrandLoader::load(bundle.bundle(), errors));
        QCOMPARE(Brand::current(), acme());
    }

    void aDanglingLinkCountsAsNoFile()
    {
        TestBundle bundle;
        // The link exists but its target does not. That counts as no file, so the search goes on
        // to the top level, whereas a file that is present but bad ends it.
        QVERIFY(QFile::link(bundle.top.filePath(u"nowhere.json"_s), bundle.top.filePath(resourceBrand)));
        bundle.write(topLevelBrand, brandText());
        QBuffer errors;
        errors.open(QIODevice::WriteOnly);
        QVERIFY(BrandLoader::load(bundle.bundle(), errors));
        QCOMPARE(Brand::current(), acme());
    }
};

PELM_TEST_CLASS(BrandLoaderTests)
#include "BrandLoaderTests.moc"
