/*
 * Builds the Settings page, its cards or the whole window over a fixture model, changes one piece
 * of state, and reads back texts, dot tones, button states and sheet requests. The text rules are
 * also called directly, with tables of input and expected wording. Brand, QSettings and the
 * environment are shared by the whole process, so they are reset around each test, and a test that
 * needs other features changes the brand before it builds the widget. Clicks are followed along
 * the signal a card emits, or as far as the sheet the window then shows.
 */
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/StatusDot.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/pages/ConnectionCard.h"
#include "Pelmora/settings/SettingsPage.h"
#include "Pelmora/settings/SettingsTexts.h"
#include "Pelmora/settings/SourceHealthCard.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "SetupSheetFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QFile>
#include <QJsonValue>
#include <QLayout>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest::SetupSheet;

namespace {

// The first false is a known, writable location, which differs from an empty optional (location
// unknown); the second says that updates are not configured. Together they select the development
// build text.
const SettingsTexts::AppSituation writableDevelopmentBuild{false, false, QJsonValue(u"2.3.1"_s)};

// A provider's API key by the provider's id, as the secure store keeps it.
using StoredKeys = QMap<QString, QByteArray>;

} // namespace

// The Settings area's cards and the texts they follow, one state at a time.
class SettingsPageTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before all tests, init() before each test and cleanup() after each
    // one, even a failed one, so a changed brand does not leak into the next test.
    void initTestCase();
    void init();
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two must be renamed together.
    void updateTextTakesTheFirstRuleThatHolds_data();
    void updateTextTakesTheFirstRuleThatHolds();
    void versionLineNeedsAStringVersion_data();
    void versionLineNeedsAStringVersion();
    void identityLineAndScopeFollowTheModel();
    void connectionCardFollowsIdentityAndSignIn();
    void connectionCardButtonsAskForTheirSheets();
    void connectionCardLeadsToTheTokenWhenTheHelperNeedsOne();
    void assistantCardFollowsTheStoredProviderAndKey_data();
    void assistantCardFollowsTheStoredProviderAndKey();
    void sourceHealthListsEveryEnabledCollection();
    void themePickerSetsTheAppearance();
    void downloadsLinkFormsAndPassesTheLinkRule_data();
    void downloadsLinkFormsAndPassesTheLinkRule();
    void theWindowOpensTheSheetsTheCardsAskFor();
    void theTokenButtonOpensTheSheetAtTheTokenField();

private:
    // The directory is deleted with this object, so as a member it outlasts every test that writes
    // below it.
    QTemporaryDir m_home;
};

void SettingsPageTests::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The user folders are moved before init() first clears the settings and before any fixture
    // exists.
    PelmTest::keepUserFoldersIn(m_home);
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void SettingsPageTests::init()
{
    // Drops what an earlier test stored, such as the appearance or the onboarding flag, so the
    // order of the tests does not matter.
    QSettings().clear();
    BrandConfig brand = BrandConfig::pelm();
    // Default feature flags give a known starting point: the tests below count on four configured
    // collections and add to them by switching single features on.
    brand.features = BrandFeatures();
    Brand::use(brand);
}

// The rules rank as preview, unknown location, read-only, configured updates, development build.
// Rows that satisfy two rules at once pin down which one wins.
void SettingsPageTests::updateTextTakesTheFirstRuleThatHolds_data()
{
    QTest::addColumn<bool>("demo");
    // Three states: true is read-only, false is writable, and empty means that the location could
    // not be determined.
    QTest::addColumn<std::optional<bool>>("readOnly");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("expected");

    const QString preview =
        u"Preview mode · updates are disabled. Open your installed app to check for updates."_s;
    const QString unknown =
        u"The app location could not be checked. Updates are unavailable; open your installed copy and try again."_s;
    const QString readOnlyText =
        u"This copy is running from a read-only location. Open your installed copy to check for updates."_s;
    QTest::newRow("preview wins over a read-only location")
        << true << std::optional<bool>(true) << false << preview;
    QTest::newRow("preview wins over an unknown location")
        << true << std::optional<bool>() << true << preview;
    // Updates are configured here, yet the unknown location decides the text; treating the empty
    // optional as false would wrongly offer the update.
    QTest::newRow("an unknown location before read-only")
        << false << std::optional<bool>() << true << unknown;
    QTest::newRow("read-only even with updates configured")
        << false << std::optional<bool>(true) << true << readOnlyText;
    // "Acme Desk" comes from the argument the test passes to updateText, not from the current
    // brand.
    QTest::newRow("configured updates")
        << false << std::optional<bool>(false) << true
        << u"Choose Acme Desk → Check for Updates to install the latest signed release."_s;
    QTest::newRow("development build") << false << std::optional<bool>(false) << false
                                       << u"Development build · distribution updates are not configured."_s;
}

