#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/EmulatedNotion.h"
#include "support/FakeNotionTransport.h"
#include "support/HelperRunLog.h"
#include "support/HelperService.h"
#include "support/MemorySecretBackend.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;

// The connection reload through the real ntn helper against the Notion emulator, which accepts
// only the workspace integration's token: the helper's own sign-in no longer works there.
class ConnectionManagerHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reloadConnectionAdoptsTheStoredTokensIdentity_data();
    void reloadConnectionAdoptsTheStoredTokensIdentity();
    void aHelperSignedInAloneLeadsToTheToken();

private:
    QTemporaryDir m_folder;
    EmulatedNotion m_notion;
};

void ConnectionManagerHelperTests::initTestCase()
{
    QVERIFY(m_folder.isValid());
    PelmTest::keepUserFoldersIn(m_folder);
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void ConnectionManagerHelperTests::init()
{
    QSettings().clear();
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    BrandConfig brand = PelmTest::SeededWorkspace::brand({u"projects"_s, u"tasks"_s});
    Brand::use(brand);
    m_notion.emulator().signIn(u"workspaceBot"_s);
    m_notion.emulator().setToken(u"secret_team_integration"_s);
}

void ConnectionManagerHelperTests::cleanup()
{
    if (QTest::currentTestFailed())
        printRequests(m_notion.emulator());
    Brand::use(BrandConfig::pelm());
}

void ConnectionManagerHelperTests::reloadConnectionAdoptsTheStoredTokensIdentity_data()
{
    QTest::addColumn<bool>("tokenStored");

    QTest::newRow("token stored") << true;
    QTest::newRow("no token") << false;
}

void ConnectionManagerHelperTests::reloadConnectionAdoptsTheStoredTokensIdentity()
{
    QFETCH(bool, tokenStored);
    const auto secrets = std::make_shared<MemorySecretBackend>();
    if (tokenStored)
        QVERIFY(AppSecrets::saveNotionToken(SecureStore(secrets), u"secret_team_integration"_s));
    // Before the reload the model talks to a fake that knows nobody.
    WorkspaceModel model(NotionService(std::make_shared<const FakeNotionTransport>(), false),
                         m_folder.filePath(u"cache"_s), {});
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    connector.secrets = SecureStore(secrets);
    model.connection().setConnector(std::move(connector));

    model.connection().reloadConnection();

    QVERIFY(model.syncing());
    // The reload's service is the application's own, with its limits: the identity, the two
    // collections' queries and the members, one after another at worst.
    QTRY_VERIFY_WITH_TIMEOUT(!model.syncing(), HelperService::applicationWorstCaseMilliseconds(4));
    QCOMPARE(model.verifiedIdentity().has_value(), tokenStored);
    if (tokenStored) {
        QVERIFY(model.verifiedIdentity()->isWorkspaceBot());
        QCOMPARE(model.scope(), WorkspaceScope::team);
        QVERIFY(model.currentCollections().contains(PelmCollection::tasks));
    }
}

// After `ntn login` alone the published helper refuses every API call: the model says that only a
// token helps, as a typed route the views follow, until a token reaches the workspace.
void ConnectionManagerHelperTests::aHelperSignedInAloneLeadsToTheToken()
{
    QString error;
    QVERIFY2(m_notion.signInWithoutToken(&error), qPrintable(error));
    const auto secrets = std::make_shared<MemorySecretBackend>();
    WorkspaceModel model(NotionService(std::nullopt), m_folder.filePath(u"cache"_s), {});
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    connector.secrets = SecureStore(secrets);
    model.connection().setConnector(std::move(connector));
    QSignalSpy changes(&model, &WorkspaceModel::changed);
    QCOMPARE(model.signInRoute(), SignInRoute::browser);

    QVERIFY(awaitTask(finished(model.refresh()), HelperService::applicationWorstCaseMilliseconds(1)));

    QCOMPARE(model.signInRoute(), SignInRoute::integrationToken);
    QVERIFY(changes.contains(QVariantList{QVariant::fromValue(WorkspaceModel::Field::signInRoute)}));
    QCOMPARE(model.connectionMessage(),
             u"This Notion helper reads the workspace only with an integration token; its sign-in alone is "
             u"not enough. Paste a token in Workspace connection."_s);
    QVERIFY(!model.verifiedIdentity());

    // A token of the application's own reaches the workspace through the same helper.
    QVERIFY(AppSecrets::saveNotionToken(SecureStore(secrets), u"secret_team_integration"_s));
    model.connection().reloadConnection();
    while (model.syncing())
        QVERIFY(changes.wait(HelperService::applicationWorstCaseMilliseconds(4)));
    QCOMPARE(model.signInRoute(), SignInRoute::browser);
    QVERIFY(model.verifiedIdentity());
    QVERIFY(model.verifiedIdentity()->isWorkspaceBot());
}

PELM_TEST_CLASS(ConnectionManagerHelperTests)

#include "ConnectionManagerHelperTests.moc"
