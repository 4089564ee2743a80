/*
 * Builds the first-run guide over a model backed by a fake Notion transport, and checks the step
 * readiness, label texts and buttons it shows for a given stored state. init() makes a new folder,
 * transport and model for each test function and data row, so each test first puts settings, a
 * binding file, an identity or secrets in place and only then creates the sheet. The last two
 * window tests drive the guide through WorkspaceView instead, where other sheets open over it and
 * it comes back with fresh readings.
 */
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/Settings.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/onboarding/OnboardingStep.h"
#include "Pelmora/onboarding/OnboardingView.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "support/FakeNotionTransport.h"
#include "support/MemorySecretBackend.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QJsonDocument>
#include <QMap>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Gives every collection the same pair of ids and a fixed save time, so two bindings built here
// differ only in which collections they hold.
WorkspaceBinding bindingOf(const QStringList &collections)
{
    WorkspaceBinding binding;
    for (const QString &collection : collections)
        binding.collections.insert(collection, {u"2d000000-0000-4000-8000-000000000001"_s,
                                                u"3e000000-0000-4000-8000-000000000001"_s});
    binding.savedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    return binding;
}

// The order matters: first(3) in the data below leaves out people and keeps projects, tasks and
// clients.
const QStringList requiredFour{u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s};

// Relies on the guide's object names: for "onboarding-ai" the button has that plain name, the
// label adds "-detail" and the step widget adds "-step". The label must exist, because the result
// of findChild is used directly.
QString detail(const QWidget &sheet, const QString &step)
{
    return sheet.findChild<PelmLabel *>(step + u"-detail"_s)->text();
}

// Returns null when the sheet has no button of that name. The sheet keeps ownership, so the
// pointer is good only as long as the sheet lives.
PelmButton *button(const QWidget &sheet, const QString &name)
{
    return sheet.findChild<PelmButton *>(name);
}

// The guide takes a callback that yields the display name of the ready provider; an empty optional
// stands for no provider being ready.
OnboardingView::AIReadiness noProvider()
{
    return [] { return std::optional<QString>(); };
}

// A provider's API key by the provider's id, as the secure store keeps it.
using StoredKeys = QMap<QString, QByteArray>;

} // namespace