void SettingsPageTests::updateTextTakesTheFirstRuleThatHolds()
{
    QFETCH(bool, demo);
    QFETCH(std::optional<bool>, readOnly);
    QFETCH(bool, configured);
    QFETCH(QString, expected);
    // The version is left null because none of the expected update texts mentions it.
    const SettingsTexts::AppSituation situation{readOnly, configured, QJsonValue()};
    QCOMPARE(SettingsTexts::updateText(demo, situation, u"Acme Desk"_s), expected);
}

void SettingsPageTests::versionLineNeedsAStringVersion_data()
{
    QTest::addColumn<QJsonValue>("version");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << QJsonValue(u"2.3.1"_s) << u"Version 2.3.1"_s;
    // Undefined is what a QJsonObject returns for a key it does not have, so this row stands for
    // metadata without a version.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << u"Version 0.1.0"_s;
    // A number is not converted: 2.3 gives the fallback 0.1.0, not "Version 2.3".
    QTest::newRow("a number") << QJsonValue(2.3) << u"Version 0.1.0"_s;
}

void SettingsPageTests::versionLineNeedsAStringVersion()
{
    QFETCH(QJsonValue, version);
    QFETCH(QString, expected);
    QCOMPARE(SettingsTexts::versionLine(version), expected);
}

// The first page is built before any identity is set, so the later comparisons show that its line
// follows the model without being rebuilt.
void SettingsPageTests::identityLineAndScopeFollowTheModel()
{
    Fixture fixture;
    SettingsPage page(*fixture.model, writableDevelopmentBuild, SecureStore(fixture.secrets));
    QCOMPARE(text(page, u"identity-line"_s), u"Notion identity is not verified."_s);
    QVERIFY(text(page, u"identity-scope"_s)
                .startsWith(Brand::current().companyName + u" reads the 4 configured"_s));
    // child() returns null here, which means the note was never created, not merely hidden.
    QVERIFY(!child(page, u"identity-meetings-note"_s));
    QCOMPARE(text(page, u"app-version"_s), u"Version 2.3.1"_s);
    QCOMPARE(text(page, u"update-text"_s), u"Development build · distribution updates are not configured."_s);

    // The name is only whitespace and counts as missing, so the line falls back to "Notion member"
    // instead of showing a gap.
    fixture.model->setIdentityForTests(
        *NotionIdentity::fromID(u"1c000000-0000-4000-8000-000000000002", u"  \n"_s));
    QCOMPARE(text(page, u"identity-line"_s), u"Signed in as Notion member through Notion."_s);
    fixture.model->setIdentityForTests(person());
    QCOMPARE(text(page, u"identity-line"_s), u"Signed in as Alex through Notion."_s);

    // Two more features raise the count from 4 to 6. The brand is switched before the second page
    // is constructed, so that page is built with them on.
    BrandConfig brand = Brand::current();
    brand.features.meetings = true;
    brand.features.decisions = true;
    Brand::use(brand);
    SettingsPage withMeetings(*fixture.model, writableDevelopmentBuild, SecureStore(fixture.secrets));
    QVERIFY(text(withMeetings, u"identity-scope"_s).contains(u" reads the 6 configured"_s));
    QVERIFY(shown(withMeetings, u"identity-meetings-note"_s));
}

