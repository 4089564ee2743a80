/*
 * Reads seeded pages through NotionService while an emulator answers in Notion's place, and checks
 * both the returned content and the requests behind it. The emulator is started once and reset
 * before each test, which also signs a person in again and installs a brand whose ids match the
 * seeded pages. fetch runs one read to its end and flattens the result; two of the tests then
 * compare the emulator's request log, in which a read opens and closes with an account check. The
 * brand is global state, so cleanup puts the previous one back.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "support/EmulatedNotion.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// Ids of the emulator's workspace fixture.
using PelmTest::SeededWorkspace::alex;
using PelmTest::SeededWorkspace::commandCenterID;
using PelmTest::SeededWorkspace::playbookID;
using PelmTest::SeededWorkspace::projectsSource;
// A project linked to 31 work items: more than a page read shows.
const QString onboardingProject = u"6b000001-0000-4000-8000-000000000001"_s;

// Keeps the order in which the emulator recorded the requests and drops their query strings, so a
// query such as page_size has to be checked on the record itself.
QStringList paths(const QList<NotionRequestRecord> &requests)
{
    QStringList all;
    for (const NotionRequestRecord &request : requests)
        all.append(request.path);
    return all;
}

} // namespace

// Page content read through the real ntn helper against the Notion emulator.
class PageContentHelperTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Brand::use(m_savedBrand); }

    void longRelationIsExpanded_data();
    void longRelationIsExpanded();
    void truncatedTextIsReported();
    void commandCenterIsRead();

private:
    std::optional<Result<NotionPageContent, PelmDataError>> fetch(const QString &pageID,
                                                                  const NotionPageSource &source);

    // m_emulator refers into m_notion, so m_notion must be declared first.
    EmulatedNotion m_notion;
    NotionEmulator &m_emulator = m_notion.emulator();
    BrandConfig m_savedBrand;
};

void PageContentHelperTest::initTestCase()
{
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void PageContentHelperTest::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    QVERIFY(m_emulator.signIn(u"person"_s));

    // Saved before Brand::use below, otherwise cleanup would restore the test's own brand.
    m_savedBrand = Brand::current();
    BrandConfig brand = BrandConfig::pelm();
    brand.notion.collections.clear();
    brand.notion.collections.insert(u"projects"_s,
                                    {projectsSource, u"1d000000-0000-4000-8000-000000000001"_s});
    brand.notion.workspacePages.clear();
    brand.notion.workspacePages.insert(u"commandCenter"_s, {commandCenterID, u"Command Center"_s});
    brand.notion.workspacePages.insert(u"operatingPlaybook"_s, {playbookID, u"Playbook"_s});
    Brand::use(brand);
}

std::optional<Result<NotionPageContent, PelmDataError>>
PageContentHelperTest::fetch(const QString &pageID, const NotionPageSource &source)
{
    const NotionService service(std::nullopt);
    const std::optional<Result<PageContentRead, PelmDataError>> read = awaitTask(
        service.fetchContent(pageID, source, *NotionIdentity::fromID(alex, std::nullopt), std::nullopt));
    // Two layers of failure stay apart: an empty optional means awaitTask brought back no result
    // at all, while an error inside it is the service's own answer. Callers check them in that
    // order.
    if (!read)
        return std::nullopt;
    if (!*read)
        return read->error();
    return read->value().content;
}

void PageContentHelperTest::longRelationIsExpanded_data()
{
    QTest::addColumn<int>("pageSizeCap");
    QTest::addColumn<int>("itemRequests");

    // 31 items fit into one answer of up to 100; with a cap of ten they need four, 10 + 10 + 10 +
    // 1.
    QTest::newRow("one item page") << 100 << 1;
    // A Notion that serves fewer items per page makes the reader follow its cursors.
    QTest::newRow("item pages of ten") << 10 << 4;
}

void PageContentHelperTest::longRelationIsExpanded()
{
    QFETCH(int, pageSizeCap);
    QFETCH(int, itemRequests);
    m_emulator.setPageSizeCap(pageSizeCap);

    const auto content = fetch(onboardingProject, PelmCollection(PelmCollection::projects));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    const NotionPageContent &read = content->value();
    QCOMPARE(read.id, onboardingProject);
    QCOMPARE(read.title, u"Client onboarding system"_s);
    QVERIFY(read.markdown.startsWith(u"## Scope"_s));
    QVERIFY2(read.complete, qPrintable(read.warnings.join(u' ')));

    const auto tasks = std::find_if(read.properties.cbegin(), read.properties.cend(),
                                    [](const NotionField &field) { return field.name == u"Tasks"_s; });
    QVERIFY(tasks != read.properties.cend());
    QVERIFY(tasks->complete);
    QCOMPARE(tasks->relatedPageIDs.size(), 31);
    QCOMPARE(tasks->relatedPageIDs.constLast(), u"6b000002-0000-4000-8000-000000000020"_s);

    const QStringList requested = paths(m_emulator.requests());
    // The four fixed requests are the account check, the page, its text and the closing account
    // check; the item requests sit between page and text. With four of them they take indexes 2 to
    // 5, the text is at 6 and the log holds 8.
    QCOMPARE(requested.size(), 4 + itemRequests);
    QCOMPARE(requested.constFirst(), u"/v1/users/me"_s);
    QCOMPARE(requested.at(1), u"/v1/pages/"_s + onboardingProject);
    for (int index = 2; index < 2 + itemRequests; ++index)
        QVERIFY(requested.at(index).startsWith(u"/v1/pages/"_s + onboardingProject + u"/properties/"_s));
    // The reader asks for 100 items in both rows; only the emulator's cap makes the answers
    // shorter.
    QCOMPARE(m_emulator.requests().at(2).query, u"page_size=100"_s);
    QCOMPARE(requested.at(2 + itemRequests), u"/v1/pages/"_s + onboardingProject + u"/markdown"_s);
    QCOMPARE(requested.constLast(), u"/v1/users/me"_s);
}

void PageContentHelperTest::truncatedTextIsReported()
{
    const auto content = fetch(playbookID, PelmWorkspacePage(PelmWorkspacePage::operatingPlaybook));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    QCOMPARE(content->value().title, u"Operating Playbook"_s);
    QVERIFY(content->value().markdown.startsWith(u"# Operating Playbook"_s));
    // Truncation is no error: the read still succeeds with the text it got, and both the warning
    // and complete tell that some is missing.
    QCOMPARE(content->value().warnings,
             QStringList{u"Page text was truncated by Notion or the app limit."_s});
    QVERIFY(!content->value().complete);
}

void PageContentHelperTest::commandCenterIsRead()
{
    // The id is asked for without hyphens. The requests below carry it in that form, while the
    // result carries the hyphenated id.
    const auto content =
        fetch(QString(commandCenterID).remove(u'-'), PelmWorkspacePage(PelmWorkspacePage::commandCenter));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    const NotionPageContent &read = content->value();
    QCOMPARE(read.id, commandCenterID);
    // Notion's own title wins over the configured one, Command Center.
    QCOMPARE(read.title, u"Pelmora Command Center"_s);
    QVERIFY(read.markdown.contains(u"[Cutover Plan]"_s));
    QVERIFY(read.complete);
    QCOMPARE(read.properties.size(), 1);
    QCOMPARE(read.properties.constFirst().type, u"title"_s);
    QCOMPARE(paths(m_emulator.requests()),
             (QStringList{u"/v1/users/me"_s, u"/v1/pages/"_s + QString(commandCenterID).remove(u'-'),
                          u"/v1/pages/"_s + QString(commandCenterID).remove(u'-') + u"/markdown"_s,
                          u"/v1/users/me"_s}));
}

PELM_TEST_CLASS(PageContentHelperTest)
#include "PageContentHelperTest.moc"
