#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/NotionContentCache.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/EmulatedNotion.h"
#include "support/HelperRunLog.h"
#include "support/HelperService.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;

namespace {

// Ids of the emulator's seeded workspace.
using PelmTest::SeededWorkspace::alex;
using PelmTest::SeededWorkspace::commandCenterID;
const QString northstar = u"6b000003-0000-4000-8000-000000000001"_s;
const QString harbor = u"6b000003-0000-4000-8000-000000000002"_s;
const QString lumen = u"6b000003-0000-4000-8000-000000000003"_s;

// The paths the emulator was asked for, in order.
QStringList paths(const QList<NotionRequestRecord> &requests)
{
    QStringList all;
    for (const NotionRequestRecord &request : requests)
        all.append(request.path);
    return all;
}

// The shared command centre and the three clients; the other enabled collections have no source,
// so their reads fail without running the helper.
void useClientsAndCommandCenter()
{
    BrandConfig brand = PelmTest::SeededWorkspace::brand({u"clients"_s});
    brand.features = BrandFeatures();
    brand.notion.workspacePages.clear();
    brand.notion.workspacePages.insert(u"commandCenter"_s, {commandCenterID, u"Command Center"_s});
    Brand::use(brand);
}

} // namespace

// Page-content loading through the real ntn helper against the Notion emulator.
class PageContentLoaderHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pagesAreLoadedAndCachedForTheAccount();
    void unchangedPagesAreNotReadAgain();

private:
    QTemporaryDir m_home;
    EmulatedNotion m_notion;
    std::shared_ptr<HelperRunLog> m_runs = std::make_shared<HelperRunLog>();
};

void PageContentLoaderHelperTests::initTestCase()
{
    QVERIFY(m_home.isValid());
    PelmTest::keepUserFoldersIn(m_home);
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void PageContentLoaderHelperTests::cleanup()
{
    if (QTest::currentTestFailed())
        m_runs->print(m_notion.emulator());
    m_runs->clear();
    Brand::use(BrandConfig::pelm());
}

void PageContentLoaderHelperTests::pagesAreLoadedAndCachedForTheAccount()
{
    QVERIFY(m_notion.emulator().signIn(u"person"_s));
    useClientsAndCommandCenter();
    QSettings().clear();

    const QTemporaryDir cacheRoot;
    QVERIFY(cacheRoot.isValid());
    WorkspaceModel model(HelperService::make(std::nullopt, m_runs), cacheRoot.path(), {});
    // The identity, the clients' query and the members, one after another at worst.
    QVERIFY(awaitTask(finished(model.refresh()), HelperService::worstCaseMilliseconds(3)));
    QCOMPARE(model.verifiedIdentity(), NotionIdentity::fromID(alex, std::nullopt));
    QCOMPARE(model.content().contentTotal(), 4);
    // Each of the four pages: its properties and its text, one after another.
    QTRY_VERIFY_WITH_TIMEOUT(!model.content().contentLoading(), HelperService::worstCaseMilliseconds(8));

    QVERIFY2(model.content().contentErrors().isEmpty(),
             qPrintable(model.content().contentErrors().values().join(u'\n')));
    QCOMPARE(model.content().contentCompleted(), 4);
    QCOMPARE(model.content().currentContentIDs(), (QSet<QString>{commandCenterID, northstar, harbor, lumen}));
    QVERIFY(model.content().contentIsCurrent(commandCenterID));
    QVERIFY(model.content().content(commandCenterID));
    QCOMPARE(model.content().content(northstar)->title, u"Northstar Studio"_s);

    const QHash<QString, NotionPageContent> cached =
        NotionContentCache(cacheRoot.path())
            .load({commandCenterID, northstar, harbor, lumen}, *NotionIdentity::fromID(alex, std::nullopt));
    QCOMPARE(cached.size(), 4);
    QCOMPARE(cached.value(northstar), model.content().contentByID().value(northstar));
    QCOMPARE(cached.value(commandCenterID), *model.content().content(commandCenterID));
}

// The real helper lists a page's edit time the same way in the collection read and in the page
// read, so a second refresh with nothing edited reads only the shared page; the helper counts its
// runs, so one check stands between two pages.
void PageContentLoaderHelperTests::unchangedPagesAreNotReadAgain()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    QVERIFY(m_notion.emulator().signIn(u"person"_s));
    useClientsAndCommandCenter();
    QSettings().clear();
    const QTemporaryDir cacheRoot;
    QVERIFY(cacheRoot.isValid());
    WorkspaceModel model(HelperService::make(std::nullopt, m_runs), cacheRoot.path(), {});
    const QString commandCenterText = u"/v1/pages/"_s + commandCenterID + u"/markdown"_s;

    // First refresh: every page, one check before the first and one after each.
    QVERIFY(awaitTask(finished(model.refresh()), HelperService::worstCaseMilliseconds(3)));
    QTRY_VERIFY_WITH_TIMEOUT(!model.content().contentLoading(), HelperService::worstCaseMilliseconds(13));
    QCOMPARE(model.content().contentCompleted(), 4);
    QStringList asked = paths(m_notion.emulator().requests());
    const qsizetype firstRun = asked.indexOf(u"/v1/pages/"_s + commandCenterID) - 1;
    QCOMPARE(asked.size() - firstRun, 1 + 3 * 4);
    QCOMPARE(asked.mid(firstRun).count(u"/v1/users/me"_s), 1 + 4);

    // Second refresh, nothing edited: only the shared page is read.
    m_notion.emulator().clearRequests();
    QVERIFY(awaitTask(finished(model.refresh()), HelperService::worstCaseMilliseconds(3)));
    QTRY_VERIFY_WITH_TIMEOUT(!model.content().contentLoading(), HelperService::worstCaseMilliseconds(4));
    asked = paths(m_notion.emulator().requests());
    for (const QString &client : {northstar, harbor, lumen})
        QVERIFY2(!asked.contains(u"/v1/pages/"_s + client), qPrintable(asked.join(u' ')));
    QCOMPARE(asked.count(commandCenterText), 1);
    QCOMPARE(model.content().contentCompleted(), 4);
    QCOMPARE(model.content().currentContentIDs(), (QSet<QString>{commandCenterID, northstar, harbor, lumen}));
    QVERIFY(model.content().contentErrors().isEmpty());
    QCOMPARE(model.content().content(northstar)->title, u"Northstar Studio"_s);
}

PELM_TEST_CLASS(PageContentLoaderHelperTests)

#include "PageContentLoaderHelperTests.moc"