// Uses a real child process as the sign-in helper, so the card is observed before, during and
// after a sign-in.
void SettingsPageTests::connectionCardFollowsIdentityAndSignIn()
{
    Fixture fixture;
    // A helper whose sign-in never ends on its own: the card shows the running sign-in.
    const QString helper = fixture.folder.filePath(u"ntn"_s);
    QFile script(helper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // With exec the sleep replaces the shell, so the process that was started is the one that
    // sleeps and no separate child is left behind when it is ended.
    script.write("#!/bin/sh\nexec sleep 30\n");
    script.close();
    // The owner's execute bit is needed for the script to be started as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConnectionManager::Connector connector;
    connector.helperCandidates = {helper};
    connector.pollInterval = std::chrono::milliseconds(20);
    // At 1.5 seconds the limit ends the sign-in long before the script's 30 seconds are over.
    connector.timeLimit = std::chrono::milliseconds(1'500);
    // Does nothing, so the sign-in opens no browser during the test.
    connector.openURL = [](const QUrl &) {};
    fixture.model->connection().setConnector(std::move(connector));

    ConnectionCard card(*fixture.model);
    // The same dot is kept across the identity changes below, which shows that the card recolours
    // it in place, in both directions.
    auto *dot = child<StatusDot>(card, u"connection-status-dot"_s);
    QCOMPARE(dot->tone(), PelmColor::warn());
    fixture.model->setIdentityForTests(person());
    QCOMPARE(dot->tone(), PelmColor::ok());
    fixture.model->setIdentityForTests(std::nullopt);
    QCOMPARE(dot->tone(), PelmColor::warn());

    auto *connect = child<PelmButton>(card, u"connect-notion"_s);
    QCOMPARE(connect->text(), u"Connect Notion"_s);
    connect->click();
    QVERIFY(fixture.model->connection().connecting());
    QCOMPARE(connect->text(), u"Signing in…"_s);
    QVERIFY(!connect->isEnabled());
    // Only the connect button is blocked during a sign-in; the other ways forward stay usable.
    for (const QString &other : {u"choose-workspace"_s, u"setup-guide"_s, u"connection-details"_s})
        QVERIFY(child<PelmButton>(card, other)->isEnabled());
    QCOMPARE(text(card, u"connection-message"_s),
             u"Finish sign-in in your browser. This window will refresh when you finish."_s);

    // The wait of 10 seconds lies between the 1.5 second limit and the 30 second sleep, so it
    // passes only if the limit ends the sign-in, not the script.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->connection().connecting(), 10'000);
    QCOMPARE(connect->text(), u"Connect Notion"_s);
    QVERIFY(connect->isEnabled());
    // Lets a sync that is still running finish before the card and the fixture are destroyed.
    QTRY_VERIFY(!fixture.model->syncing());
}

void SettingsPageTests::connectionCardButtonsAskForTheirSheets()
{
    Fixture fixture;
    fixture.model->setArea(WorkspaceArea::settings);
    ConnectionCard card(*fixture.model);
    // The spy records each emission as a list of arguments, so at(0).at(0) below is the sheet
    // named by the first request.
    QSignalSpy asked(&card, &ConnectionCard::sheetRequested);

    child<PelmButton>(card, u"choose-workspace"_s)->click();
    child<PelmButton>(card, u"setup-guide"_s)->click();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).at(0).value<WorkspaceView::Sheet>(), WorkspaceView::Sheet::workspaceSetup);
    QCOMPARE(asked.at(1).at(0).value<WorkspaceView::Sheet>(), WorkspaceView::Sheet::onboarding);

    // Starts from a focus other than the expected one, so that the click's reset to WorkFocus::all
    // is visible. The area has to stay on settings meanwhile.
    fixture.model->setWorkFocus(WorkFocus::attention);
    child<PelmButton>(card, u"connection-details"_s)->click();
    QCOMPARE(fixture.model->area(), WorkspaceArea::settings);
    QCOMPARE(fixture.model->workFocus(), WorkFocus::all);
}

// A helper that opens its API only to a token: another sign-in cannot help, so the card offers the
// token instead.
void SettingsPageTests::connectionCardLeadsToTheTokenWhenTheHelperNeedsOne()
{
    Fixture fixture;
    fixture.modelTransport->requireIntegrationToken();
    ConnectionCard card(*fixture.model);
    QSignalSpy asked(&card, &ConnectionCard::sheetRequested);
    // Until a refresh has met the token requirement, the card still offers the ordinary sign-in.
    QVERIFY(shown(card, u"connect-notion"_s));
    QVERIFY(!shown(card, u"add-integration-token"_s));

    // The requirement becomes known to the model through this refresh, so it has to finish before
    // the card is read again.
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(fixture.model->refresh())));

    QCOMPARE(text(card, u"connection-message"_s),
             u"This Notion helper reads the workspace only with an integration token; its sign-in alone is "
             u"not enough. Paste a token in Workspace connection."_s);
    QVERIFY(!shown(card, u"connect-notion"_s));
    QVERIFY(shown(card, u"add-integration-token"_s));
    child<PelmButton>(card, u"add-integration-token"_s)->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).value<WorkspaceView::Sheet>(), WorkspaceView::Sheet::workspaceSetup);
    // The click only asks for the sheet: no sign-in starts and no URL is opened.
    QVERIFY(!fixture.model->connection().connecting());
    QVERIFY(fixture.opened.isEmpty());
}