// The first-run guide's readiness, texts and way out, alone and in the window.
class OnboardingTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the first init(), so the user folders are handed to m_home
    // before any settings are cleared or written.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        PelmTest::keepUserFoldersIn(m_home);
    }

    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the files, identity or transport state of the one before.
    void init()
    {
        // Tests here store the completed flag and the AI configuration. Left in place, they would
        // change the starting point of the next test.
        QSettings().clear();
        Brand::use(BrandConfig::pelm());
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_transport = std::make_shared<PelmTest::FakeNotionTransport>();
        // The model's service is built on the same transport object that the test keeps, so a
        // later call on m_transport changes what this model meets.
        m_model = std::make_unique<WorkspaceModel>(NotionService(m_transport, false),
                                                   m_folder->filePath(u"cache"_s), QStringList());
    }

    // Across the rows the step is ready when there is an identity or a usable binding and the
    // helper does not need a token. The token need wins over a usable binding, as the last row
    // shows. No row combines an identity with that need.
    void notionStepFollowsTheIdentityOrAUsableBinding_data()
    {
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QByteArray>("bindingFile");
        QTest::addColumn<bool>("helperNeedsToken");
        QTest::addColumn<bool>("ready");

        const QByteArray usable = QJsonDocument(bindingOf(requiredFour).toJson()).toJson();
        QTest::newRow("nothing") << false << QByteArray() << false << false;
        QTest::newRow("a verified identity, no binding") << true << QByteArray() << false << true;
        QTest::newRow("a usable binding") << false << usable << false << true;
        QTest::newRow("a binding without people")
            << false << QJsonDocument(bindingOf(requiredFour.first(3)).toJson()).toJson() << false << false;
        // Only the version is overwritten. All four collections are still there, so the version
        // alone makes this binding unusable.
        QJsonObject newer = bindingOf(requiredFour).toJson();
        newer.insert(u"schemaVersion"_s, 2);
        QTest::newRow("a binding of schema version 2")
            << false << QJsonDocument(newer).toJson() << false << false;
        QTest::newRow("a helper that needs a token") << false << QByteArray() << true << false;
        QTest::newRow("a usable binding the helper cannot read without a token")
            << false << usable << true << false;
    }

    void notionStepFollowsTheIdentityOrAUsableBinding()
    {
        QFETCH(bool, identity);
        QFETCH(QByteArray, bindingFile);
        QFETCH(bool, helperNeedsToken);
        QFETCH(bool, ready);
        const WorkspaceBindingStore bindings(m_folder->filePath(u"support"_s));
        // An empty column means that no file is written at all, which is not the same as an empty
        // binding file.
        if (!bindingFile.isEmpty()) {
            // QSaveFile does not create folders, so open() would fail without this.
            QVERIFY(QDir().mkpath(bindings.directory()));
            QSaveFile file(bindings.fileURL());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bindingFile);
            // QSaveFile writes to a temporary file first; the binding appears under its real name
            // only after commit().
            QVERIFY(file.commit());
        }
        if (identity)
            m_model->setIdentityForTests(
                NotionIdentity::fromID(u"1c000000-0000-4000-8000-000000000001", u"Alex"_s));
        if (helperNeedsToken) {
            // The sheet is given the model and not the transport, so the refresh has to finish
            // before the sheet is built for the token need to be known to it.
            m_transport->requireIntegrationToken();
            QVERIFY(PelmTest::awaitTask(PelmTest::finished(m_model->refresh())));
        }

        // Built after the binding, identity and refresh are in place, since the checks below look
        // at the sheet just as it was constructed.
        OnboardingView sheet(*m_model, bindings, noProvider());
        QCOMPARE(sheet.notionReady(), ready);
        QCOMPARE(sheet.findChild<OnboardingStep *>(u"onboarding-notion-step"_s)->ready(), ready);
        if (ready)
            QCOMPARE(detail(sheet, u"onboarding-notion"_s),
                     u"Workspace connected. You can change databases later."_s);
        else if (helperNeedsToken)
            QCOMPARE(
                detail(sheet, u"onboarding-notion"_s),
                u"This Notion helper reads the workspace only with an integration token; its sign-in alone "
                u"is not enough. Paste a token in Workspace connection."_s);
        else
            QCOMPARE(detail(sheet, u"onboarding-notion"_s),
                     u"Sign in with your own account, or use an integration token."_s);
        // This label follows the token need and not readiness: a connected workspace and one with
        // nothing set up both offer "Choose workspace".
        QCOMPARE(button(sheet, u"onboarding-notion"_s)->text(),
                 helperNeedsToken ? u"Add integration token"_s : u"Choose workspace"_s);
        QCOMPARE(button(sheet, u"onboarding-done"_s)->text(),
                 ready ? u"Open workspace"_s : u"I'll do this later"_s);
    }

    // The callbacks are stubs here, so only the guide's use of the answer is tested; the next test
    // covers where the answer comes from. Neither sheet has an identity or a binding file, so
    // Notion stays unready in both.
    void aiStepNamesTheReadyProviderOrAsksForAKey()
    {
        OnboardingView ready(*m_model, WorkspaceBindingStore(m_folder->path()),
                             [] { return std::optional<QString>(u"Ollama (local)"_s); });
        QVERIFY(ready.findChild<OnboardingStep *>(u"onboarding-ai-step"_s)->ready());
        QCOMPARE(detail(ready, u"onboarding-ai"_s), u"Ollama (local) is ready."_s);
        QCOMPARE(button(ready, u"onboarding-ai"_s)->text(), u"Change model"_s);
        // The footer follows Notion alone.
        QCOMPARE(button(ready, u"onboarding-done"_s)->text(), u"I'll do this later"_s);

        OnboardingView waiting(*m_model, WorkspaceBindingStore(m_folder->path()), noProvider());
        QVERIFY(!waiting.findChild<OnboardingStep *>(u"onboarding-ai-step"_s)->ready());
        QCOMPARE(detail(waiting, u"onboarding-ai"_s),
                 u"DeepSeek V4.1 Flash is selected. Add a key to start asking questions."_s);
        QCOMPARE(button(waiting, u"onboarding-ai"_s)->text(), u"Add DeepSeek key"_s);
    }

    // An empty configuration column means nothing is stored, and an empty readyProvider means the
    // step must wait for a key.
    void aiStepReadsTheStoredProviderAndItsKey_data()
    {
        QTest::addColumn<QByteArray>("configuration");
        QTest::addColumn<StoredKeys>("keys");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<std::optional<QString>>("readyProvider");

        // The arguments after the provider are the same for each configuration, so the rows differ
        // by provider and keys alone.
        const auto configured = [](AIProvider provider) {
            return AIConfiguration::make(provider, std::nullopt, std::nullopt, 2500).toJson();
        };
        const StoredKeys deepSeekKey{{u"deepseek"_s, "sk-deep"}};
        QTest::newRow("nothing stored, no key")
            << QByteArray() << StoredKeys() << false << std::optional<QString>();
        QTest::newRow("nothing stored: the DeepSeek key counts")
            << QByteArray() << deepSeekKey << false << std::optional<QString>(u"DeepSeek V4.1 Flash"_s);
        QTest::newRow("an unreadable configuration falls back to DeepSeek")
            << QByteArray("{not json") << deepSeekKey << false
            << std::optional<QString>(u"DeepSeek V4.1 Flash"_s);
        QTest::newRow("Ollama needs no key") << configured(AIProvider::ollama) << StoredKeys() << false
                                             << std::optional<QString>(u"Ollama (local)"_s);
        // A key counts only for the provider it is stored under, so DeepSeek's key does not make
        // OpenAI ready.
        QTest::newRow("OpenAI with only DeepSeek's key")
            << configured(AIProvider::openAI) << deepSeekKey << false << std::optional<QString>();
        QTest::newRow("Anthropic with its key")
            << configured(AIProvider::anthropic) << StoredKeys{{u"anthropic"_s, "sk-ant"}} << false
            << std::optional<QString>(u"Anthropic"_s);
        // The entry exists but holds zero bytes, which counts the same as having no key.
        QTest::newRow("OpenAI-compatible with an empty key")
            << configured(AIProvider::compatible) << StoredKeys{{u"compatible"_s, QByteArray()}} << false
            << std::optional<QString>();
        // Same stored data as the second row, which is ready, so the failed read alone turns this
        // one to waiting.
        QTest::newRow("a key that cannot be read")
            << QByteArray() << deepSeekKey << true << std::optional<QString>();
    }

    void aiStepReadsTheStoredProviderAndItsKey()
    {
        QFETCH(QByteArray, configuration);
        QFETCH(StoredKeys, keys);
        QFETCH(bool, unreadable);
        QFETCH(std::optional<QString>, readyProvider);
        // Skipped for an empty column so that the setting is absent, instead of present with empty
        // bytes.
        if (!configuration.isEmpty())
            QSettings().setValue(u"workspace.ai.configuration"_s, configuration);
        auto secrets = std::make_shared<PelmTest::MemorySecretBackend>();
        // Entries are found by the service and the provider's id together, for example the AI
        // service with "deepseek".
        for (auto key = keys.cbegin(); key != keys.cend(); ++key)
            secrets->items.insert({AppSecrets::aiService(), key.key()}, key.value());
        if (unreadable)
            secrets->nextReadFailure = SecureStoreError::keychain(7, u"Cannot autolaunch D-Bus"_s);

        // Uses the real readiness callback over the in-memory secrets. The configuration, the keys
        // and the planned read failure must be in place by now, as the sheet's texts are checked
        // right after construction.
        OnboardingView sheet(*m_model, WorkspaceBindingStore(m_folder->path()),
                             OnboardingView::storedAIReadiness(SecureStore(secrets)));
        QCOMPARE(sheet.findChild<OnboardingStep *>(u"onboarding-ai-step"_s)->ready(),
                 readyProvider.has_value());
        QCOMPARE(detail(sheet, u"onboarding-ai"_s),
                 readyProvider ? *readyProvider + u" is ready."_s
                               : u"DeepSeek V4.1 Flash is selected. Add a key to start asking questions."_s);
        QCOMPARE(button(sheet, u"onboarding-ai"_s)->text(),
                 readyProvider ? u"Change model"_s : u"Add DeepSeek key"_s);
    }

    void bothWaysOutCompleteTheGuide_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("skip") << u"onboarding-skip"_s;
        QTest::newRow("do it later") << u"onboarding-done"_s;
    }

    void bothWaysOutCompleteTheGuide()
    {
        QFETCH(QString, way);
        OnboardingView sheet(*m_model, WorkspaceBindingStore(m_folder->path()), noProvider());
        // The spy records only signals sent after it is made, so it has to come before the click.
        QSignalSpy closed(&sheet, &OnboardingView::closeRequested);
        // Checks that the flag starts out false; otherwise the final check could pass without the
        // click having done anything.
        QCOMPARE(Settings().value(SettingKey::onboardingCompleted).toBool(), false);
        button(sheet, way)->click();
        QCOMPARE(closed.size(), 1);
        // Read back through the literal key instead of SettingKey, which also pins the name under
        // which the flag is stored.
        QCOMPARE(QSettings().value(u"onboarding.completed"_s).toBool(), true);
    }

    // Walks one guide through both detours and out again. Each detour changes stored or model
    // state while the other sheet is up, then closes that sheet and expects the guide to show the
    // new state.
    void stepsOpenTheirSheetsOverTheGuideAndItReadsAgainAfter()
    {
        WorkspaceNavigation navigation;
        WorkspaceView view(*m_model, navigation, false, ColorScheme::light);
        view.setShowing(WorkspaceView::Sheet::onboarding, true);
        QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::onboarding);

        // The sheet is fetched from the host at each use, because the one on show changes with
        // every step of this test.
        button(*view.sheetHost()->sheet(), u"onboarding-ai"_s)->click();
        QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::aiSettings);
        // A provider chosen in the AI settings is ready when the guide is back (Ollama needs no key).
        AIConfiguration::make(AIProvider::ollama, std::nullopt, std::nullopt, 2500).save();
        // The save has to come before this close, because the guide takes its new reading when it
        // returns.
        view.setShowing(WorkspaceView::Sheet::aiSettings, false);
        QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::onboarding);
        QCOMPARE(detail(*view.sheetHost()->sheet(), u"onboarding-ai"_s), u"Ollama (local) is ready."_s);

        button(*view.sheetHost()->sheet(), u"onboarding-notion"_s)->click();
        QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::workspaceSetup);
        // An identity verified meanwhile turns the step ready when the guide is back.
        m_model->setIdentityForTests(
            NotionIdentity::fromID(u"1c000000-0000-4000-8000-000000000001", u"Alex"_s));
        // Hiding the setup sheet uncovers the guide again instead of leaving the window without a
        // sheet.
        view.setShowing(WorkspaceView::Sheet::workspaceSetup, false);
        QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::onboarding);
        QCOMPARE(detail(*view.sheetHost()->sheet(), u"onboarding-notion"_s),
                 u"Workspace connected. You can change databases later."_s);
        QCOMPARE(button(*view.sheetHost()->sheet(), u"onboarding-done"_s)->text(), u"Open workspace"_s);

        button(*view.sheetHost()->sheet(), u"onboarding-done"_s)->click();
        // An empty optional means no sheet is left: finishing the guide does not bring back one of
        // the sheets opened earlier.
        QCOMPARE(view.shownSheet(), std::nullopt);
        QVERIFY(Settings().value(SettingKey::onboardingCompleted).toBool());
    }

    // A helper that needs a token: the step leads to the connection sheet, whose token field takes
    // the keyboard.
    void theTokenStepOpensTheSheetAtTheTokenField()
    {
        Settings().setValue(SettingKey::onboardingCompleted, true);
        // The need for a token must reach the model before the guide opens, hence the awaited
        // refresh.
        m_transport->requireIntegrationToken();
        QVERIFY(PelmTest::awaitTask(PelmTest::finished(m_model->refresh())));
        WorkspaceNavigation navigation;
        WorkspaceView view(*m_model, navigation, false, ColorScheme::light);
        // QApplication::focusWidget() returns null while none of the application's windows is
        // active, so the view has to be shown and active before focus can be compared.
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setShowing(WorkspaceView::Sheet::onboarding, true);

        button(*view.sheetHost()->sheet(), u"onboarding-notion"_s)->click();

        QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::workspaceSetup);
        // Compares widget pointers, so it is this very token field that must hold the focus and
        // not merely some field in the sheet.
        QCOMPARE(QApplication::focusWidget(),
                 view.sheetHost()->sheet()->findChild<TokenField *>(u"notion-token"_s));
    }

private:
    // Lives as long as the whole test object, while m_folder is replaced for each test. Members
    // are destroyed in reverse order, so at the end the model goes before the folder that holds
    // its cache path.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<PelmTest::FakeNotionTransport> m_transport;
    std::unique_ptr<WorkspaceModel> m_model;
};

PELM_TEST_CLASS(OnboardingTests)

#include "OnboardingTests.moc"
