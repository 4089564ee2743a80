/*
 * Checks the connection sheet by clicking its named controls and reading its texts, mapping and
 * pickers, while a fake transport answers its searches. Tests prepare the stored token, binding
 * file, identity and answers before the sheet is made, because it reads its stored state and may
 * start a load as soon as it opens. Loads finish through the event loop: loading() is still true
 * right after a click and is then awaited, whereas saving a token or a binding is complete when
 * the click returns. The brand is shared by the process, so it is set before each test and
 * restored after it.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/settings/SourcePicker.h"
#include "SetupSheetFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest::SetupSheet;

namespace {

// The order carries meaning: searchAnswer() numbers its sources from 1 by position, so Projects is
// sourceID(1), Tasks 2, Clients 3 and Team directory 4. Reordering the titles would break the
// expected ids below.
const QStringList fourTitles{u"Projects"_s, u"Tasks"_s, u"Clients"_s, u"Team directory"_s};

// The added title goes last, so it becomes source 5 and the first four keep their numbers.
QStringList withTitle(const QString &title)
{
    QStringList titles = fourTitles;
    titles.append(title);
    return titles;
}

PelmButton *button(const QWidget &sheet, const QString &name)
{
    return child<PelmButton>(sheet, name);
}

// An empty list is a useful answer here: it shows that no picker was built at all, not merely that
// the table is hidden.
QList<SourcePicker *> pickers(const QWidget &sheet)
{
    return sheet.findChildren<SourcePicker *>();
}

// A picker is named after its collection's key, so "tasks" is looked up as "source-picker-tasks".
SourcePicker *picker(const QWidget &sheet, const QString &collection)
{
    return child<SourcePicker>(sheet, u"source-picker-"_s + collection);
}

// Builds a binding from collection keys and data source ids. Every collection gets the same
// databaseID(1), so tests using it should compare data sources and not databases. Without a name
// the workspace stays unnamed.
WorkspaceBinding bindingOf(const QMap<QString, QString> &sources, std::optional<QString> name)
{
    WorkspaceBinding binding;
    binding.workspaceName = std::move(name);
    for (auto entry = sources.cbegin(); entry != sources.cend(); ++entry)
        binding.collections.insert(entry.key(), {entry.value(), databaseID(1)});
    // A fixed time keeps the binding the same from run to run.
    binding.savedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    return binding;
}

} // namespace

// The connection sheet's own controls and texts, with its loads on a fake transport.
class WorkspaceSetupViewTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void withoutACredentialNothingLoads();
    void aVerifiedIdentityLoadsAtOnceAndMapsByTitle();
    void aStoredBindingFillsTheChoicesBeforeTheLoad();
    void anUnusableBindingFileIsIgnoredAndLeftAsItIs_data();
    void anUnusableBindingFileIsIgnoredAndLeftAsItIs();
    void savingATokenStoresItTrimmedAndLoadsWithIt();
    void aBlankTokenCannotBeSaved();
    void aKeychainFailureKeepsTheTypedToken();
    void aFailedReloadKeepsTheTableAndRemovingTheTokenClearsIt();
    void aLoadOvertakenByANewerOneOrARemovedTokenChangesNothing();
    void badSearchAnswersFillNoPicker_data();
    void badSearchAnswersFillNoPicker();
    void aLoadEndingAfterTheSheetClosedTouchesNothing();
    void choosingNoSourceRemovesTheChoice();
    void saveWorkspaceWritesAppliesAndCloses();
    void aFailedBindingWriteKeepsTheSheetOpen();
    void forgetRemovesTheBindingAndRestoresTheBuiltInBrand();
    void signInClaimsOnlyASignInThatStarted_data();
    void signInClaimsOnlyASignInThatStarted();
    void theIntegrationsLinkGoesThroughTheModel();
    void useExistingSignInWaitsForTheRunningLoad();

private:
    // HOME points into this folder for the whole class, so it has to be a member and not a local
    // of initTestCase().
    QTemporaryDir m_home;
};

void WorkspaceSetupViewTests::initTestCase()
{
    QVERIFY(m_home.isValid());
    PelmTest::keepUserFoldersIn(m_home);
    // The model's reloads look for the helper under HOME: there is none.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void WorkspaceSetupViewTests::init()
{
    QSettings().clear();
    // With default features the built-in brand leaves four collections to map: projects, tasks,
    // clients and people. A test that wants the fifth, meetings, switches it on itself before
    // making its sheet.
    BrandConfig brand = BrandConfig::pelm();
    brand.features = BrandFeatures();
    Brand::use(brand);
}

void WorkspaceSetupViewTests::withoutACredentialNothingLoads()
{
    Fixture fixture;
    const auto sheet = fixture.makeSheet();
    sheet->show();

    // loadTokens gains an entry when a load starts, holding the token it was given, or
    // std::nullopt for the helper's own sign-in. An empty list therefore means that no load was
    // even begun.
    QVERIFY(fixture.loadTokens.isEmpty());
    QVERIFY(!sheet->loading());
    QCOMPARE(text(*sheet, u"workspace-name"_s),
             u"Connect a credential, then load the databases this app may read."_s);
    QCOMPARE(text(*sheet, u"workspace-sources"_s), u"No databases loaded yet."_s);
    QCOMPARE(text(*sheet, u"token-state"_s), u"No integration token"_s);
    QCOMPARE(child<TokenField>(*sheet, u"notion-token"_s)->placeholderText(),
             u"Paste a Notion integration token"_s);
    // The token must not be readable on the screen while it is typed.
    QCOMPARE(child<TokenField>(*sheet, u"notion-token"_s)->echoMode(), QLineEdit::Password);
    QVERIFY(shown(*sheet, u"sign-in-with-notion"_s));
    QVERIFY(!shown(*sheet, u"remove-token"_s));
    QVERIFY(!shown(*sheet, u"mapping-table"_s));
    QVERIFY(!shown(*sheet, u"workspace-setup-status"_s));
    QVERIFY(!shown(*sheet, u"workspace-setup-error"_s));
    QVERIFY(!shown(*sheet, u"forget-saved-mapping"_s));
    QVERIFY(!button(*sheet, u"save-token"_s)->isEnabled());
    // Nothing is mapped yet, so there is nothing complete to save.
    QVERIFY(!button(*sheet, u"save-workspace"_s)->isEnabled());
}

void WorkspaceSetupViewTests::aVerifiedIdentityLoadsAtOnceAndMapsByTitle()
{
    Fixture fixture;
    // A verified identity counts as a credential: show() alone starts the load, with no click. The
    // answer must therefore be in place before the sheet is made.
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(withTitle(u"Roadmap"_s)));
    const auto sheet = fixture.makeSheet();
    sheet->show();

    // Checked before the event loop runs again, while the load is still under way. The existing
    // sign-in button is disabled for that time.
    QVERIFY(sheet->loading());
    QVERIFY(!shown(*sheet, u"sign-in-with-notion"_s));
    QVERIFY(!button(*sheet, u"use-existing-sign-in"_s)->isEnabled());
    QTRY_VERIFY(!sheet->loading());

    // No token is stored, so the one load went through the sign-in.
    QCOMPARE(fixture.loadTokens, (QList<std::optional<QString>>{std::nullopt}));
    QCOMPARE(text(*sheet, u"workspace-setup-status"_s), u"Loaded 5 data sources."_s);
    QCOMPARE(text(*sheet, u"workspace-sources"_s),
             u"5 data sources available. Map the ones this workspace uses."_s);
    QVERIFY(shown(*sheet, u"mapping-table"_s));
    // There is one picker for each enabled collection, whatever the number of sources: five
    // sources, four pickers.
    QCOMPARE(pickers(*sheet).size(), 4);
    // Sorted by title: Clients, Projects, Roadmap, Tasks, Team directory.
    QCOMPARE(picker(*sheet, u"projects"_s)->value(), sourceID(1));
    // The title guess knows more than the collection's key: "Team directory" is matched to people.
    QCOMPARE(picker(*sheet, u"people"_s)->value(), sourceID(4));
    QCOMPARE(picker(*sheet, u"tasks"_s)->itemText(0), u"Select a data source…"_s);
    // Clients is third in the answer but first in the sorted list, and its label still carries the
    // 0003 of sourceID(3).
    QCOMPARE(picker(*sheet, u"tasks"_s)->itemText(1), u"Clients · 0003"_s);
    // The prompt at index 0 plus the five sources.
    QCOMPARE(picker(*sheet, u"tasks"_s)->count(), 6);
    QVERIFY(button(*sheet, u"save-workspace"_s)->isEnabled());
    QVERIFY(button(*sheet, u"use-existing-sign-in"_s)->isEnabled());
}

void WorkspaceSetupViewTests::aStoredBindingFillsTheChoicesBeforeTheLoad()
{
    Fixture fixture;
    // Each entry tests something: projects and tasks share source 2, people names source 9, which
    // the load will not return, and meetings is a collection without a picker here.
    QVERIFY(fixture.bindings().save(bindingOf({{u"projects"_s, sourceID(2)},
                                               {u"tasks"_s, sourceID(2)},
                                               {u"clients"_s, sourceID(3)},
                                               {u"people"_s, sourceID(9)},
                                               {u"meetings"_s, sourceID(1)}},
                                              u"Acme HQ"_s)));
    // No identity is set, so it is the stored token that makes the sheet load on opening.
    QVERIFY(AppSecrets::saveNotionToken(SecureStore(fixture.secrets), u"secret_one"_s));
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(fourTitles));
    const auto sheet = fixture.makeSheet();
    sheet->show();

    // Read before the load has answered, so the name and the choices can only come from the
    // binding file.
    QCOMPARE(text(*sheet, u"workspace-name"_s), u"Acme HQ"_s);
    // A stored choice stays in the mapping even though its collection is not offered.
    QCOMPARE(sheet->mapping().value(u"meetings"_s), sourceID(1));
    QVERIFY(shown(*sheet, u"forget-saved-mapping"_s));
    QVERIFY(shown(*sheet, u"remove-token"_s));
    QCOMPARE(text(*sheet, u"token-state"_s), u"Integration token saved"_s);
    QTRY_VERIFY(!sheet->loading());

    // No guess over stored choices, also where the load did not return the stored source.
    QCOMPARE(picker(*sheet, u"projects"_s)->value(), sourceID(2));
    // The answer holds sources 1 to 4, yet the picker still shows 9 rather than dropping it or
    // guessing again from the title.
    QCOMPARE(picker(*sheet, u"people"_s)->value(), sourceID(9));
    // Source 9 is what blocks saving. Once people changes to source 4 the button is enabled,
    // although projects and tasks still share source 2, so a shared source is accepted.
    QVERIFY(!button(*sheet, u"save-workspace"_s)->isEnabled());
    picker(*sheet, u"people"_s)->setCurrentIndex(picker(*sheet, u"people"_s)->findData(sourceID(4)));
    // QComboBox sends activated() for a user's choice but not for setCurrentIndex(), so the test
    // emits it to make the sheet take the new value.
    Q_EMIT picker(*sheet, u"people"_s)->activated(picker(*sheet, u"people"_s)->currentIndex());
    QVERIFY(button(*sheet, u"save-workspace"_s)->isEnabled());
}

void WorkspaceSetupViewTests::anUnusableBindingFileIsIgnoredAndLeftAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a symbolic link") << u"link"_s;
    QTest::newRow("unreadable") << u"unreadable"_s;
    QTest::newRow("a newer schema") << u"newer"_s;
}

void WorkspaceSetupViewTests::anUnusableBindingFileIsIgnoredAndLeftAsItIs()
{
    QFETCH(QString, kind);
    Fixture fixture;
    const WorkspaceBindingStore store = fixture.bindings();
    // A complete binding is saved first, so whatever is then done to the file is the sole reason
    // for ignoring it.
    QVERIFY(store.save(bindingOf({{u"projects"_s, sourceID(1)},
                                  {u"tasks"_s, sourceID(2)},
                                  {u"clients"_s, sourceID(3)},
                                  {u"people"_s, sourceID(4)}},
                                 u"Acme HQ"_s)));
    if (kind == u"link"_s) {
        // The link leads to the untouched, valid binding. The file must be ignored for being a
        // link, not for what it contains.
        const QString target = fixture.folder.filePath(u"elsewhere.json"_s);
        QVERIFY(QFile::rename(store.fileURL(), target));
        QVERIFY(QFile::link(target, store.fileURL()));
    } else if (kind == u"unreadable"_s) {
        QVERIFY(QFile::setPermissions(store.fileURL(), QFile::WriteOwner));
    } else {
        QFile file(store.fileURL());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject binding = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        // Confirms that the key exists and is 1 before it is raised to 2. If the field were
        // renamed, the row would otherwise insert an unrelated key and test nothing.
        QCOMPARE(binding.value(u"schemaVersion"_s).toInt(), 1);
        binding.insert(u"schemaVersion"_s, 2);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(binding).toJson());
        file.close();
    }
    // An account such as root can read the file whatever its permission bits say, so that row has
    // no meaning there and is skipped.
    if (QFileInfo(store.fileURL()).isReadable() && kind == u"unreadable"_s)
        QSKIP("Running with the rights to read any file.");
    // The canonical path follows a link, so in the link row the time and size are those of the
    // target. They are taken before the sheet opens.
    const QFileInfo before(QFileInfo(store.fileURL()).canonicalFilePath());
    const QDateTime modified = before.lastModified();
    const qint64 size = before.size();

    const auto sheet = fixture.makeSheet();
    sheet->show();

    QCOMPARE(text(*sheet, u"workspace-name"_s),
             u"Connect a credential, then load the databases this app may read."_s);
    // The binding is treated as if it did not exist: the default name line, no choices, and
    // nothing to forget.
    QVERIFY(sheet->mapping().isEmpty());
    QVERIFY(!shown(*sheet, u"forget-saved-mapping"_s));
    // A new QFileInfo is needed, because an existing one may return the values it has cached. Same
    // time and same size mean the file was not rewritten.
    const QFileInfo after(QFileInfo(store.fileURL()).canonicalFilePath());
    QCOMPARE(after.lastModified(), modified);
    QCOMPARE(after.size(), size);
}

void WorkspaceSetupViewTests::savingATokenStoresItTrimmedAndLoadsWithIt()
{
    Fixture fixture;
    fixture.model->setIdentityForTests(person());
    // The first answer serves the load made on opening, the second the load that follows the saved
    // token.
    fixture.sheetTransport->answerInTurn(searchArguments(),
                                         {searchAnswer(fourTitles), searchAnswer({u"Work items"_s})});
    const auto sheet = fixture.makeSheet();
    sheet->show();
    QTRY_VERIFY(!sheet->loading());
    QCOMPARE(picker(*sheet, u"projects"_s)->value(), sourceID(1));

    auto *field = child<TokenField>(*sheet, u"notion-token"_s);
    // Typed, then pasted whitespace around it: a Tab key would move the focus instead.
    QTest::keyClicks(field, u"  secret_new"_s);
    // insert() puts the whitespace in as a paste would, after the two leading spaces typed above.
    // All of it must be gone from the stored token and from the one given to the load.
    field->insert(u"\t "_s);
    field->insert(u"\n"_s);
    QVERIFY(button(*sheet, u"save-token"_s)->isEnabled());
    button(*sheet, u"save-token"_s)->click();

    QCOMPARE(AppSecrets::notionToken(SecureStore(fixture.secrets)), u"secret_new"_s);
    QCOMPARE(field->text(), QString());
    // Nor can undoing bring it back.
    field->undo();
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->placeholderText(), u"Token saved — paste to replace"_s);
    QVERIFY(shown(*sheet, u"remove-token"_s));
    QCOMPARE(text(*sheet, u"token-state"_s), u"Integration token saved"_s);
    QCOMPARE(text(*sheet, u"workspace-setup-status"_s), u"Token saved. Loading databases…"_s);
    // The choices made with the previous credential are dropped at once, without waiting for the
    // new sources.
    QVERIFY(sheet->mapping().isEmpty());
    QVERIFY(sheet->loading());
    QCOMPARE(fixture.loadTokens.last(), u"secret_new"_s);

    QTRY_VERIFY(!sheet->loading());
    QCOMPARE(text(*sheet, u"workspace-setup-status"_s), u"Loaded 1 data sources."_s);
    // The guess runs again on the new sources.
    QCOMPARE(sheet->mapping(), (DataSourceMapping::Mapping{{u"tasks"_s, sourceID(1)}}));
    // "Work items" fills tasks alone. Three of the four collections have no source, so saving
    // stays blocked.
    QVERIFY(!button(*sheet, u"save-workspace"_s)->isEnabled());
}

void WorkspaceSetupViewTests::aBlankTokenCannotBeSaved()
{
    Fixture fixture;
    const auto sheet = fixture.makeSheet();
    sheet->show();
    auto *field = child<TokenField>(*sheet, u"notion-token"_s);
    // Spaces, a newline and a tab: the text is not empty, but nothing is left of it after
    // trimming.
    field->setText(u"   \n\t "_s);
    QVERIFY(!button(*sheet, u"save-token"_s)->isEnabled());
    // click() on a disabled button does nothing in Qt, so neither the store nor the loads may show
    // a trace.
    button(*sheet, u"save-token"_s)->click();
    QVERIFY(fixture.secrets->items.isEmpty());
    QVERIFY(fixture.loadTokens.isEmpty());
}

void WorkspaceSetupViewTests::aKeychainFailureKeepsTheTypedToken()
{
    Fixture fixture;
    // Makes the next write to the fake store fail, with the kind of error a locked keychain gives.
    fixture.secrets->nextWriteFailure =
        SecureStoreError::keychain(-25308, u"User interaction is not allowed."_s);
    const auto sheet = fixture.makeSheet();
    sheet->show();
    auto *field = child<TokenField>(*sheet, u"notion-token"_s);
    field->setText(u"secret_kept"_s);
    button(*sheet, u"save-token"_s)->click();

    // The store may or may not have cleared its planned failure by now. value_or() builds the same
    // error again, so the expected message is the same in both cases.
    QCOMPARE(text(*sheet, u"workspace-setup-error"_s),
             fixture.secrets->nextWriteFailure
                 .value_or(SecureStoreError::keychain(-25308, u"User interaction is not allowed."_s))
                 .message());
    QVERIFY(text(*sheet, u"workspace-setup-error"_s).startsWith(u"Could not use the system keyring: "_s));
    QVERIFY(!text(*sheet, u"workspace-setup-error"_s).contains(u"secret_kept"_s));
    // The typed token stays in the field so that the user can try again without pasting it anew.
    QCOMPARE(field->text(), u"secret_kept"_s);
    // A token that could not be stored is not used either: the sheet does not count it as saved,
    // and no load starts with it.
    QVERIFY(!sheet->hasToken());
    QVERIFY(fixture.loadTokens.isEmpty());
    QVERIFY(fixture.secrets->items.isEmpty());
}

void WorkspaceSetupViewTests::aFailedReloadKeepsTheTableAndRemovingTheTokenClearsIt()
{
    Fixture fixture;
    QVERIFY(AppSecrets::saveNotionToken(SecureStore(fixture.secrets), u"secret_one"_s));
    // The second search ends in an error instead of an answer. The stored token starts the first
    // load, the button click the second.
    fixture.sheetTransport->answerInTurn(
        searchArguments(), {searchAnswer(fourTitles),
                            PelmDataError::sourceUnavailable(u"Notion could not complete this request."_s)});
    const auto sheet = fixture.makeSheet();
    sheet->show();
    QTRY_VERIFY(!sheet->loading());
    // Kept for comparison: the failed reload must leave exactly these four choices in place.
    const DataSourceMapping::Mapping guessed = sheet->mapping();
    QCOMPARE(guessed.size(), 4);

    button(*sheet, u"use-existing-sign-in"_s)->click();
    QTRY_VERIFY(!sheet->loading());
    QCOMPARE(text(*sheet, u"workspace-setup-error"_s), u"Notion could not complete this request."_s);
    // An old "Loaded" line beside the error would contradict it, so the status is hidden when the
    // load fails.
    QVERIFY(!shown(*sheet, u"workspace-setup-status"_s));
    QVERIFY(shown(*sheet, u"mapping-table"_s));
    QCOMPARE(sheet->sources().size(), 4);
    QCOMPARE(sheet->mapping(), guessed);

    button(*sheet, u"remove-token"_s)->click();
    QCOMPARE(AppSecrets::notionToken(SecureStore(fixture.secrets)), std::nullopt);
    // Unlike a failed load, removing the token takes away all that was loaded: sources, choices
    // and the table with its pickers.
    QVERIFY(sheet->sources().isEmpty());
    QVERIFY(sheet->mapping().isEmpty());
    QVERIFY(!shown(*sheet, u"mapping-table"_s));
    QVERIFY(pickers(*sheet).isEmpty());
    QCOMPARE(text(*sheet, u"workspace-sources"_s), u"No databases loaded yet."_s);
    QCOMPARE(text(*sheet, u"workspace-setup-status"_s), u"Token removed."_s);
    // Removing the token writes the status line and leaves the error line as it was, so both are
    // shown.
    QCOMPARE(text(*sheet, u"workspace-setup-error"_s), u"Notion could not complete this request."_s);
    QVERIFY(!shown(*sheet, u"remove-token"_s));
    // The model keeps the connection it had.
    QVERIFY(!fixture.model->syncing());
}

void WorkspaceSetupViewTests::aLoadOvertakenByANewerOneOrARemovedTokenChangesNothing()
{
    Fixture fixture;
    QVERIFY(AppSecrets::saveNotionToken(SecureStore(fixture.secrets), u"secret_one"_s));
    // Both answers number their sources from 1, so the ids alone could not tell the loads apart.
    // The titles and the guessed collection do.
    fixture.sheetTransport->answerInTurn(searchArguments(),
                                         {searchAnswer({u"Old projects"_s}), searchAnswer({u"New tasks"_s})});
    const auto sheet = fixture.makeSheet();
    sheet->show();
    // A second load starts before the first has answered: only the second counts.
    child<TokenField>(*sheet, u"notion-token"_s)->setText(u"secret_two"_s);
    button(*sheet, u"save-token"_s)->click();
    // Both calls must have reached the transport, otherwise this would not show that the first
    // answer was ignored.
    QTRY_COMPARE(fixture.sheetTransport->calls().size(), 2);
    QTRY_VERIFY(!sheet->loading());
    QCOMPARE(sheet->sources().size(), 1);
    QCOMPARE(sheet->sources().constFirst().title, u"New tasks"_s);
    // Had the first answer counted, projects would be mapped instead of tasks.
    QCOMPARE(sheet->mapping(), (DataSourceMapping::Mapping{{u"tasks"_s, sourceID(1)}}));

    // A load made with a token that is then removed fills nothing.
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(fourTitles));
    button(*sheet, u"use-existing-sign-in"_s)->click();
    QVERIFY(sheet->loading());
    button(*sheet, u"remove-token"_s)->click();
    // Removing the token ends the loading state at once. The sheet does not wait for the answer
    // still on its way.
    QVERIFY(!sheet->loading());
    const qsizetype calls = fixture.sheetTransport->calls().size();
    QTRY_COMPARE(fixture.sheetTransport->calls().size(), calls);
    // The transport must have finished before the sheet is checked. Earlier, empty lists could
    // merely mean that the answer had not come yet.
    QVERIFY(fixture.sheetTransport->waitUntilIdle());
    QVERIFY(sheet->sources().isEmpty());
    QVERIFY(sheet->mapping().isEmpty());
    QVERIFY(pickers(*sheet).isEmpty());
    QCOMPARE(text(*sheet, u"workspace-setup-status"_s), u"Token removed."_s);
}

void WorkspaceSetupViewTests::badSearchAnswersFillNoPicker_data()
{
    // An empty errorLine or statusLine means that the line must be hidden. "*" asks for an error
    // with some text, without fixing its wording.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("errorLine");
    QTest::addColumn<QString>("statusLine");

    QTest::newRow("not JSON") << QByteArray("<html>gateway</html>") << u"*"_s << QString();
    QTest::newRow("no result list") << QByteArray(R"({"object":"list"})")
                                    << u"Notion returned an unreadable workspace search."_s << QString();
    // The first entry has a bad data source id, the second a good one but a bad database id. Both
    // are dropped, so an entry needs two valid ids. The load itself still succeeds, and the row
    // expects a status and no error.
    QTest::newRow("ids that are not Notion ids")
        << QByteArray(R"({"results":[{"object":"data_source","id":"../../etc","title":[],)"
                      R"("parent":{"database_id":"3e000000-0000-4000-8000-000000000001"}},)"
                      R"({"object":"data_source","id":"2d000000-0000-4000-8000-000000000001","title":[],)"
                      R"("parent":{"database_id":"not an id"}}]})")
        << QString() << u"No shared databases found."_s;
    QTest::newRow("no data sources") << searchAnswer({}) << QString() << u"No shared databases found."_s;
}

void WorkspaceSetupViewTests::badSearchAnswersFillNoPicker()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, errorLine);
    QFETCH(QString, statusLine);
    Fixture fixture;
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), answer);
    const auto sheet = fixture.makeSheet();
    sheet->show();
    QTRY_VERIFY(!sheet->loading());

    QVERIFY(pickers(*sheet).isEmpty());
    QVERIFY(sheet->sources().isEmpty());
    QVERIFY(!shown(*sheet, u"mapping-table"_s));
    QVERIFY(!button(*sheet, u"save-workspace"_s)->isEnabled());
    // Compares visibility with the expectation in both directions, so an unexpected error fails
    // the row just as a missing one does.
    QCOMPARE(shown(*sheet, u"workspace-setup-error"_s), !errorLine.isEmpty());
    if (errorLine == u"*"_s)
        QVERIFY(!text(*sheet, u"workspace-setup-error"_s).isEmpty());
    else if (!errorLine.isEmpty())
        QCOMPARE(text(*sheet, u"workspace-setup-error"_s), errorLine);
    QCOMPARE(shown(*sheet, u"workspace-setup-status"_s), !statusLine.isEmpty());
    if (!statusLine.isEmpty())
        QCOMPARE(text(*sheet, u"workspace-setup-status"_s), statusLine);
}

void WorkspaceSetupViewTests::aLoadEndingAfterTheSheetClosedTouchesNothing()
{
    Fixture fixture;
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(fourTitles));
    // Not const, unlike the sheets of the other tests, because it is destroyed early below.
    auto sheet = fixture.makeSheet();
    sheet->show();
    QVERIFY(sheet->loading());
    // Destroys the sheet while its load is running. When the answer arrives the load must not
    // reach back into the sheet, whose memory is gone.
    sheet.reset();
    QVERIFY(fixture.sheetTransport->waitUntilIdle());
    QCOMPARE(fixture.sheetTransport->calls().size(), 1);
    // A finished load must not save anything by itself.
    QVERIFY(!fixture.bindings().load());
}

void WorkspaceSetupViewTests::choosingNoSourceRemovesTheChoice()
{
    Fixture fixture;
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(fourTitles));
    const auto sheet = fixture.makeSheet();
    sheet->show();
    QTRY_VERIFY(!sheet->loading());
    QVERIFY(sheet->mapping().contains(u"clients"_s));

    SourcePicker *clients = picker(*sheet, u"clients"_s);
    // Index 0 is the prompt and not a source. The signal is emitted by hand, since setting the
    // index does not send it.
    clients->setCurrentIndex(0);
    Q_EMIT clients->activated(0);
    QVERIFY(!sheet->mapping().contains(u"clients"_s));
    QCOMPARE(clients->value(), QString());
    // The other three choices are still there, but one collection without a source is enough to
    // block saving.
    QVERIFY(!button(*sheet, u"save-workspace"_s)->isEnabled());
}

void WorkspaceSetupViewTests::saveWorkspaceWritesAppliesAndCloses()
{
    Fixture fixture;
    BrandConfig brand = Brand::current();
    // Switched on before the sheet is made, which gives it a fifth picker. The added title "Calls"
    // is then guessed for meetings.
    brand.features.meetings = true;
    Brand::use(brand);
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(withTitle(u"Calls"_s)));
    const auto sheet = fixture.makeSheet();
    QSignalSpy closed(sheet.get(), &WorkspaceSetupView::closeRequested);
    sheet->show();
    QTRY_VERIFY(!sheet->loading());
    QCOMPARE(pickers(*sheet).size(), 5);

    button(*sheet, u"save-workspace"_s)->click();

    QCOMPARE(closed.size(), 1);
    const std::optional<WorkspaceBinding> saved = fixture.bindings().load();
    QVERIFY(saved);
    QCOMPARE(saved->collections.keys(),
             (QStringList{u"clients"_s, u"meetings"_s, u"people"_s, u"projects"_s, u"tasks"_s}));
    // "Calls" is the fifth title, so both its data source and its parent database carry the number
    // 5.
    QCOMPARE(saved->collections.value(u"meetings"_s), (BrandCollectionConfig{sourceID(5), databaseID(5)}));
    QVERIFY(saved->workspacePages.isEmpty());
    // Owner-only: 0600 in a 0700 folder (the user, group and other bits).
    QCOMPARE(QFileInfo(fixture.bindings().fileURL()).permissions() & 0x0777,
             QFile::ReadUser | QFile::WriteUser);
    // Qt reports owner bits (0x7000) beside the user bits (0x0700). The mask 0x0777 leaves the
    // owner bits out, so the comparison sees just user, group and other. The folder needs the
    // execute bit to be entered.
    QCOMPARE(QFileInfo(fixture.bindings().directory()).permissions() & 0x0777,
             QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // The saved binding is also applied to the running brand, with no restart.
    QCOMPARE(PelmCollection(PelmCollection::meetings).dataSourceID(), sourceID(5));
    QVERIFY(Brand::current().notion.workspacePages.isEmpty());
    // The model drops the old connection and reads again.
    QVERIFY(fixture.model->syncing() || !fixture.model->verifiedIdentity());
    // Lets the reload finish before the fixture is destroyed.
    QTRY_VERIFY(!fixture.model->syncing());
}

void WorkspaceSetupViewTests::aFailedBindingWriteKeepsTheSheetOpen()
{
    Fixture fixture;
    QTemporaryDir elsewhere;
    // The binding folder is replaced by a link to another folder. The store must refuse to write
    // through it, which gives a failure without touching permissions.
    QVERIFY(QFile::link(elsewhere.path(), fixture.bindings().directory()));
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(fourTitles));
    // The brand as it was before the click. It must be unchanged afterwards, since a binding that
    // was not written must not be applied either.
    const BrandConfig before = Brand::current();
    const auto sheet = fixture.makeSheet();
    QSignalSpy closed(sheet.get(), &WorkspaceSetupView::closeRequested);
    sheet->show();
    QTRY_VERIFY(!sheet->loading());

    button(*sheet, u"save-workspace"_s)->click();

    QVERIFY(closed.isEmpty());
    QVERIFY(shown(*sheet, u"workspace-setup-error"_s));
    QVERIFY(!text(*sheet, u"workspace-setup-error"_s).isEmpty());
    // Shows that nothing was left behind in the folder the link leads to, not even a partial file.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    QCOMPARE(Brand::current(), before);
    QVERIFY(!fixture.model->syncing());
    // The four choices survive the failure, so saving can be tried again.
    QCOMPARE(sheet->mapping().size(), 4);
}

void WorkspaceSetupViewTests::forgetRemovesTheBindingAndRestoresTheBuiltInBrand()
{
    Fixture fixture;
    const WorkspaceBinding binding = bindingOf({{u"projects"_s, sourceID(5)},
                                                {u"tasks"_s, sourceID(6)},
                                                {u"clients"_s, sourceID(7)},
                                                {u"people"_s, sourceID(8)}},
                                               std::nullopt);
    QVERIFY(fixture.bindings().save(binding));
    QVERIFY(AppSecrets::saveNotionToken(SecureStore(fixture.secrets), u"secret_kept"_s));
    // Applies the binding by hand, so there is something to undo. The next check proves that it
    // took effect before the button is clicked.
    Brand::apply(binding);
    QCOMPARE(PelmCollection(PelmCollection::tasks).dataSourceID(), sourceID(6));
    const auto sheet = fixture.makeSheet();
    QSignalSpy closed(sheet.get(), &WorkspaceSetupView::closeRequested);
    sheet->show();

    button(*sheet, u"forget-saved-mapping"_s)->click();

    QCOMPARE(closed.size(), 1);
    QVERIFY(!QFile::exists(fixture.bindings().fileURL()));
    // This test runs without a brand file: the built-in brand stands again at once.
    QCOMPARE(Brand::current(), BrandConfig::pelm());
    // Forgetting covers the mapping alone. The token has a button of its own and stays stored.
    QCOMPARE(AppSecrets::notionToken(SecureStore(fixture.secrets)), u"secret_kept"_s);
    QTRY_VERIFY(!fixture.model->syncing());
}

void WorkspaceSetupViewTests::signInClaimsOnlyASignInThatStarted_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("helper");         // an `ntn` whose sign-in lasts until it is ended
    QTest::addColumn<bool>("alreadyRunning"); // a sign-in the window started first
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<qsizetype>("guidesOpened");

    const std::optional<QString> none;
    QTest::newRow("started") << false << true << false
                             << std::optional(u"Finish sign-in in your browser, then load the workspace."_s)
                             << none << qsizetype(0);
    // A helper is present in this row, so it is preview mode itself that stops the sign-in.
    QTest::newRow("preview mode") << true << true << false << none
                                  << std::optional(u"Preview mode does not connect accounts."_s)
                                  << qsizetype(0);
    // The one row that opens a page: without a helper, the click leads the user to the guide for
    // installing it.
    QTest::newRow("no helper")
        << false << false << false << none
        << std::optional(u"Install the official Notion connection helper, then connect your own account."_s)
        << qsizetype(1);
    // Neither a status nor an error is expected: the button is disabled while a sign-in runs, so
    // the click does nothing.
    QTest::newRow("a sign-in already running") << false << true << true << none << none << qsizetype(0);
}

void WorkspaceSetupViewTests::signInClaimsOnlyASignInThatStarted()
{
    QFETCH(bool, preview);
    QFETCH(bool, helper);
    QFETCH(bool, alreadyRunning);
    QFETCH(std::optional<QString>, status);
    QFETCH(std::optional<QString>, error);
    QFETCH(qsizetype, guidesOpened);
    Fixture fixture;
    if (preview)
        fixture.remakeModel(NotionService(fixture.modelTransport, false), {u"--demo"_s});
    if (helper) {
        QFile script(fixture.folder.filePath(u"ntn"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // exec lets sleep take the place of the shell, so ending the process ends the sleep too.
        // Its 30 seconds are far beyond the 1.5 second time limit, so the limit is what ends the
        // sign-in.
        script.write("#!/bin/sh\nexec sleep 30\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ConnectionManager::Connector connector;
        connector.helperCandidates = {script.fileName()};
        connector.pollInterval = std::chrono::milliseconds(20);
        connector.timeLimit = std::chrono::milliseconds(1'500);
        connector.secrets = SecureStore(fixture.secrets);
        connector.openURL = [&fixture](const QUrl &url) { fixture.opened.append(url); };
        fixture.model->connection().setConnector(std::move(connector));
    }
    ConnectionManager &connection = fixture.model->connection();
    // The spies are attached before any sign-in starts, so that no change is missed.
    QSignalSpy connectingChanges(&connection, &ConnectionManager::connectingChanged);
    QSignalSpy changes(fixture.model.get(), &WorkspaceModel::changed);
    if (alreadyRunning)
        QCOMPARE(connection.signIn(), ConnectionManager::SignInStart::started);
    const auto sheet = fixture.makeSheet();
    sheet->show();
    auto *signIn = button(*sheet, u"sign-in-with-notion"_s);
    // A second sign-in cannot be asked for while one runs.
    QCOMPARE(signIn->isEnabled(), !alreadyRunning);

    signIn->click();

    QCOMPARE(sheet->status(), status);
    QCOMPARE(sheet->error(), error);
    QCOMPARE(shown(*sheet, u"workspace-setup-status"_s), status.has_value());
    QCOMPARE(shown(*sheet, u"workspace-setup-error"_s), error.has_value());
    QCOMPARE(fixture.opened.size(), guidesOpened);
    QVERIFY(fixture.loadTokens.isEmpty());
    // True in the "started" and "a sign-in already running" rows. With preview mode or without a
    // helper, no sign-in may be running after the click.
    QCOMPARE(connection.connecting(), helper && !preview);
    if (connection.connecting()) {
        QCOMPARE(signIn->text(), u"Signing in…"_s);
        QVERIFY(!signIn->isEnabled());
        // The helper is ended at its time limit and the sign-in's refresh follows.
        while (connection.connecting())
            QVERIFY(connectingChanges.wait(10'000));
        // The flag is tested before each wait, so a refresh that is already over does not cost a
        // timeout. A wait of 10 seconds without a signal fails the test.
        while (fixture.model->syncing())
            QVERIFY(changes.wait(10'000));
        QCOMPARE(signIn->text(), u"Sign in with Notion"_s);
        QVERIFY(signIn->isEnabled());
    }
}

void WorkspaceSetupViewTests::theIntegrationsLinkGoesThroughTheModel()
{
    Fixture fixture;
    const auto sheet = fixture.makeSheet();
    sheet->show();

    button(*sheet, u"notion-integrations"_s)->click();
    // The address is handed to the fixture's list instead of a browser, so the test can compare
    // it.
    QCOMPARE(fixture.opened, QList<QUrl>{QUrl(u"https://www.notion.so/my-integrations"_s)});

    // A verified identity takes the sign-in away without any action of the sheet.
    QVERIFY(shown(*sheet, u"sign-in-with-notion"_s));
    // Nothing on the sheet is clicked here: it has to follow the model's change by itself.
    fixture.model->setIdentityForTests(person());
    QVERIFY(!shown(*sheet, u"sign-in-with-notion"_s));
}

void WorkspaceSetupViewTests::useExistingSignInWaitsForTheRunningLoad()
{
    Fixture fixture;
    // This single answer serves both loads made below.
    fixture.sheetTransport->answer(searchArguments(), searchAnswer(fourTitles));
    const auto sheet = fixture.makeSheet();
    sheet->show();
    QVERIFY(fixture.loadTokens.isEmpty());

    button(*sheet, u"use-existing-sign-in"_s)->click();
    QVERIFY(sheet->loading());
    // Without a stored token the click loads through the helper's sign-in, recorded as
    // std::nullopt.
    QCOMPARE(fixture.loadTokens, (QList<std::optional<QString>>{std::nullopt}));
    QVERIFY(!button(*sheet, u"use-existing-sign-in"_s)->isEnabled());
    // Saving a token during a load is allowed and starts a second load.
    child<TokenField>(*sheet, u"notion-token"_s)->setText(u"secret_during"_s);
    QVERIFY(button(*sheet, u"save-token"_s)->isEnabled());
    button(*sheet, u"save-token"_s)->click();
    // The second load is recorded within the click, while the first is still running.
    QCOMPARE(fixture.loadTokens.size(), 2);
    QTRY_VERIFY(!sheet->loading());
    // Both loads reached the transport: the newer one did not wait for the older to end, nor take
    // its place in the queue.
    QCOMPARE(fixture.sheetTransport->calls().size(), 2);
}

PELM_TEST_CLASS(WorkspaceSetupViewTests)

#include "WorkspaceSetupViewTests.moc"