// Each row gives a stored configuration, the stored keys and whether reading them fails, then the
// expected connection state and wording. Without a configuration the card falls back to DeepSeek.
void SettingsPageTests::assistantCardFollowsTheStoredProviderAndKey_data()
{
    QTest::addColumn<std::optional<AIConfiguration>>("configuration");
    QTest::addColumn<StoredKeys>("keys");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("description");

    // Leaving the model out selects the provider's default, as with llama3.2 for Ollama below.
    const auto configured = [](AIProvider provider, const std::optional<QString> &model = std::nullopt) {
        return std::optional<AIConfiguration>(AIConfiguration::make(provider, model, std::nullopt, 2500));
    };
    const QString deepSeekWaiting =
        u"Connect DeepSeek V4.1 Flash to ask questions across the workspace. Keys stay in your system keyring."_s;
    QTest::newRow("nothing stored: DeepSeek without its key")
        << std::optional<AIConfiguration>() << StoredKeys() << false << false << deepSeekWaiting;
    QTest::newRow("nothing stored: DeepSeek with its key")
        << std::optional<AIConfiguration>() << StoredKeys{{u"deepseek"_s, "sk-deep"}} << false << true
        << u"DeepSeek V4.1 Flash · deepseek-flash. Read-only tools over loaded workspace records."_s;
    QTest::newRow("OpenAI with its key and a model of the user's")
        << configured(AIProvider::openAI, u"gpt-custom"_s) << StoredKeys{{u"openai"_s, "sk-open"}} << false
        << true << u"OpenAI · gpt-custom. Read-only tools over loaded workspace records."_s;
    // A key counts only for its own provider: the DeepSeek key does not make Anthropic connected.
    QTest::newRow("Anthropic with only another provider's key")
        << configured(AIProvider::anthropic) << StoredKeys{{u"deepseek"_s, "sk-deep"}} << false << false
        << u"Connect Anthropic to ask questions across the workspace. Keys stay in your system keyring."_s;
    // An entry with no bytes is treated like no key at all.
    QTest::newRow("OpenAI-compatible with an empty key")
        << configured(AIProvider::compatible) << StoredKeys{{u"compatible"_s, QByteArray()}} << false << false
        << u"Connect OpenAI-compatible to ask questions across the workspace. Keys stay in your system keyring."_s;
    // The key is present, but the failed read leaves the card in the same waiting state as a
    // missing key.
    QTest::newRow("a key that cannot be read")
        << std::optional<AIConfiguration>() << StoredKeys{{u"deepseek"_s, "sk-deep"}} << true << false
        << deepSeekWaiting;
    QTest::newRow("Ollama with no key at all")
        << configured(AIProvider::ollama) << StoredKeys() << false << true
        << u"Ollama (local) · llama3.2. Read-only tools over loaded workspace records."_s;
    // A blank model is not the same as none given: the optional holds an empty string, so no
    // default steps in and the " · model" part is dropped.
    QTest::newRow("Ollama with a blank model")
        << configured(AIProvider::ollama, QString()) << StoredKeys() << false << true
        << u"Ollama (local). Read-only tools over loaded workspace records."_s;
}

void SettingsPageTests::assistantCardFollowsTheStoredProviderAndKey()
{
    QFETCH(std::optional<AIConfiguration>, configuration);
    QFETCH(StoredKeys, keys);
    QFETCH(bool, unreadable);
    QFETCH(bool, connected);
    QFETCH(QString, description);
    Fixture fixture;
    if (configuration)
        configuration->save();
    // The backend's items are keyed by service and provider id together, the pair under which the
    // card looks up its key.
    for (auto key = keys.cbegin(); key != keys.cend(); ++key)
        fixture.secrets->items.insert({AppSecrets::aiService(), key.key()}, key.value());
    // Set right before the page is built, so that it is the page's own read that fails.
    if (unreadable)
        fixture.secrets->nextReadFailure = SecureStoreError::keychain(7, u"Cannot autolaunch D-Bus"_s);

    SettingsPage page(*fixture.model, writableDevelopmentBuild, SecureStore(fixture.secrets));
    QSignalSpy asked(&page, &SettingsPage::sheetRequested);
    // The card sits right after the connection card.
    QCOMPARE(page.layout()->indexOf(child(page, u"assistant-card"_s)),
             page.layout()->indexOf(child(page, u"connection-card"_s)) + 1);
    QCOMPARE(child<StatusDot>(page, u"assistant-status-dot"_s)->tone(),
             connected ? PelmColor::ok() : PelmColor::warn());
    QCOMPARE(text(page, u"assistant-description"_s), description);
    auto *open = child<PelmButton>(page, u"open-ai-settings"_s);
    QCOMPARE(open->text(), connected ? u"Configure assistant"_s : u"Connect a model"_s);

    open->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).value<WorkspaceView::Sheet>(), WorkspaceView::Sheet::aiSettings);
}

