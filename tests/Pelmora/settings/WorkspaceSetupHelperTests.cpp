/*
 * Drives the connection sheet the way a user does, by button clicks, while its loads run in a real
 * helper process that talks to a local Notion emulator. The checks read both ends: the sheet's
 * texts and pickers, and the requests the emulator received. The emulator starts once for the
 * class and is reset before each test, which also sets the process-wide brand and the accepted
 * token again. A sheet is built only after the model and its services are set up, and loads run in
 * the background, so results are awaited with a 60 second limit.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/settings/SourcePicker.h"
#include "SetupSheetFixture.h"
#include "support/EmulatedNotion.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using namespace PelmTest::SetupSheet;

namespace {

// The token that init() gives the emulator. Its "secret_" prefix matters too: the
// refused-credential test searches error texts for it to show that no token is repeated there.
const QString teamToken = u"secret_team_integration"_s;
const QString helperNeedsToken =
    u"This Notion helper reads the workspace only with an integration token; its "
    u"sign-in alone is not enough. Paste a token in Workspace connection."_s;

} // namespace

// The connection sheet's roads through the real ntn helper against the Notion emulator, which
// accepts only the workspace integration's token: the helper's own sign-in no longer works there.
class WorkspaceSetupHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The folder has to exist before the user folders are moved into it, and both come before
        // the emulator starts.
        QVERIFY(m_folder.isValid());
        PelmTest::keepUserFoldersIn(m_folder);
        QString error;
        QVERIFY2(m_notion.start(&error), qPrintable(error));
    }

    void init()
    {
        QSettings().clear();
        QString error;
        QVERIFY2(m_notion.reset(&error), qPrintable(error));
        // The seeded brand names four collections, the same four whose pickers and saved sources
        // are checked later. Its features are replaced with the defaults.
        BrandConfig brand = SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s});
        brand.features = BrandFeatures();
        Brand::use(brand);
        // The account signed in here is the one the first test reads back through isWorkspaceBot()
        // after the model has reconnected.
        m_notion.emulator().signIn(u"workspaceBot"_s);
        m_notion.emulator().setToken(teamToken);
    }

    // The brand is shared by the whole process, so it is put back for whichever test class runs
    // next.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void aSavedTokenLoadsMapsAndSavesTheWorkspace()
    {
        Fixture fixture;
        // The model gets the system connector, but with the fixture's secret store. The sheet
        // saves the token into that same store, so the model's reconnect can find it there.
        ConnectionManager::Connector connector = ConnectionManager::systemConnector();
        connector.secrets = SecureStore(fixture.secrets);
        fixture.model->connection().setConnector(std::move(connector));
        WorkspaceSetupView::Services services = fixture.services();
        // Swaps the fixture's service factory for the system one, so the sheet's own loads go
        // through the helper. The other services stay the fixture's.
        services.makeService = WorkspaceSetupView::systemServices().makeService;
        WorkspaceSetupView sheet(*fixture.model, std::move(services));
        QSignalSpy closed(&sheet, &WorkspaceSetupView::closeRequested);
        sheet.show();
        // With no saved token and no verified identity, opening the sheet must not start a load,
        // and the emulator must not have seen a request.
        QVERIFY(!sheet.loading());
        QVERIFY(m_notion.emulator().requests().isEmpty());

        // The trailing newline imitates a pasted token. The emulator accepts just the exact token,
        // so the load below succeeds only if the newline is dropped on the way.
        sheet.findChild<TokenField *>(u"notion-token"_s)->setText(teamToken + u"\n"_s);
        sheet.findChild<PelmButton *>(u"save-token"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.loading(), 60'000);

        QVERIFY2(!sheet.error(), qPrintable(sheet.error().value_or(QString())));
        // The whole request log is compared, so a retry or an extra read during the load would
        // fail here.
        QCOMPARE(m_notion.emulator().requestLines(), QStringList{u"POST /v1/search"_s});
        // Ten sources come back for four collections, so the pickers have to find the right ones
        // among others that fit none.
        QCOMPARE(sheet.status().value_or(QString()), u"Loaded 10 data sources."_s);
        for (const QString &collection : {u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s})
            QCOMPARE(sheet.findChild<SourcePicker *>(u"source-picker-"_s + collection)->value(),
                     SeededWorkspace::dataSource(collection));

        sheet.findChild<PelmButton *>(u"save-workspace"_s)->click();
        // Checked without waiting: the binding is written and the close requested within the click
        // itself.
        QCOMPARE(closed.size(), 1);
        const std::optional<WorkspaceBinding> saved = fixture.bindings().load();
        QVERIFY(saved);
        QCOMPARE(saved->collections.value(u"tasks"_s),
                 (BrandCollectionConfig{SeededWorkspace::dataSource(u"tasks"_s),
                                        u"3e000000-0000-4000-8000-000000000002"_s}));
        // The model reconnects with the stored token and reads the chosen sources.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.model->verifiedIdentity().has_value(), 60'000);
        // The identity is awaited first and the end of the sync second, because the collections
        // below are read once the sync is over.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->syncing(), 60'000);
        QVERIFY(fixture.model->verifiedIdentity()->isWorkspaceBot());
        QVERIFY(fixture.model->currentCollections().contains(PelmCollection::tasks));
    }

    void aCredentialTheWorkspaceRefusesFillsNothing_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("a wrong token") << u"secret_wrong"_s;
        // An empty token stands for the other road: the test then clicks the existing sign-in
        // button instead of filling the token field.
        QTest::newRow("the helper's own sign-in") << QString();
    }

    void aCredentialTheWorkspaceRefusesFillsNothing()
    {
        QFETCH(QString, token);
        Fixture fixture;
        WorkspaceSetupView::Services services = fixture.services();
        services.makeService = WorkspaceSetupView::systemServices().makeService;
        WorkspaceSetupView sheet(*fixture.model, std::move(services));
        sheet.show();
        if (token.isEmpty()) {
            sheet.findChild<PelmButton *>(u"use-existing-sign-in"_s)->click();
        } else {
            sheet.findChild<TokenField *>(u"notion-token"_s)->setText(token);
            sheet.findChild<PelmButton *>(u"save-token"_s)->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.loading(), 60'000);

        QVERIFY(sheet.error());
        QVERIFY(!sheet.error()->isEmpty());
        // The message may explain the refusal but must not quote the token that was typed.
        QVERIFY(!sheet.error()->contains(u"secret_"_s));
        QVERIFY(sheet.sources().isEmpty());
        QVERIFY(sheet.findChildren<SourcePicker *>().isEmpty());
        // One search: nothing retries (page reads of the earlier test's model may still arrive).
        QCOMPARE(m_notion.emulator().requestLines().count(u"POST /v1/search"_s), 1);
    }

    // After `ntn login` alone the published helper refuses every API call. The sheet's own load says
    // so, and once the model's identity check has shown it the sheet offers no sign-in and gives the
    // token field the keyboard; a saved token then loads through the same helper.
    void aHelperSignedInAloneLeadsToTheTokenField()
    {
        QString error;
        QVERIFY2(m_notion.signInWithoutToken(&error), qPrintable(error));
        Fixture fixture;
        // The model is replaced so that its refresh() below also meets the helper's refusal. This
        // has to happen before the sheet is built, since the sheet is given a reference to the
        // model.
        fixture.remakeModel(NotionService(std::nullopt));
        WorkspaceSetupView::Services services = fixture.services();
        services.makeService = WorkspaceSetupView::systemServices().makeService;
        WorkspaceSetupView sheet(*fixture.model, std::move(services));
        sheet.show();
        sheet.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus check below needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        auto *useExisting = sheet.findChild<PelmButton *>(u"use-existing-sign-in"_s);
        auto *tokenField = sheet.findChild<TokenField *>(u"notion-token"_s);
        QVERIFY(shown(sheet, u"sign-in-with-notion"_s));
        QVERIFY(!shown(sheet, u"token-needed"_s));

        // click() does not move the focus, so it is set by hand. The button is hidden later while
        // it was the last one focused, and the keyboard must then land in the token field.
        useExisting->setFocus();
        useExisting->click();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.loading(), 60'000);
        QCOMPARE(sheet.error(), helperNeedsToken);

        // The failed load changed the error text alone. It is the model's refresh that switches
        // the route to integrationToken and with it the controls shown.
        QVERIFY(awaitTask(finished(fixture.model->refresh())));
        QCOMPARE(fixture.model->signInRoute(), SignInRoute::integrationToken);
        QVERIFY(!shown(sheet, u"sign-in-with-notion"_s));
        QVERIFY(!shown(sheet, u"use-existing-sign-in"_s));
        QVERIFY(shown(sheet, u"token-needed"_s));
        QCOMPARE(text(sheet, u"token-needed"_s),
                 u"This Notion helper reads the workspace only with an integration token. Paste one above "
                 u"and save it."_s);
        QCOMPARE(QApplication::focusWidget(), tokenField);

        tokenField->setText(teamToken);
        sheet.findChild<PelmButton *>(u"save-token"_s)->click();
        // Saving a token changes the controls back at once, before the load has ended.
        QVERIFY(!shown(sheet, u"token-needed"_s));
        QVERIFY(shown(sheet, u"use-existing-sign-in"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.loading(), 60'000);
        QVERIFY2(!sheet.error(), qPrintable(sheet.error().value_or(QString())));
        QCOMPARE(sheet.status(), u"Loaded 10 data sources."_s);
    }

private:
    // Declared before the emulator and so destroyed after it: the user folders last as long as the
    // emulator does.
    QTemporaryDir m_folder;
    EmulatedNotion m_notion;
};

PELM_TEST_CLASS(WorkspaceSetupHelperTests)

#include "WorkspaceSetupHelperTests.moc"
