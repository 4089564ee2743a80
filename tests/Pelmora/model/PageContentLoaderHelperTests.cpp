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

} // namespace

// Page-content loading through the real ntn helper against the Notion emulator.
class PageContentLoaderHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pagesAreLoadedAndCachedForTheAccount();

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
    // The shared command centre and the three clients; the other enabled collections have no
    // source, so their reads fail without running the helper.
    BrandConfig brand = PelmTest::SeededWorkspace::brand({u"clients"_s});
    brand.features = BrandFeatures();
    brand.notion.workspacePages.clear();
    brand.notion.workspacePages.insert(u"commandCenter"_s, {commandCenterID, u"Command Center"_s});
    Brand::use(brand);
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

PELM_TEST_CLASS(PageContentLoaderHelperTests)

#include "PageContentLoaderHelperTests.moc"