// The rows keep a fixed order: the four basic collections first, then the enabled optional ones,
// whether or not a snapshot has arrived.
void SettingsPageTests::sourceHealthListsEveryEnabledCollection()
{
    Fixture fixture;
    BrandConfig brand = Brand::current();
    brand.features.meetings = true;
    brand.features.finance = true;
    Brand::use(brand);
    CollectionSnapshot tasks;
    tasks.collection = PelmCollection::tasks;
    tasks.updatedAt = QDateTime::currentDateTimeUtc();
    tasks.complete = true;
    fixture.model->setSnapshotsForTests({{PelmCollection::tasks, tasks}});

    SourceHealthCard card(*fixture.model);
    QList<PelmCollection> listed;
    for (const WorkspaceSourceStatus *row : card.rows())
        listed.append(row->collection());
    QCOMPARE(listed, (QList<PelmCollection>{PelmCollection::projects, PelmCollection::tasks,
                                            PelmCollection::clients, PelmCollection::people,
                                            PelmCollection::meetings, PelmCollection::finance}));
    // Every row has its hairline, the last one too.
    QCOMPARE(card.findChildren<HairlineRule *>().size(), listed.size());
    // Row 1 is tasks and has its snapshot; row 0 is projects, which is listed without one and
    // still shows its timestamp.
    QCOMPARE(card.rows().at(1)->snapshot(), tasks);
    QCOMPARE(card.rows().at(0)->snapshot(), std::nullopt);
    QVERIFY(card.rows().at(0)->showsTimestamp());

    // Counted before the second publish, so that any widget created by the update would change the
    // number.
    const qsizetype widgets = card.findChildren<QWidget *>().size();
    CollectionSnapshot projects = tasks;
    projects.collection = PelmCollection::projects;
    fixture.model->setSnapshotsForTests(
        {{PelmCollection::tasks, tasks}, {PelmCollection::projects, projects}});
    QCOMPARE(card.rows().at(0)->snapshot(), projects);
    // A publish hands the rows their snapshots; no widget is made for it.
    QCOMPARE(card.findChildren<QWidget *>().size(), widgets);
}

void SettingsPageTests::themePickerSetsTheAppearance()
{
    Fixture fixture;
    SettingsPage page(*fixture.model, writableDevelopmentBuild, SecureStore(fixture.secrets));
    auto *theme = child<PelmSegmented>(page, u"appearance-theme"_s);
    QCOMPARE(theme->options(), (QVariantList{u"System"_s, u"Light"_s, u"Dark"_s}));
    // Emits the control's signal directly, as a choice by the user would, which leaves out the
    // mouse handling. The choice must reach both the model and the stored settings.
    Q_EMIT theme->activated(u"Dark"_s);
    QCOMPARE(fixture.model->appearance(), u"Dark"_s);
    QCOMPARE(QSettings().value(u"appearance"_s).toString(), u"Dark"_s);
    // The opposite direction: a change made in the model moves the picker's selection.
    fixture.model->setAppearance(u"System"_s);
    QCOMPARE(theme->selection().toString(), u"System"_s);
}

// Showing and opening are separate decisions, so there are three outcomes: no button, a button
// that opens nothing, and one that opens its address.
void SettingsPageTests::downloadsLinkFormsAndPassesTheLinkRule_data()
{
    QTest::addColumn<std::optional<QString>>("address");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("opens");

    QTest::newRow("none") << std::optional<QString>() << false << false;
    // The space in the host and the broken percent escape make this unusable as a URL, so no
    // button is made for it.
    QTest::newRow("not a URL") << std::optional<QString>(u"https://exa mple.com/%zz"_s) << false << false;
    QTest::newRow("http is shown but opens nothing")
        << std::optional<QString>(u"http://example.com/releases"_s) << true << false;
    QTest::newRow("https") << std::optional<QString>(u"https://example.com/releases"_s) << true << true;
}

