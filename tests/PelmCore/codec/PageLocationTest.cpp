/*
 * Checks two guards around page reads: whether a page's parent and id match the place its source
 * is configured to live in, and how a property id is encoded for a request path. allowedParent()
 * depends on the current brand, so init() installs a small one with known ids before each test and
 * cleanup() restores the saved one. Each table row becomes one call with one expected result.
 */
#include "DecodingFixture.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/codec/PropertyDecoding.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using PelmTest::DecodingFixture::object;

namespace {

// These ids contain letters as well as digits, so rows can spell them in capitals and without
// hyphens and still expect a match.
const QString tasksSource = u"1a2b3c4d-0000-4000-8000-00000000000a"_s;
const QString commandCenterID = u"c0c0c0c0-1111-4111-8111-111111111111"_s;
const QString cutoverID = u"c2c2c2c2-2222-4222-8222-222222222222"_s;

// "tasks" or "page:<raw value>" as the source a page must live in.
NotionPageSource sourceNamed(const QString &name)
{
    // The prefix is five characters long, so "page:cutoverPlan" leaves "cutoverPlan" for the
    // lookup. Both lookups are dereferenced unchecked, so a row must use a raw value that exists.
    if (name.startsWith(u"page:"_s))
        return *PelmWorkspacePage::fromRawValue(name.mid(5));
    return *PelmCollection::fromRawValue(name);
}

} // namespace

