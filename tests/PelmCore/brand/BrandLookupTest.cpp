/*
 * Checks the types that name collections and workspace pages: exact lookup by raw value, and the
 * ids, titles and URLs they take from the current brand. A test copies the built-in brand, edits
 * its entries, puts it into force with Brand::use() and then asks the accessors. As that brand is
 * shared state, it is saved before each test or table row and restored afterwards.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/PelmCollection.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

// The collection and workspace-page accessors read the brand in force at each call.
class BrandLookupTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keeps a copy, since the tests replace the brand that Brand::current() refers to.
    void init() { m_savedBrand = Brand::current(); }
    void cleanup() { Brand::use(m_savedBrand); }

    void rawValuesCompareExactly()
    {
        QCOMPARE(PelmCollection::fromRawValue(u"projects"),
                 std::optional<PelmCollection>(PelmCollection::projects));
        // Matching respects case, so a capital first letter finds nothing.
        QCOMPARE(PelmCollection::fromRawValue(u"Projects"), std::nullopt);
        QCOMPARE(PelmWorkspacePage::fromRawValue(u"cutoverPlan"),
                 std::optional<PelmWorkspacePage>(PelmWorkspacePage::cutoverPlan));
        QCOMPARE(PelmWorkspacePage::fromRawValue(u"CommandCenter"), std::nullopt);
        QCOMPARE(PelmWorkspacePage::fromRawValue(u"commandcenter"), std::nullopt);
    }

    void collectionIdentifiers_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("databaseID");
        QTest::addColumn<QString>("databaseURL");
        // The URL drops the hyphens but keeps the case of the letters, while databaseID() returns
        // the id as stored.
        QTest::newRow("hyphenated, mixed case")
            << true << u"0A1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4D"_s
            << u"https://www.notion.so/0A1b2c3d4e5f4a6b8c7d9e0f1a2b3c4D"_s;
        // An empty id and a missing entry both lead to the bare site address, not to an empty URL.
        QTest::newRow("empty id") << true << QString() << u"https://www.notion.so/"_s;
        QTest::newRow("not listed") << false << QString() << u"https://www.notion.so/"_s;
        // Slashes, "?" and "#" would change the meaning of the URL, so such an id is left out of
        // it; databaseID() still returns it unchanged.
        QTest::newRow("id that would leave the path") << true << u"../x?y#z"_s << u"https://www.notion.so/"_s;
    }

    void collectionIdentifiers()
    {
        QFETCH(bool, listed);
        QFETCH(QString, databaseID);
        QFETCH(QString, databaseURL);

        BrandConfig brand = BrandConfig::pelm();
        // The built-in brand lists knowledge, so the entries are cleared to make the unlisted row
        // truly unlisted.
        brand.notion.collections.clear();
        if (listed)
            brand.notion.collections.insert(u"knowledge"_s, {u"ds-knowledge"_s, databaseID});
        Brand::use(brand);

        const PelmCollection knowledge = PelmCollection::knowledge;
        QCOMPARE(knowledge.dataSourceID(), listed ? u"ds-knowledge"_s : QString());
        QCOMPARE(knowledge.databaseID(), databaseID);
        QCOMPARE(knowledge.databaseURL(), QUrl(databaseURL));
    }

    void workspacePages_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("pageID");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<QString>("url");
        // Without an entry the title falls back to the page's raw value.
        QTest::newRow("no entry") << false << QString() << QString() << u"operatingPlaybook"_s
                                  << u"https://www.notion.so/"_s;
        QTest::newRow("empty id, titled")
            << true << QString() << u"Playbook"_s << u"Playbook"_s << u"https://www.notion.so/"_s;
        // The fallback depends on the entry and not on its text: a listed page with an empty title
        // keeps the empty title.
        QTest::newRow("empty title kept")
            << true << u"abc"_s << QString() << QString() << u"https://www.notion.so/p/abc"_s;
        // Page URLs have "/p/" before the id, which collection URLs do not.
        QTest::newRow("hyphenated, mixed case")
            << true << u"0A1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4D"_s << u"Playbook"_s << u"Playbook"_s
            << u"https://www.notion.so/p/0A1b2c3d4e5f4a6b8c7d9e0f1a2b3c4D"_s;
        // An id holding a slash gives the bare address without "/p/", just as an empty id does.
        QTest::newRow("id with a slash")
            << true << u"a/b"_s << u"Playbook"_s << u"Playbook"_s << u"https://www.notion.so/"_s;
    }

    void workspacePages()
    {
        QFETCH(bool, listed);
        QFETCH(QString, pageID);
        QFETCH(QString, title);
        QFETCH(QString, expectedTitle);
        QFETCH(QString, url);

        BrandConfig brand = BrandConfig::pelm();
        brand.notion.workspacePages.clear();
        if (listed)
            brand.notion.workspacePages.insert(u"operatingPlaybook"_s, {pageID, title});
        Brand::use(brand);

        const PelmWorkspacePage page = PelmWorkspacePage::operatingPlaybook;
        QCOMPARE(page.pageID(), pageID);
        QCOMPARE(page.title(), expectedTitle);
        QCOMPARE(page.url(), QUrl(url));
    }

    void followsABrandSwappedLater()
    {
        BrandConfig brand = BrandConfig::pelm();
        brand.notion.workspacePages.insert(u"commandCenter"_s, {u"111"_s, u"Before"_s});
        Brand::use(brand);
        QCOMPARE(PelmWorkspacePage(PelmWorkspacePage::commandCenter).title(), u"Before"_s);

        // Inserting under the same key replaces the entry in this local copy; the second use()
        // then puts it into force. An accessor that remembered its first answer would still say
        // "Before".
        brand.notion.workspacePages.insert(u"commandCenter"_s, {u"222"_s, u"After"_s});
        Brand::use(brand);
        QCOMPARE(PelmWorkspacePage(PelmWorkspacePage::commandCenter).title(), u"After"_s);
        QCOMPARE(PelmWorkspacePage(PelmWorkspacePage::commandCenter).url(),
                 QUrl(u"https://www.notion.so/p/222"_s));
    }

private:
    // Filled by init() and read by cleanup(), so its default-constructed value is never put into
    // force.
    BrandConfig m_savedBrand;
};

PELM_TEST_CLASS(BrandLookupTest)

#include "BrandLookupTest.moc"
