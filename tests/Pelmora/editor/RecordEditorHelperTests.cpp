/*
 * Opens the editor in a full workspace window, works its controls and checks three sides of a
 * save: the requests the emulator received, what the sheet shows and the record as read back into
 * the lists. openKickoff() is the common start, which refreshes the model, presents the editor and
 * waits for its options. Saving runs asynchronously, so the tests wait for a condition before they
 * read any result. The emulator, the brand and the cache folder are set up afresh before each
 * test.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/records/PelmDataError.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/editor/RecordEditor.h"
#include "Pelmora/editor/RecordEditorForm.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "support/EmulatedNotion.h"
#include "support/MeetingFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

// "Write the kickoff agenda", a work item of Alex's in the seeded workspace, status "Next".
const QString kickoff = u"6b000002-0000-4000-8000-000000000004"_s;
// The seeded partners, as the people source links their accounts.
const QString alex = u"a1e00000-0000-4000-8000-000000000001"_s;
const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;

// Returns a copy, which stays valid when a later refresh replaces the list. Ids are matched as
// exact text, so the id must be written the way the lists hold it.
std::optional<WorkRecord> find(const QList<WorkRecord> &records, const QString &id)
{
    const auto found = std::find_if(records.cbegin(), records.cend(),
                                    [&id](const WorkRecord &record) { return record.id == id; });
    return found == records.cend() ? std::nullopt : std::optional(*found);
}

// The window over the real helper, refreshed, on Team planning.
struct Window {
    explicit Window(const QString &cache)
        : model(NotionService(std::nullopt), cache, QStringList())
        , view(model, navigation, false, ColorScheme::light)
    {
        view.resize(1180, 720);
    }

    // The order of these members matters: the view is built on the model and the navigation, so
    // they come first, and destruction in reverse order takes the view down before them.
    WorkspaceModel model;
    WorkspaceNavigation navigation;
    WorkspaceView view;
};

} // namespace

// The record editor writing through the real ntn helper against the Notion emulator.
class RecordEditorHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // The brand is global to the process, so it is put back after each test to keep this one from
    // leaking into other test classes.
    void cleanup() { Brand::use(m_savedBrand); }

    void savedEditClosesTheSheetAndUpdatesTheList();
    void pageChangedBehindTheEditor();
    void titleLengthIsCheckedBeforeWriting_data();
    void titleLengthIsCheckedBeforeWriting();
    void ownersInEachIDFormStayOwners_data();
    void ownersInEachIDFormStayOwners();

private:
    // The window with the editor open on the kickoff task and its options read.
    RecordEditor *openKickoff(Window &window);
    void pick(OptionPicker &picker, const QString &value);
    QList<NotionRequestRecord> requests(const QString &method) const;

    QTemporaryDir m_config;
    // init() puts a new folder here and thereby deletes the last one, so no test starts from lists
    // that another has cached. The pointer is needed because a QTemporaryDir cannot be assigned
    // to.
    std::unique_ptr<QTemporaryDir> m_cache;
    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
    // Refers to an object obtained from m_notion and so has to be declared after it.
    NotionEmulator &m_emulator = m_notion.emulator();
};

void RecordEditorHelperTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    PelmTest::keepUserFoldersIn(m_config);
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void RecordEditorHelperTests::init()
{
    QString error;
    // The tests save to and change the same page, and each expects the seeded title and status at
    // its start.
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    m_savedBrand = Brand::current();
    BrandConfig brand = MeetingFixture::brand();
    brand.notion.workspacePages.clear();
    Brand::use(brand);
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
}

// Returns null when a step fails, so callers check the result before they use it. The editor
// belongs to the window's sheet host and goes away with the sheet after a successful save.
RecordEditor *RecordEditorHelperTests::openKickoff(Window &window)
{
    // The cache folder is new, so the kickoff record can only come from this refresh.
    if (!awaitTask(finished(window.model.refresh())))
        return nullptr;
    window.model.setScope(WorkspaceScope::team);
    window.model.navigate(WorkspaceArea::plan);
    window.view.show();
    const std::optional<WorkRecord> record = find(window.model.lists().workspaceTasks(), kickoff);
    if (!record)
        return nullptr;
    // Drops the requests of the refresh, so that the log holds only what opening the editor and
    // saving bring about.
    m_emulator.clearRequests();

    EditorRequest request;
    request.collection = PelmCollection::tasks;
    request.record = record;
    window.model.presentEditor(request);
    auto *editor = qobject_cast<RecordEditor *>(window.view.sheetHost()->sheet());
    // An error ends the wait too, so a failed read does not use up the whole minute. The editor is
    // returned in that case as well, and a caller that depends on the options checks error()
    // itself.
    if (!editor || !QTest::qWaitFor([editor] { return editor->state().loaded || editor->error(); }, 60000))
        return nullptr;
    return editor;
}

void RecordEditorHelperTests::pick(OptionPicker &picker, const QString &value)
{
    const int index = picker.findData(value);
    // A failed check leaves this helper only and not the test that called it, though the test is
    // still marked as failed.
    QVERIFY(index >= 0);
    picker.setCurrentIndex(index);
    // Setting the index in code does not emit activated(), which a combo box keeps for choices
    // made by the user, so the signal is sent by hand.
    Q_EMIT picker.activated(index);
}

QList<NotionRequestRecord> RecordEditorHelperTests::requests(const QString &method) const
{
    QList<NotionRequestRecord> found;
    for (const NotionRequestRecord &request : m_emulator.requests()) {
        if (request.method == method)
            found.append(request);
    }
    return found;
}

void RecordEditorHelperTests::savedEditClosesTheSheetAndUpdatesTheList()
{
    Window window(m_cache->path());
    RecordEditor *editor = openKickoff(window);
    QVERIFY(editor);
    QVERIFY2(!editor->error(), qPrintable(editor->error().value_or(QString())));

    // The options are the tasks source's own, "Active" among them, which no built-in list has.
    const QString schemaPath = u"/v1/data_sources/"_s + PelmCollection(PelmCollection::tasks).dataSourceID();
    const QList<NotionRequestRecord> reads = requests(u"GET"_s);
    QVERIFY(std::any_of(reads.cbegin(), reads.cend(), [&schemaPath](const NotionRequestRecord &request) {
        return request.path == schemaPath;
    }));
    QVERIFY(editor->state().options.value(u"Status"_s).contains(u"Active"_s));
    QCOMPARE(editor->form()->statusPicker()->value(), u"Next"_s);

    OutlinedLineEdit *title = editor->form()->titleField();
    // With the old title selected, the first key replaces it. Typing also emits textEdited(),
    // which setText() would not.
    title->selectAll();
    QTest::keyClicks(title, u"Write the kickoff agenda and invite"_s);
    pick(*editor->form()->statusPicker(), u"Doing"_s);
    QVERIFY(editor->saveButton()->isEnabled());
    editor->saveButton()->click();

    // The model drops its editor request once the save is confirmed, so an empty value here means
    // both saved and closed.
    QTRY_COMPARE_WITH_TIMEOUT(window.model.editor(), std::nullopt, 60000);
    QCOMPARE(window.view.sheetHost()->sheet(), nullptr);
    const QList<NotionRequestRecord> patches = requests(u"PATCH"_s);
    // Both edits travel in one request, so the page is never left with only one of them.
    QCOMPARE(patches.size(), 1);
    QCOMPARE(patches.first().path, u"/v1/pages/"_s + kickoff);
    QStringList written = patches.first().jsonBody().value(u"properties"_s).toObject().keys();
    written.sort();
    // Only the two edited properties are written. Everything else on the page is left out and so
    // cannot be overwritten with older values.
    QCOMPARE(written, (QStringList{u"Status"_s, u"Task"_s}));
    QCOMPARE(window.model.notice(), std::optional(u"Saved to the shared "_s + Brand::current().companyName +
                                                  u" workspace: Write the kickoff agenda and invite"_s));
    // The list shows the record as read back.
    const std::optional<WorkRecord> listed = find(window.model.lists().visibleRecords(), kickoff);
    QVERIFY(listed);
    QCOMPARE(listed->title, u"Write the kickoff agenda and invite"_s);
    QCOMPARE(listed->status, std::optional(u"Doing"_s));
}

void RecordEditorHelperTests::pageChangedBehindTheEditor()
{
    Window window(m_cache->path());
    RecordEditor *editor = openKickoff(window);
    QVERIFY(editor);
    OutlinedLineEdit *title = editor->form()->titleField();
    title->selectAll();
    QTest::keyClicks(title, u"Write the kickoff agenda v2"_s);
    pick(*editor->form()->statusPicker(), u"Doing"_s);
    // Happens after the editor has read the record, so the save starts from an outdated page. The
    // priority is not among the user's edits, which shows that a change to any other field can be
    // a conflict too.
    QVERIFY(m_emulator.changePage(
        kickoff, {{u"Priority"_s, QJsonObject{{u"select"_s, QJsonObject{{u"name"_s, u"P3"_s}}}}}}));
    m_emulator.clearRequests();

    editor->saveButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(editor->error().has_value(), 60000);
    // The error may appear before the write has fully ended, and the checks below expect the save
    // button to be usable again.
    QTRY_VERIFY(!window.model.writes().saving());
    QCOMPARE(editor->error(), std::optional(PelmDataError::conflict().message()));
    // The conflict is noticed before anything is written, so the other change on the page
    // survives.
    QVERIFY(requests(u"PATCH"_s).isEmpty());
    // The sheet stays with the edits, ready to try again.
    QCOMPARE(window.view.sheetHost()->sheet(), editor);
    QCOMPARE(title->text(), u"Write the kickoff agenda v2"_s);
    QCOMPARE(editor->form()->statusPicker()->value(), u"Doing"_s);
    QVERIFY(editor->saveButton()->isEnabled());
}

void RecordEditorHelperTests::titleLengthIsCheckedBeforeWriting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");

    // Right-to-left letters with a combining mark: one character, two UTF-16 units each.
    const QString letter = u"\u05D0\u05B8"_s;
    // That makes 4,000 UTF-16 units, which a limit on units would refuse, yet the title has to be
    // saved in full.
    QTest::newRow("2,000 right-to-left characters") << letter.repeated(2000) << true;
    QTest::newRow("2,001 right-to-left characters") << letter.repeated(2001) << false;
}

void RecordEditorHelperTests::titleLengthIsCheckedBeforeWriting()
{
    QFETCH(QString, typed);
    QFETCH(bool, saved);

    Window window(m_cache->path());
    // The sheet goes once the save is confirmed.
    const QPointer<RecordEditor> editor = openKickoff(window);
    QVERIFY(editor);
    OutlinedLineEdit *title = editor->form()->titleField();
    // Setting the text at once avoids thousands of key events, but it does not emit textEdited(),
    // so the signal follows by hand.
    title->setText(typed);
    Q_EMIT title->textEdited(typed);
    editor->saveButton()->click();
    // Ends when the write is over and either the sheet has closed or an error shows. The pointer
    // is tested before error() is called because it turns null once the sheet is deleted.
    QTRY_VERIFY_WITH_TIMEOUT(
        !window.model.writes().saving() && (!window.model.editor() || (editor && editor->error())), 60000);
    QCOMPARE(!window.model.editor().has_value(), saved);
    QCOMPARE(requests(u"PATCH"_s).size(), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(find(window.model.lists().visibleRecords(), kickoff)->title, typed);
    } else {
        // The button can still be clicked with a title that is too long. The refusal arrives as an
        // error of the save, and the typed text stays in the field to be shortened.
        QCOMPARE(editor->error(), std::optional(u"Title must be 1 to 2,000 characters."_s));
        QCOMPARE(title->text(), typed);
    }
}

void RecordEditorHelperTests::ownersInEachIDFormStayOwners_data()
{
    QTest::addColumn<QString>("assignee");

    QTest::newRow("hyphenated") << alex;
    // remove() changes the string in place, so it works on a copy of the constant.
    QTest::newRow("without hyphens") << QString(alex).remove(u'-');
    QTest::newRow("in capitals") << alex.toUpper();
}

// The task's assignee as Notion gives it in each form; the member list names the same person in
// its own form.
void RecordEditorHelperTests::ownersInEachIDFormStayOwners()
{
    QFETCH(QString, assignee);
    // Done before the window exists, so the first refresh already reads the assignee in this form.
    QVERIFY(m_emulator.changePage(
        kickoff,
        {{u"Assignee"_s, QJsonObject{{u"people"_s, QJsonArray{QJsonObject{{u"id"_s, assignee}}}}}}}));

    Window window(m_cache->path());
    RecordEditor *editor = openKickoff(window);
    QVERIFY(editor);
    QVERIFY2(!editor->error(), qPrintable(editor->error().value_or(QString())));
    // Captures the variable editor by reference and searches on each call, so it finds the
    // switches of the second editor once editor is assigned again below.
    const auto ownerSwitch = [&editor](const QString &member) {
        return editor->findChild<QCheckBox *>(u"editor-owner-"_s + member);
    };
    QVERIFY(ownerSwitch(alex) && ownerSwitch(sam));
    // The switch is named after the hyphenated id while the record holds the form under test, so
    // it is on only if both are recognised as the same person.
    QVERIFY(ownerSwitch(alex)->isChecked());
    QVERIFY(!ownerSwitch(sam)->isChecked());

    // A change of status alone writes the status alone: the assignee stays as Notion holds it.
    pick(*editor->form()->statusPicker(), u"Doing"_s);
    editor->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.model.editor(), std::nullopt, 60000);
    QList<NotionRequestRecord> patches = requests(u"PATCH"_s);
    QCOMPARE(patches.size(), 1);
    QCOMPARE(patches.first().jsonBody().value(u"properties"_s).toObject().keys(), QStringList{u"Status"_s});
    std::optional<WorkRecord> saved = find(window.model.lists().workspaceTasks(), kickoff);
    QVERIFY(saved);
    QCOMPARE(saved->status, std::optional(u"Doing"_s));
    // Compared as exact text: reading the record back must not rewrite the id in another form.
    QCOMPARE(saved->ownerIDs, QStringList{assignee});

    // Sam joins: both are written, Alex in the form the task held, and the save is confirmed.
    m_emulator.clearRequests();
    // The second edit starts from the record as read back after the first save, and so from the
    // present state of the page.
    EditorRequest request;
    request.collection = PelmCollection::tasks;
    request.record = saved;
    window.model.presentEditor(request);
    editor = qobject_cast<RecordEditor *>(window.view.sheetHost()->sheet());
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->state().loaded, 60000);
    QVERIFY(ownerSwitch(alex)->isChecked());
    ownerSwitch(sam)->click();
    editor->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.model.editor(), std::nullopt, 60000);
    patches = requests(u"PATCH"_s);
    QCOMPARE(patches.size(), 1);
    QStringList written;
    // A missing level in the JSON yields an empty object or array instead of an error, so a body
    // of another shape shows up as a list that does not match.
    for (const QJsonValue &person : patches.first()
                                        .jsonBody()
                                        .value(u"properties"_s)
                                        .toObject()
                                        .value(u"Assignee"_s)
                                        .toObject()
                                        .value(u"people"_s)
                                        .toArray())
        written.append(person.toObject().value(u"id"_s).toString());
    // Sorting makes the order irrelevant but keeps the form of each id: in the row with capitals,
    // Alex is expected in capitals and Sam as listed.
    written.sort();
    QStringList expected{assignee, sam};
    expected.sort();
    QCOMPARE(written, expected);
    saved = find(window.model.lists().workspaceTasks(), kickoff);
    QVERIFY(saved);
    // Only who the owners are counts here, so both sides are compared as NotionID sets.
    QCOMPARE(NotionID::setOf(saved->ownerIDs), NotionID::setOf({alex, sam}));
    QCOMPARE(window.model.notice(), std::optional(u"Saved to the shared "_s + Brand::current().companyName +
                                                  u" workspace: Write the kickoff agenda"_s));
}

PELM_TEST_CLASS(RecordEditorHelperTests)

#include "RecordEditorHelperTests.moc"
