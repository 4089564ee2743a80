/*
 * Checks how version texts are parsed and ordered, and which release an appcast yields for a given
 * build, with all input held in data tables. The version tests fix the rules that decide what
 * counts as newer in the offer tests. An offer ends in one of three ways: a release, success
 * without a release, or an error. The offered and error columns together say which one a row
 * expects.
 */
#include "Pelmora/update/UpdateFeed.h"
#include "Pelmora/update/UpdateVersion.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Pelmora::UpdateError;
using Pelmora::UpdateRelease;
using Pelmora::UpdateVersion;
namespace UpdateFeed = Pelmora::UpdateFeed;

namespace {

// An appcast with `items` inside its channel, the sparkle prefix bound as Sparkle binds it.
QByteArray appcast(const QByteArray &items)
{
    // The raw string begins right after the parenthesis because an XML declaration is only valid
    // at the very start of a document. A line break before it would make every feed built here
    // unreadable.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Acme Desk</title>
    <link>https://acme.example/</link>
)" + items +
           R"(
  </channel>
</rss>
)";
}

// One item with its version in sparkle:shortVersionString and `link` as its page.
QByteArray item(const QByteArray &version, const QByteArray &link = "https://acme.example/releases")
{
    // The sparkle prefix is not declared here, so the result is valid only inside a document that
    // binds it, as appcast() does.
    return "<item><title>Acme Desk " + version + "</title><link>" + link +
           "</link><sparkle:shortVersionString>" + version + "</sparkle:shortVersionString></item>";
}

} // namespace

class UpdateFeedTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The order column is the sign of left compared with right: 1 when left is newer, -1 when it
    // is older and 0 when both are equal.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order");

        // Parts compare as numbers: 10 is greater than 9, although plain text order would put
        // "1.10" before "1.9".
        QTest::newRow("1.10 after 1.9") << u"1.10"_s << u"1.9"_s << 1;
        QTest::newRow("2.0 after 1.99.99") << u"2.0"_s << u"1.99.99"_s << 1;
        QTest::newRow("0.1.0 before 0.1.1") << u"0.1.0"_s << u"0.1.1"_s << -1;
        QTest::newRow("missing parts are zero") << u"1.2"_s << u"1.2.0"_s << 0;
        QTest::newRow("one part") << u"3"_s << u"2.9.9"_s << 1;
        QTest::newRow("leading zeros") << u"1.02"_s << u"1.2"_s << 0;
        QTest::newRow("trailing part decides") << u"1.2.0.1"_s << u"1.2"_s << 1;
        QTest::newRow("white space around") << u" 1.4\n"_s << u"1.4"_s << 0;
        // The left part is 2 to the power of 32. In 32 bits it would wrap to 0 and turn the order
        // round.
        QTest::newRow("numbers past 32 bits") << u"1.4294967296"_s << u"1.4294967295"_s << 1;
    }

    void versionOrder()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);

        const std::optional<UpdateVersion> a = UpdateVersion::parse(left);
        const std::optional<UpdateVersion> b = UpdateVersion::parse(right);
        // Both must have parsed before they are dereferenced below.
        QVERIFY(a && b);
        const std::strong_ordering compared = *a <=> *b;
        // Reduces the ordering to -1, 0 or 1 so that it can be compared with the column.
        QCOMPARE(compared < 0 ? -1 : compared > 0 ? 1 : 0, order);
        // Equality has to agree with the ordering, so 1.2 equals 1.2.0 even though their texts
        // differ.
        QCOMPARE(*a == *b, order == 0);
        // The spelling survives parsing, apart from white space around it: "1.02" stays "1.02"
        // while comparing equal to "1.2".
        QCOMPARE(a->text(), left.trimmed());
    }

    // One bad part rejects the whole text. Nothing is cut down to a usable beginning, so "2.0b1"
    // is not read as 2.0.
    void versionNotNumeric_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QString();
        QTest::newRow("white space") << u"  "_s;
        QTest::newRow("empty part") << u"1..2"_s;
        QTest::newRow("trailing dot") << u"1."_s;
        QTest::newRow("leading dot") << u".1"_s;
        QTest::newRow("pre-release suffix") << u"2.0b1"_s;
        QTest::newRow("prefix") << u"v2.0"_s;
        QTest::newRow("sign") << u"+1.0"_s;
        QTest::newRow("negative") << u"-1"_s;
        QTest::newRow("space inside") << u"1. 2"_s;
        QTest::newRow("comma") << u"1,2"_s;
        // QChar::isDigit() accepts these characters, so a parser relying on it would let this row
        // through.
        QTest::newRow("non-ASCII digits") << u"\u0661.\u0662"_s;
        // The second part is 2 to the power of 64, one more than an unsigned 64-bit number can
        // hold. It has to be refused, not wrapped to 0.
        QTest::newRow("past 64 bits") << u"1.18446744073709551616"_s;
    }

    void versionNotNumeric()
    {
        QFETCH(QString, text);
        QVERIFY(!UpdateVersion::parse(text));
    }

    void offer_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("current");
        // The version offered, or empty when the build is up to date or the check fails.
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QUrl>("page");
        // The failure's kind, or -1 when there is none.
        QTest::addColumn<int>("error");

        const QUrl releases(u"https://acme.example/releases"_s);
        // Error kinds become plain numbers so that one column can hold them as well as -1 for
        // success.
        const auto failure = [](UpdateError::Kind kind) { return int(kind); };

        QTest::newRow("newer") << appcast(item("2.0")) << u"1.4"_s << u"2.0"_s << releases << -1;
        QTest::newRow("same") << appcast(item("1.4")) << u"1.4"_s << QString() << QUrl() << -1;
        QTest::newRow("same with another spelling")
            << appcast(item("1.4.0")) << u"1.4"_s << QString() << QUrl() << -1;
        QTest::newRow("older") << appcast(item("1.3.9")) << u"1.4"_s << QString() << QUrl() << -1;
        QTest::newRow("1.10 newer than 1.9")
            << appcast(item("1.10")) << u"1.9"_s << u"1.10"_s << releases << -1;
        // The newest item stands in the middle, so taking the first or the last one fails. Each
        // item has its own page, which also proves that page and version come from the same item.
        QTest::newRow("newest of several, in any order")
            << appcast(item("1.5", "https://acme.example/1.5") + item("2.1", "https://acme.example/2.1") +
                       item("1.9", "https://acme.example/1.9"))
            << u"1.4"_s << u"2.1"_s << QUrl(u"https://acme.example/2.1"_s) << -1;
        QTest::newRow("short version on the enclosure")
            << appcast(R"(<item><link>https://acme.example/releases</link>
                <enclosure url="https://acme.example/AcmeDesk.zip" sparkle:shortVersionString="1.6" length="1"/>
                </item>)")
            << u"1.4"_s << u"1.6"_s << releases << -1;
        // The build version is compared like any other: 7 is newer than 1.4 because its first part
        // is greater.
        QTest::newRow("build version when there is no short version")
            << appcast(R"(<item><link>https://acme.example/releases</link>
                <sparkle:version>7</sparkle:version></item>)")
            << u"1.4"_s << u"7"_s << releases << -1;
        QTest::newRow("build version on the enclosure")
            << appcast(R"(<item><link>https://acme.example/releases</link>
                <enclosure url="https://acme.example/AcmeDesk.zip" sparkle:version="1.5"/></item>)")
            << u"1.4"_s << u"1.5"_s << releases << -1;
        // Build version 500 would be newer than 1.4, but the short version 1.0 is the one that
        // counts, so nothing is offered.
        QTest::newRow("short version wins over the build version")
            << appcast(R"(<item><link>https://acme.example/releases</link>
                <sparkle:version>500</sparkle:version>
                <sparkle:shortVersionString>1.0</sparkle:shortVersionString></item>)")
            << u"1.4"_s << QString() << QUrl() << -1;
        // An item without a version is skipped and does not spoil the feed, as long as another
        // item has one.
        QTest::newRow("item without a version left out")
            << appcast("<item><link>https://acme.example/other</link></item>" + item("2.0")) << u"1.4"_s
            << u"2.0"_s << releases << -1;
        // Elements are recognised by their namespace address, so the prefix may be any name. The
        // row with the version element outside that namespace checks the reverse.
        QTest::newRow("prefix bound to the Sparkle namespace under another name")
            << QByteArray(R"(<rss xmlns:s="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
                <item><link>https://acme.example/releases</link>
                <s:shortVersionString>2.0</s:shortVersionString></item></channel></rss>)")
            << u"1.4"_s << u"2.0"_s << releases << -1;
        // The page matters only once a release is newer than the build. Here 1.0 is older than
        // 1.4, so the result is up to date and not an insecure page.
        QTest::newRow("insecure page of an older release is not looked at")
            << appcast(item("1.0", "http://acme.example/releases")) << u"1.4"_s << QString() << QUrl() << -1;

        // A feed in which no item has a usable version is an error, kept apart from being up to
        // date.
        QTest::newRow("missing version")
            << appcast("<item><link>https://acme.example/r</link></item>") << u"1.4"_s << QString() << QUrl()
            << failure(UpdateError::Kind::noRelease);
        // The version text does not parse, so the item counts as having no version.
        QTest::newRow("non-numeric version only") << appcast(item("2.0 beta")) << u"1.4"_s << QString()
                                                  << QUrl() << failure(UpdateError::Kind::noRelease);
        QTest::newRow("empty channel")
            << appcast({}) << u"1.4"_s << QString() << QUrl() << failure(UpdateError::Kind::noRelease);
        QTest::newRow("version element outside the Sparkle namespace")
            << QByteArray(R"(<rss xmlns:sparkle="https://example.com/other"><channel><item>
                <link>https://acme.example/releases</link>
                <sparkle:shortVersionString>2.0</sparkle:shortVersionString></item></channel></rss>)")
            << u"1.4"_s << QString() << QUrl() << failure(UpdateError::Kind::noRelease);
        QTest::newRow("malformed XML") << QByteArray("<rss><channel><item></channel></rss>") << u"1.4"_s
                                       << QString() << QUrl() << failure(UpdateError::Kind::unreadable);
        // The first 200 bytes end within the channel's own link element, before the item begins,
        // and leave the open elements unclosed.
        QTest::newRow("cut off") << appcast(item("2.0")).left(200) << u"1.4"_s << QString() << QUrl()
                                 << failure(UpdateError::Kind::unreadable);
        // The release comes before the junk and is complete, yet the feed is refused. The document
        // must be read to its end before a release is handed out.
        QTest::newRow("junk after the document") << appcast(item("2.0")) + "<rss/>" << u"1.4"_s << QString()
                                                 << QUrl() << failure(UpdateError::Kind::unreadable);
        // This is well-formed XML, so parsing alone would not reject it; the root element does.
        QTest::newRow("not RSS") << QByteArray("<html><body>Not found</body></html>") << u"1.4"_s << QString()
                                 << QUrl() << failure(UpdateError::Kind::unreadable);
        QTest::newRow("empty answer")
            << QByteArray() << u"1.4"_s << QString() << QUrl() << failure(UpdateError::Kind::unreadable);
        // A newer release without an acceptable page is reported as an error, not passed over as
        // if the build were up to date.
        QTest::newRow("non-https link refused")
            << appcast(item("2.0", "http://acme.example/releases")) << u"1.4"_s << QString() << QUrl()
            << failure(UpdateError::Kind::insecurePage);
        // The scheme is https here, so the user name in the address is the sole reason for the
        // refusal.
        QTest::newRow("link with a user name refused")
            << appcast(item("2.0", "https://user@acme.example/releases")) << u"1.4"_s << QString() << QUrl()
            << failure(UpdateError::Kind::insecurePage);
        QTest::newRow("file link refused") << appcast(item("2.0", "file:///etc/passwd")) << u"1.4"_s
                                           << QString() << QUrl() << failure(UpdateError::Kind::insecurePage);
        QTest::newRow("no link") << appcast(item("2.0", "")) << u"1.4"_s << QString() << QUrl()
                                 << failure(UpdateError::Kind::insecurePage);
        // The feed is good, but without a readable version of the build there is nothing to
        // compare it with.
        QTest::newRow("build without a version") << appcast(item("2.0")) << QString() << QString() << QUrl()
                                                 << failure(UpdateError::Kind::noBuildVersion);
        QTest::newRow("build version not numeric") << appcast(item("2.0")) << u"dev"_s << QString() << QUrl()
                                                   << failure(UpdateError::Kind::noBuildVersion);
    }

    // Checks success or failure first, then whether a release is present, and last its contents,
    // because each step is readable only if the one before it holds.
    void offer()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QString, current);
        QFETCH(QString, offered);
        QFETCH(QUrl, page);
        QFETCH(int, error);

        const auto result = UpdateFeed::offer(feed, current);
        QCOMPARE(result.hasValue(), error < 0);
        // A failed result has no value to read, so the test ends after comparing the error kind.
        if (!result) {
            QCOMPARE(int(result.error().kind), error);
            return;
        }
        const std::optional<UpdateRelease> &release = *result;
        // Success with nothing offered is the up-to-date case; the page column then plays no part.
        QCOMPARE(release.has_value(), !offered.isEmpty());
        if (release) {
            // Compares the text and not just the number, so the version has to keep the spelling
            // used in the feed.
            QCOMPARE(release->version.text(), offered);
            QCOMPARE(release->releasePage, page);
        }
    }
};

PELM_TEST_CLASS(UpdateFeedTests)
#include "UpdateFeedTests.moc"