// Where a page read from Notion must live, and the property id placed in a request path.
class PageLocationTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Saved before the change, so that cleanup() puts back whatever brand was active and not
        // just the default.
        m_savedBrand = Brand::current();
        BrandConfig brand = BrandConfig::pelm();
        // Clearing first leaves tasks as the sole collection with identifiers, which is what makes
        // finance unconfigured in the rows below. The workspace pages are cleared for the same
        // reason, leaving the operating playbook without an id.
        brand.notion.collections.clear();
        brand.notion.collections.insert(u"tasks"_s, {tasksSource, u"db-tasks"_s});
        brand.notion.workspacePages.clear();
        brand.notion.workspacePages.insert(u"commandCenter"_s, {commandCenterID, u"Command Center"_s});
        brand.notion.workspacePages.insert(u"cutoverPlan"_s, {cutoverID, u"Cutover"_s});
        Brand::use(brand);
    }
    // QTest calls this after a failed test too, so the small brand does not leak into later tests.
    void cleanup() { Brand::use(m_savedBrand); }

    void allowedParent_data()
    {
        QTest::addColumn<QByteArray>("parent");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pageID");
        QTest::addColumn<bool>("allowed");
        // Stands for a page whose own id is not configured anywhere. For a collection the parent
        // decides, so the page id does not matter; for a workspace page the id must match as well.
        const QString anyPage = u"9f9f9f9f-0000-4000-8000-000000000000"_s;

        QTest::newRow("the collection's source")
            << QByteArray(
                   R"({"type": "data_source_id", "data_source_id": "1a2b3c4d-0000-4000-8000-00000000000a"})")
            << u"tasks"_s << anyPage << true;
        QTest::newRow("the source in capitals, without hyphens")
            << QByteArray(
                   R"({"type": "data_source_id", "data_source_id": "1A2B3C4D00004000800000000000000A"})")
            << u"tasks"_s << anyPage << true;
        QTest::newRow("another source")
            << QByteArray(
                   R"({"type": "data_source_id", "data_source_id": "1a2b3c4d-0000-4000-8000-00000000000b"})")
            << u"tasks"_s << anyPage << false;
        // The id matches, but the parent's type must also be data_source_id.
        QTest::newRow("the source under another parent type")
            << QByteArray(
                   R"({"type": "database_id", "data_source_id": "1a2b3c4d-0000-4000-8000-00000000000a"})")
            << u"tasks"_s << anyPage << false;
        QTest::newRow("a source id that is not text")
            << QByteArray(R"({"type": "data_source_id", "data_source_id": 5})") << u"tasks"_s << anyPage
            << false;
        QTest::newRow("an empty parent") << QByteArray("{}") << u"tasks"_s << anyPage << false;
        // The missing finance id and the empty parent id are both empty text, and that equality
        // must not count as a match.
        QTest::newRow("an empty id for a collection nobody configured")
            << QByteArray(R"({"type": "data_source_id", "data_source_id": ""})") << u"finance"_s << anyPage
            << false;

        // The command centre must sit at the top of the workspace. Its id is given in capitals
        // without hyphens, so the page id is compared regardless of spelling too.
        QTest::newRow("command centre at the top")
            << QByteArray(R"({"type": "workspace", "workspace": true})") << u"page:commandCenter"_s
            << commandCenterID.toUpper().remove(u'-') << true;
        QTest::newRow("command centre inside a page")
            << QByteArray(R"({"type": "workspace", "workspace": false})") << u"page:commandCenter"_s
            << commandCenterID << false;
        // The flag must be the JSON boolean true; the text "true" is refused.
        QTest::newRow("command centre with a textual flag")
            << QByteArray(R"({"type": "workspace", "workspace": "true"})") << u"page:commandCenter"_s
            << commandCenterID << false;
        QTest::newRow("command centre asked for under another id")
            << QByteArray(R"({"type": "workspace", "workspace": true})") << u"page:commandCenter"_s << anyPage
            << false;
        // The cutover plan must have the command centre as its parent, and that parent's id comes
        // from the brand.
        QTest::newRow("cutover plan under the command centre, in another spelling")
            << QByteArray(R"({"type": "page_id", "page_id": "C0C0C0C0111141118111111111111111"})")
            << u"page:cutoverPlan"_s << cutoverID << true;
        QTest::newRow("cutover plan under another page")
            << QByteArray(R"({"type": "page_id", "page_id": "9f9f9f9f-0000-4000-8000-000000000000"})")
            << u"page:cutoverPlan"_s << cutoverID << false;
        QTest::newRow("cutover plan at the top") << QByteArray(R"({"type": "workspace", "workspace": true})")
                                                 << u"page:cutoverPlan"_s << cutoverID << false;
        // The parent is right here, so the refusal comes from the page id alone.
        QTest::newRow("cutover plan asked for under another id")
            << QByteArray(R"({"type": "page_id", "page_id": "c0c0c0c0-1111-4111-8111-111111111111"})")
            << u"page:cutoverPlan"_s << anyPage << false;
        // Without a configured id the empty page id must not match, even under the right parent.
        QTest::newRow("playbook nobody configured")
            << QByteArray(R"({"type": "page_id", "page_id": "c0c0c0c0-1111-4111-8111-111111111111"})")
            << u"page:operatingPlaybook"_s << QString() << false;
    }

    void allowedParent()
    {
        QFETCH(QByteArray, parent);
        QFETCH(QString, source);
        QFETCH(QString, pageID);
        QFETCH(bool, allowed);

        QCOMPARE(PropertyDecoding::allowedParent(object(parent), sourceNamed(source), pageID), allowed);
    }

    void encodedPropertyID_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("encoded");
        // Marks an id that is refused, so the caller gets no path segment at all.
        const std::optional<QString> none;

        QTest::newRow("letters") << u"title"_s << std::optional(u"title"_s);
        QTest::newRow("unreserved marks") << u"a-b.c_d~e"_s << std::optional(u"a-b.c_d~e"_s);
        QTest::newRow("space") << u"a b"_s << std::optional(u"a%20b"_s);
        // A raw slash, question mark or hash would end the path segment, so each becomes an
        // escape.
        QTest::newRow("path and query characters") << u"a/b?c#d"_s << std::optional(u"a%2Fb%3Fc%23d"_s);
        // Escapes are made from the UTF-8 bytes, so one accented letter gives two of them.
        QTest::newRow("letter outside ASCII") << u"\u00e9t\u00e9"_s << std::optional(u"%C3%A9t%C3%A9"_s);
        // An id whose escapes are valid passes unchanged; encoding it again would turn %3A into
        // %253A and name another property.
        QTest::newRow("already encoded") << u"%3AUPp"_s << std::optional(u"%3AUPp"_s);
        QTest::newRow("already encoded, lower-case digits") << u"a%3a%5cb"_s << std::optional(u"a%3a%5cb"_s);
        QTest::newRow("three dots") << u"..."_s << std::optional(u"..."_s);
        // A percent sign must be followed by two hexadecimal digits, otherwise the id is neither
        // plain nor properly encoded.
        QTest::newRow("percent sign at the end") << u"abc%"_s << none;
        QTest::newRow("one hexadecimal digit at the end") << u"ab%4"_s << none;
        QTest::newRow("escape of non-hexadecimal characters") << u"%zz1"_s << none;
        // A space alone is encoded, as in "a b", but next to an existing escape it makes the id a
        // mixture, which is refused.
        QTest::newRow("encoded with a raw space") << u"%3A b"_s << none;
        QTest::newRow("empty") << QString() << none;
        // One or two dots are path steps in a URL and would change the requested path. Three dots
        // have no such meaning and pass.
        QTest::newRow("dot") << u"."_s << none;
        QTest::newRow("two dots") << u".."_s << none;
        // The dot check must also see through escapes, because %2E means the same as a dot in a
        // path.
        QTest::newRow("encoded dot") << u"%2E"_s << none;
        QTest::newRow("encoded two dots") << u"%2e%2E"_s << none;
        QTest::newRow("half-encoded two dots") << u".%2e"_s << none;
        // Half of a surrogate pair has no valid UTF-8 form, so there is nothing correct to encode.
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) << none;
    }

    void encodedPropertyID()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, encoded);

        QCOMPARE(PropertyDecoding::encodedPropertyID(id), encoded);
    }

private:
    // Holds the brand from before init() until cleanup() restores it.
    BrandConfig m_savedBrand;
};

PELM_TEST_CLASS(PageLocationTest)
#include "PageLocationTest.moc"