void SettingsPageTests::downloadsLinkFormsAndPassesTheLinkRule()
{
    QFETCH(std::optional<QString>, address);
    QFETCH(bool, shown);
    QFETCH(bool, opens);
    BrandConfig brand = Brand::current();
    // Set before the page is built, since the row's address decides whether the button exists.
    brand.links.downloadsURL = address;
    Brand::use(brand);
    Fixture fixture;
    SettingsPage page(*fixture.model, writableDevelopmentBuild, SecureStore(fixture.secrets));

    auto *link = child<PelmButton>(page, u"downloads-release-notes"_s);
    QCOMPARE(link != nullptr, shown);
    // Rows without a button end here; there is nothing to click.
    if (!link)
        return;
    link->click();
    // The fixture fills this list only from the connector's openURL, so an entry shows that the
    // click went through the model's connection.
    QCOMPARE(fixture.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(fixture.opened.constFirst(), QUrl(*address));
}

// Runs the cards inside the real window, where a request has to travel from the button through the
// page to the shown sheet.
void SettingsPageTests::theWindowOpensTheSheetsTheCardsAskFor()
{
    Fixture fixture;
    WorkspaceNavigation navigation;
    WorkspaceView view(*fixture.model, navigation, false, ColorScheme::light);
    fixture.model->navigate(WorkspaceArea::settings);
    QVERIFY(qobject_cast<SettingsPage *>(view.content()->page()));

    child<PelmButton>(*view.content()->page(), u"open-feedback"_s)->click();
    QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::feedback);
    // Each sheet is closed before the next button is clicked, so the following check cannot pass
    // on a sheet left over from before.
    view.setShowing(WorkspaceView::Sheet::feedback, false);
    child<PelmButton>(*view.content()->page(), u"choose-workspace"_s)->click();
    QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::workspaceSetup);
    view.setShowing(WorkspaceView::Sheet::workspaceSetup, false);

    // The pointer is used again after the sheet closes, so the page must survive and update this
    // button in place.
    auto *assistant = child<PelmButton>(*view.content()->page(), u"open-ai-settings"_s);
    assistant->click();
    QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::aiSettings);
    // What the AI settings stored shows on the card once they have gone (Ollama needs no key).
    AIConfiguration::make(AIProvider::ollama, std::nullopt, std::nullopt, 2500).save();
    view.setShowing(WorkspaceView::Sheet::aiSettings, false);
    QCOMPARE(assistant->text(), u"Configure assistant"_s);
}

void SettingsPageTests::theTokenButtonOpensTheSheetAtTheTokenField()
{
    Fixture fixture;
    // init() cleared the settings, so the onboarding flag is stored afresh, before the view is
    // built.
    QSettings().setValue(u"onboarding.completed"_s, true);
    fixture.modelTransport->requireIntegrationToken();
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(fixture.model->refresh())));
    WorkspaceNavigation navigation;
    WorkspaceView view(*fixture.model, navigation, false, ColorScheme::light);
    fixture.model->navigate(WorkspaceArea::settings);
    view.show();
    view.activateWindow();
    // QApplication::focusWidget() returns null while no window of the application is active, so
    // the focus check below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&view));

    child<PelmButton>(*view.content()->page(), u"add-integration-token"_s)->click();

    QCOMPARE(view.shownSheet(), WorkspaceView::Sheet::workspaceSetup);
    QWidget *sheet = view.sheetHost()->sheet();
    // The keyboard focus is already in the token field, so the user can paste at once.
    QCOMPARE(QApplication::focusWidget(), child<TokenField>(*sheet, u"notion-token"_s));
    QVERIFY(shown(*sheet, u"token-needed"_s));
    // Both sign-in choices are hidden, because signing in alone does not satisfy this helper.
    QVERIFY(!shown(*sheet, u"sign-in-with-notion"_s));
    QVERIFY(!shown(*sheet, u"use-existing-sign-in"_s));
}

PELM_TEST_CLASS(SettingsPageTests)

#include "SettingsPageTests.moc"
