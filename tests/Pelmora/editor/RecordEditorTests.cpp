/*
 * Opens the record editor sheet in a real workspace window, works its controls and checks the
 * form, the editor's state and the draft a save would send. Options come from a transport that
 * replies with a prepared tasks schema; the reply is set before the model is asked to present the
 * editor, because presenting it starts the read. Most tests go through openEditor, which sets the
 * reply, presents the request and waits until the state is loaded. Tests that compare focus make
 * the window active first, since Qt reports no focus widget without an active window. Each test
 * has its own Shell, while one temporary folder serves them all.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/DiscardPrompt.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/OutlinedTextArea.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/editor/RecordEditor.h"
#include "Pelmora/editor/RecordEditorForm.h"
#include "Pelmora/shell/SheetHost.h"
#include "support/DesignSystemFixture.h"
#include "support/ModelListsState.h"
#include "support/ShellFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"
#include "support/WorkspaceShell.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

using Shell = PelmTest::WorkspaceShell;

// The arguments of the options read. Replies are registered under them, so a second reply given
// for the same arguments takes the place of the first, which is how a failed read later succeeds
// on retry.
QStringList schemaArguments()
{
    return {u"api"_s, u"v1/data_sources/"_s + PelmCollection(PelmCollection::tasks).dataSourceID()};
}

// Nests the options under a key that repeats the type's name, as Notion does. For Inbox and Doing
// the select object holds an options array of two objects, one with the name Inbox and one with
// the name Doing.
QJsonObject selectProperty(const QStringList &options)
{
    QJsonArray names;
    for (const QString &option : options)
        names.append(QJsonObject{{u"name"_s, option}});
    return {{u"type"_s, u"select"_s}, {u"select"_s, QJsonObject{{u"options"_s, names}}}};
}

// The tasks data source with `Status` and `Work Type` select options; its priority is a property
// of another type, so the form gets no priority options.
QByteArray tasksSchema(const QStringList &statuses)
{
    const QJsonObject properties{
        {u"Task"_s, QJsonObject{{u"type"_s, u"title"_s}}},
        {u"Status"_s, selectProperty(statuses)},
        {u"Priority"_s, QJsonObject{{u"type"_s, u"status"_s}}},
        {u"Work Type"_s, selectProperty({u"Task"_s, u"Support"_s, u"Internal"_s})},
    };
    // The id comes from the same collection constant as the path in schemaArguments, so the
    // request and its answer name one data source.
    return QJsonDocument(QJsonObject{{u"id"_s, PelmCollection(PelmCollection::tasks).dataSourceID()},
                                     {u"properties"_s, properties}})
        .toJson(QJsonDocument::Compact);
}

// A stored task that fits the prepared schema badly on purpose: its status is not among the
// options, its priority has no options at all, one owner is not a loaded member and its text looks
// like HTML. The tests lean on these mismatches, so a tidier value here would empty them of
// meaning.
WorkRecord editedTask()
{
    WorkRecord record;
    record.id = u"6b000002-0000-4000-8000-000000000004"_s;
    record.collection = PelmCollection::tasks;
    // A Qt label left on automatic format would take this for rich text, turn the entity into a
    // plain ampersand and try to load the image.
    record.title = u"<b>Kickoff</b> &amp; <img src=\"file:///etc/passwd\">"_s;
    record.status = u"In review"_s;
    record.priority = u"Urgent"_s;
    // No test loads a member with this id, so the link has no switch and can be seen only in the
    // editor's state.
    record.ownerIDs = {u"person-gone"_s};
    record.clientIDs = {u"client-a"_s};
    record.workType = u"Task"_s;
    record.summary = u"<script>alert(1)</script>"_s;
    return record;
}

// Asks to edit an existing record. A default EditorRequest carries no record and opens the sheet
// on a new item instead.
EditorRequest editRequest(const WorkRecord &record)
{
    EditorRequest request;
    request.collection = record.collection;
    request.record = record;
    return request;
}

// Null when the window shows no sheet or a sheet of another kind, so callers check it before use.
RecordEditor *shownEditor(Shell &shell)
{
    return qobject_cast<RecordEditor *>(shell.view.sheetHost()->sheet());
}

// The object name has to match in full, so memberID must be written as the member list has it, not
// as the record does. The result is null for a member who is not loaded.
QCheckBox *ownerSwitch(const RecordEditor &editor, const QString &memberID)
{
    return editor.findChild<QCheckBox *>(u"editor-owner-"_s + memberID);
}

// Keeps the order of the picker, so a comparison checks the order of the choices as well as their
// texts.
QStringList choices(const QComboBox &picker)
{
    QStringList texts;
    for (int index = 0; index < picker.count(); ++index)
        texts.append(picker.itemText(index));
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a test from the slot of
// the same name that ends in _data.
class RecordEditorTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void pickerKeepsAValueTheOptionsLack();
    void outsideTextStaysPlain();
    void failedOptionsReadOffersARetry();
    void escapeAsksBeforeDroppingEdits();
    void refusedSaveKeepsTheSheetAndTheEdits();
    void notesCounterTurnsRedPastTheLimit_data();
    void notesCounterTurnsRedPastTheLimit();
    void typingRebuildsNoControl();
    void discardAlertShowsItsWholeText();
    void linksInAnyIDFormShowChosen_data();
    void linksInAnyIDFormShowChosen();
    void previewRecordShowsItsOwners();

private:
    // The window with an editor for `request`, its options read.
    RecordEditor *openEditor(Shell &shell, const EditorRequest &request);
    // Shows the window in front, where the keyboard is.
    static bool showActive(Shell &shell);

    // Shared by the shells of all tests and deleted with its contents when the test object goes.
    QTemporaryDir m_folder;
};

void RecordEditorTests::initTestCase()
{
    // A failure in initTestCase keeps Qt Test from running any test, so none starts without a
    // usable folder.
    QVERIFY(m_folder.isValid());
    PelmTest::keepUserFoldersIn(m_folder);
}

void RecordEditorTests::init()
{
    // Runs before each test and before each data row, so a brand or setting left by one does not
    // reach the next.
    PelmTest::ShellFixture::resetBrandAndSettings();
}

// Activation comes from the window system some time after the request, so this runs the event loop
// until it arrives. False means that it did not come in time, and focus checks or key presses sent
// to the focus widget would then mean nothing.
bool RecordEditorTests::showActive(Shell &shell)
{
    shell.view.show();
    shell.view.activateWindow();
    return QTest::qWaitForWindowActive(&shell.view);
}

// Returns null both when no editor sheet appears and when its options are not read in time. It
// returns rather than using QVERIFY, which can leave only a function without a result; callers
// therefore verify the pointer themselves.
RecordEditor *RecordEditorTests::openEditor(Shell &shell, const EditorRequest &request)
{
    shell.transport->answer(schemaArguments(), tasksSchema({u"Inbox"_s, u"Doing"_s, u"Done"_s}));
    shell.view.show();
    shell.model.presentEditor(request);
    RecordEditor *editor = shownEditor(shell);
    // The sheet exists as soon as the request is presented, but the options arrive through the
    // event loop, which qWaitFor keeps running between its checks.
    if (editor && !QTest::qWaitFor([editor] { return editor->state().loaded; }))
        return nullptr;
    return editor;
}

// Follows a value that the options lack from the record into the picker, the state and the draft.
// Opening must neither replace it nor count as an edit.
void RecordEditorTests::pickerKeepsAValueTheOptionsLack()
{
    Shell shell(m_folder.path(), {});
    RecordEditor *editor = openEditor(shell, editRequest(editedTask()));
    QVERIFY(editor);
    OptionPicker *status = editor->form()->statusPicker();
    OptionPicker *priority = editor->form()->priorityPicker();

    // "In review" is not a shared option and the shared source lists no priorities: both stay,
    // shown under their own names, and nothing counts as changed.
    QCOMPARE(choices(*status), (QStringList{u"Inbox"_s, u"Doing"_s, u"Done"_s, u"In review"_s}));
    QCOMPARE(status->value(), u"In review"_s);
    QCOMPARE(priority->value(), u"Urgent"_s);
    QCOMPARE(editor->state().status, u"In review"_s);
    QVERIFY(!editor->state().hasUnsavedChanges());
    QCOMPARE(editor->footerText(), u"No changes to save."_s);

    // Only a person's pick changes it; the stored value offers no way back to unspecified.
    QVERIFY(!choices(*status).contains(u"Unspecified"_s));
    // Looks the option up by its stored data. A missing option would give -1, which clears the
    // picker and fails the comparison below.
    const int doing = status->findData(u"Doing"_s);
    // In a QComboBox a change made from code does not emit activated; only a person's choice does.
    // The test therefore sets the index and then sends the signal itself.
    status->setCurrentIndex(doing);
    Q_EMIT status->activated(doing);
    QCOMPARE(editor->state().status, u"Doing"_s);
    QVERIFY(editor->state().hasUnsavedChanges());
    // The priority nobody touched goes into the draft as stored, although no option stands behind
    // it.
    QCOMPARE(editor->state().draft().priority, std::optional(u"Urgent"_s));
}

// Puts markup into the values that reach the sheet from outside, namely title, notes, client name
// and member name, and expects to read each back character for character.
void RecordEditorTests::outsideTextStaysPlain()
{
    Shell shell(m_folder.path(), {});
    CollectionSnapshot clients;
    clients.collection = PelmCollection::clients;
    clients.complete = true;
    WorkRecord client;
    client.id = u"client-a"_s;
    client.collection = PelmCollection::clients;
    client.title = u"<i>Acme</i> <a href=\"https://example.com\">link</a>"_s;
    clients.records = {client};
    // The clients and members go into the model before the editor opens, so the form can build a
    // switch for each.
    ModelListsState::setSnapshots(shell.model, {{PelmCollection::clients, clients}});
    // Ordering by name would put the name that starts with an angle bracket before the Hebrew one,
    // because its code point is lower. The Hebrew name coming first below therefore shows that the
    // ids decide.
    shell.model.setMemberNamesForTests(
        {{u"person-b"_s, u"<u>Sam</u>"_s}, {u"person-a"_s, u"\u05E9\u05E8\u05D4"_s}});

    RecordEditor *editor = openEditor(shell, editRequest(editedTask()));
    QVERIFY(editor);
    QCOMPARE(editor->form()->titleField()->text(), editedTask().title);
    QCOMPARE(editor->form()->notesField()->text(), *editedTask().summary);
    // Every label of the sheet reads its text as plain text.
    for (const QLabel *label : editor->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    auto *clientSwitch = editor->findChild<QCheckBox *>(u"editor-client-client-a"_s);
    QVERIFY(clientSwitch);
    QCOMPARE(clientSwitch->text(), client.title);
    QVERIFY(clientSwitch->isChecked());

    // Owners in the order of their ids, whatever their names; the linked owner that is not loaded
    // keeps its link.
    QStringList owners;
    // findChildren walks the object tree in child order, so the texts come in the order in which
    // the switches were added. The name prefix leaves out the client switches.
    for (const QCheckBox *owner : editor->findChildren<QCheckBox *>()) {
        if (owner->objectName().startsWith(u"editor-owner-"_s))
            owners.append(owner->text());
    }
    QCOMPARE(owners, (QStringList{u"\u05E9\u05E8\u05D4"_s, u"<u>Sam</u>"_s}));
    // Picking one owner must not rebuild the links from the switches alone: person-gone has none
    // and would be lost.
    editor->findChild<QCheckBox *>(u"editor-owner-person-b"_s)->click();
    QCOMPARE(editor->state().ownerIDs, NotionID::setOf({u"person-gone"_s, u"person-b"_s}));
}

void RecordEditorTests::failedOptionsReadOffersARetry()
{
    // openEditor is no use here, as it waits for a loaded state that a failed read does not bring.
    Shell shell(m_folder.path(), {});
    shell.transport->answer(schemaArguments(),
                            PelmDataError::sourceUnavailable(u"The helper is not installed."_s));
    QVERIFY(showActive(shell));
    EditorRequest request;
    shell.model.presentEditor(request);
    RecordEditor *editor = shownEditor(shell);
    QVERIFY(editor);
    // The error arrives through the event loop, so the check is repeated until it holds or time
    // runs out.
    QTRY_VERIFY(editor->error().has_value());
    QVERIFY(
        editor->error()->startsWith(u"Could not read the shared form options. Reconnect and try again. "_s));
    // The ending is taken from the error itself, so the sheet must pass the transport's reason on
    // unchanged after its own lead.
    QVERIFY(editor->error()->endsWith(
        PelmDataError::sourceUnavailable(u"The helper is not installed."_s).message()));
    // isVisible is true only while the whole window is shown, which showActive has seen to.
    QVERIFY(editor->retryButton()->isVisible());
    QVERIFY(!editor->form()->isEnabled());
    QVERIFY(!editor->saveButton()->isEnabled());
    QCOMPARE(editor->footerText(), u"Waiting for the shared form options."_s);

    // Replaces the failure for the same arguments, so the retry button of the same sheet gets a
    // good answer. The list leaves out Inbox to bring out which status a new item starts on.
    shell.transport->answer(schemaArguments(), tasksSchema({u"Triage"_s, u"Doing"_s}));
    editor->retryButton()->click();
    QTRY_VERIFY(editor->state().loaded);
    QVERIFY(!editor->error());
    QVERIFY(!editor->retryButton()->isVisible());
    QVERIFY(editor->form()->isEnabled());
    // The shared source has no "Inbox": a new item starts on its first status.
    QCOMPARE(editor->state().status, u"Triage"_s);
    QCOMPARE(editor->footerText(), u"Add a title before saving."_s);
    // The disabled form could not hold the focus during the failure, so the title field has to
    // receive it once the options are in.
    QCOMPARE(QApplication::focusWidget(), editor->form()->titleField());
}

// Takes the ways out of the sheet in turn: Escape without edits, Escape and Cancel with edits,
// then the alert's own buttons. With edits, only the discard button may end the editing.
void RecordEditorTests::escapeAsksBeforeDroppingEdits()
{
    Shell shell(m_folder.path(), {});
    QVERIFY(showActive(shell));
    RecordEditor *editor = openEditor(shell, EditorRequest());
    QVERIFY(editor);

    // Nothing typed: Escape closes at once.
    QTest::keyClick(editor->form()->titleField(), Qt::Key_Escape);
    // The model holds the request for as long as the editor is open, so an empty one means that
    // the sheet was closed.
    QCOMPARE(shell.model.editor(), std::nullopt);

    // The sheet from the first opening is closed, so its pointer is replaced before further use.
    editor = openEditor(shell, EditorRequest());
    QVERIFY(editor);
    QTest::keyClicks(editor->form()->titleField(), u"Call the printer company"_s);
    QVERIFY(editor->state().hasUnsavedChanges());
    QTest::keyClick(editor->form()->titleField(), Qt::Key_Escape);
    QVERIFY(editor->confirmingDiscard());
    QVERIFY(shell.model.editor().has_value());
    // Focus on the keep button is what makes Return harmless in the alert.
    QCOMPARE(QApplication::focusWidget(), editor->confirmation()->keepEditingButton());

    // Escape in the alert keeps editing; so does Return, its default.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!editor->confirmingDiscard());
    // The same pointer as before: the alert went away without the sheet being built anew, so the
    // typed title is still there.
    QCOMPARE(shownEditor(shell), editor);
    editor->cancelButton()->click();
    QVERIFY(editor->confirmingDiscard());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!editor->confirmingDiscard());
    QCOMPARE(editor->state().title, u"Call the printer company"_s);

    editor->cancelButton()->click();
    editor->confirmation()->discardButton()->click();
    QCOMPARE(shell.model.editor(), std::nullopt);
    // Checks the window as well as the model. Showing no sheet at all passes too, since an empty
    // optional differs from one that holds a value.
    QVERIFY(shell.view.shownSheet() != std::optional(WorkspaceView::Sheet::editor));
}

void RecordEditorTests::refusedSaveKeepsTheSheetAndTheEdits()
{
    // No verified identity: the model refuses with its notice, which the sheet shows.
    Shell shell(m_folder.path(), {});
    QVERIFY(showActive(shell));
    RecordEditor *editor = openEditor(shell, EditorRequest());
    QVERIFY(editor);
    QTest::keyClicks(editor->form()->titleField(), u"Renew the domain"_s);
    QVERIFY(editor->saveButton()->isEnabled());
    QCOMPARE(editor->footerText(), u"Unsaved changes · checked against the shared record on save."_s);

    // Control with Return saves from inside the notes, where Return alone starts a new line.
    QTest::keyClick(editor->form()->notesField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(editor->error().has_value());
    QCOMPARE(editor->error(), std::optional(u"Connect your own Notion account and refresh before saving."_s));
    QVERIFY(editor->errorLabel()->isVisible());
    QCOMPARE(shownEditor(shell), editor);
    // The refusal leaves the typed title in place and the form enabled, so the person can connect
    // and save again without retyping.
    QCOMPARE(editor->form()->titleField()->text(), u"Renew the domain"_s);
    QVERIFY(editor->form()->isEnabled());
}

void RecordEditorTests::notesCounterTurnsRedPastTheLimit_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("red");

    // The two rows sit on either side of the limit: 2,000 characters are still allowed and 2,001
    // are one too many.
    QTest::newRow("at 2,000") << 2000 << false;
    QTest::newRow("at 2,001") << 2001 << true;
}

void RecordEditorTests::notesCounterTurnsRedPastTheLimit()
{
    QFETCH(int, target);
    QFETCH(bool, red);

    Shell shell(m_folder.path(), {});
    EditorRequest request;
    request.support = true;
    RecordEditor *editor = openEditor(shell, request);
    QVERIFY(editor);
    QVERIFY(editor->state().isSupport());
    // Qt's line edits do not emit textEdited when the text is set from code, so the signal is sent
    // by hand to stand for typing.
    editor->form()->titleField()->setText(u"Laptop will not boot"_s);
    Q_EMIT editor->form()->titleField()->textEdited(u"Laptop will not boot"_s);

    // The count is of what a save sends: the header and the JSON around the report.
    const qsizetype overhead = editor->state().encodedSummary().size();
    // Right-to-left letters with a combining mark: one character, two UTF-16 units each.
    const QString letter = u"\u05D0\u05B8"_s;
    QPlainTextEdit *report = editor->findChild<OutlinedTextArea *>(u"editor-report"_s)->editor();
    // With an overhead of 100, say, the target 2,001 takes 1,901 letters. They fill 3,802 UTF-16
    // units, so a counter of units would show 3,902 instead of 2,001. The target must be larger
    // than the overhead. Setting the text of a QPlainTextEdit emits textChanged, so no signal has
    // to be sent here.
    report->setPlainText(letter.repeated(target - overhead));
    QCOMPARE(editor->form()->counter()->text(),
             QString::number(target) + u" / 2,000 shared note characters"_s);
    editor->form()->counter()->grab();
    const ColorScheme scheme = ColorScheme::light;
    QCOMPARE(editor->form()->counter()->palette().color(QPalette::WindowText),
             (red ? PelmColor::danger() : BrandColors::muted()).resolved(scheme));
    // One comparison covers both rows: at 2,001 the footer must be this text, and at 2,000 it must
    // be another.
    QCOMPARE(editor->footerText() == u"Shorten the shared notes to 2,000 characters before saving."_s, red);
}

// Compares the child widgets by address and order, so a control that is deleted and made again, or
// added while typing, shows as a difference. A rebuilt field would lose its cursor and focus in
// the middle of a word.
void RecordEditorTests::typingRebuildsNoControl()
{
    Shell shell(m_folder.path(), {});
    RecordEditor *editor = openEditor(shell, editRequest(editedTask()));
    QVERIFY(editor);
    const QList<QWidget *> before = editor->findChildren<QWidget *>();
    QTest::keyClicks(editor->form()->titleField(), u" and agenda"_s);
    QTest::keyClicks(editor->form()->notesField()->editor(), u"More context"_s);
    QCOMPARE(editor->findChildren<QWidget *>(), before);
}

// The alert's card is as tall as its wrapped lines need: none of its text is cut.
void RecordEditorTests::discardAlertShowsItsWholeText()
{
    PelmTest::DesignSystem::registerBundleAssets();
    Shell shell(m_folder.path(), {});
    QVERIFY(showActive(shell));
    RecordEditor *editor = openEditor(shell, EditorRequest());
    QVERIFY(editor);
    QTest::keyClicks(editor->form()->titleField(), u"Call the printer company"_s);
    editor->cancelButton()->click();
    QVERIFY(editor->confirmingDiscard());

    const QList<PelmLabel *> lines = editor->confirmation()->findChildren<PelmLabel *>();
    // Without the exact count, an alert with no labels would pass, as the loop below would check
    // nothing.
    QCOMPARE(lines.size(), 2);
    for (const PelmLabel *line : lines) {
        // heightForWidth gives the height the wrapped text needs at the width the label got. A
        // label may be tall enough and still stick out of its parent, so the next check compares
        // its geometry with the parent's rectangle.
        QVERIFY2(line->height() >= line->heightForWidth(line->width()), qPrintable(line->text()));
        QVERIFY2(line->parentWidget()->rect().contains(line->geometry()), qPrintable(line->text()));
    }
}

void RecordEditorTests::linksInAnyIDFormShowChosen_data()
{
    QTest::addColumn<QString>("form");

    // The values are words that the test looks for inside the string, so the last row's text
    // triggers both changes.
    QTest::newRow("hyphenated, as Notion writes it") << u"dashed"_s;
    QTest::newRow("without hyphens") << u"bare"_s;
    QTest::newRow("in capitals") << u"upper"_s;
    QTest::newRow("without hyphens, in capitals") << u"bare upper"_s;
}

// The members, projects and clients the switches stand for come from other reads than the record,
// so a record may name the same person or page in another form of its id.
void RecordEditorTests::linksInAnyIDFormShowChosen()
{
    QFETCH(QString, form);
    // Takes its id by value because remove changes it in place. In the last row the first id below
    // becomes A1E00000000040008000000000000001.
    const auto written = [&form](QString id) {
        if (form.contains(u"bare"_s))
            id.remove(u'-');
        return form.contains(u"upper"_s) ? id.toUpper() : id;
    };
    // Each id holds at least one letter, since capitals would change nothing in an id of digits
    // alone.
    const QString alex = u"a1e00000-0000-4000-8000-000000000001"_s;
    const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;
    const QString clientID = u"c1000000-0000-4000-8000-000000000001"_s;

    Shell shell(m_folder.path(), {});
    CollectionSnapshot clients;
    clients.collection = PelmCollection::clients;
    clients.complete = true;
    WorkRecord client;
    client.id = clientID;
    client.collection = PelmCollection::clients;
    client.title = u"Northwind"_s;
    clients.records = {client};
    ModelListsState::setSnapshots(shell.model, {{PelmCollection::clients, clients}});
    shell.model.setMemberNamesForTests({{alex, u"Alex"_s}, {sam, u"Sam"_s}});
    WorkRecord record = editedTask();
    record.owners = {u"Alex"_s};
    record.ownerIDs = {written(alex)};
    record.clientIDs = {written(clientID)};

    RecordEditor *editor = openEditor(shell, editRequest(record));
    QVERIFY(editor);
    QVERIFY(ownerSwitch(*editor, alex)->isChecked());
    QVERIFY(!ownerSwitch(*editor, sam)->isChecked());
    QVERIFY(editor->findChild<QCheckBox *>(u"editor-client-"_s + clientID)->isChecked());
    // Matching an id written in another form must not look like an edit.
    QVERIFY(!editor->state().hasUnsavedChanges());

    // Sam joins Alex, who stays as the record names him.
    ownerSwitch(*editor, sam)->click();
    // Both lists are sorted because the order of owners in a draft is left open. The new owner is
    // expected in the member list's form, next to the first one in the record's form.
    QStringList owners = editor->state().draft().ownerIDs;
    owners.sort();
    QStringList expected{written(alex), sam};
    expected.sort();
    QCOMPARE(owners, expected);
    // Turned off and on again, Alex is one owner, not two.
    ownerSwitch(*editor, alex)->click();
    // The switch was built from the hyphenated id, yet turning it off must also remove the link
    // that the record wrote in another form.
    QCOMPARE(editor->state().draft().ownerIDs, QStringList{sam});
    ownerSwitch(*editor, alex)->click();
    // Checks only the number, so the form in which the owner comes back is left open.
    QCOMPARE(editor->state().draft().ownerIDs.size(), 2);
}

// Covers the demo workspace, whose records come from a refresh and not from prepared snapshots.
// The owner's name on the record and the switch that is on must agree.
void RecordEditorTests::previewRecordShowsItsOwners()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    // The refresh has to finish before the lists are read, or the task may not be there yet.
    QVERIFY(PelmTest::awaitTask(PelmTest::finished(shell.model.refresh())));
    // A local copy, so the iterator found below stays valid while the editor works on the model.
    const QList<WorkRecord> tasks = shell.model.lists().tasks();
    const auto delivery = std::find_if(tasks.cbegin(), tasks.cend(), [](const WorkRecord &record) {
        return record.title == u"Example · Plan the next delivery"_s;
    });
    QVERIFY(delivery != tasks.cend());
    QCOMPARE(delivery->owners, QStringList{u"Alex"_s});
    shell.view.show();
    shell.model.presentEditor(editRequest(*delivery));
    RecordEditor *editor = shownEditor(shell);
    QVERIFY(editor);
    QTRY_VERIFY(editor->state().loaded);

    // Collects every owner switch that is on, so an owner chosen by mistake fails the test as
    // surely as a missing one.
    QStringList on;
    for (const QCheckBox *owner : editor->findChildren<QCheckBox *>()) {
        if (owner->objectName().startsWith(u"editor-owner-"_s) && owner->isChecked())
            on.append(owner->text());
    }
    QCOMPARE(on, QStringList{u"Alex"_s});
    QVERIFY(!editor->state().hasUnsavedChanges());
}

PELM_TEST_CLASS(RecordEditorTests)

#include "RecordEditorTests.moc"
