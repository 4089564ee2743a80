/*
 * Exercises the meeting capture sheet through its real widgets and checks what comes out the other
 * side: the draft in capture(), the footer text, the save button and the fake transport's call
 * list. A test normally builds its own Fixture, takes a sheet from it and confirms that the sheet
 * exists and has loaded before touching any field. Text goes in through type(), which also sends
 * the signal a real keystroke would send. Closing is observed as a closeRequested signal, because
 * the sheet asks to be closed and leaves the rest to whoever holds it.
 */
#include "MeetingSheetFixture.h"
#include "PelmCore/meetings/MeetingMessages.h"
#include "Pelmora/controls/DiscardPrompt.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/meetings/GrowingTextField.h"
#include "Pelmora/meetings/MeetingDayField.h"
#include "Pelmora/meetings/MeetingDecisionBlock.h"
#include "Pelmora/meetings/MeetingFollowUpBlock.h"
#include "Pelmora/shell/SheetHost.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using MeetingSheet::Fixture;

namespace {

// The ids tie the records of projectsAndClients() to the requests: p-1 is the project linked to
// c-1, and p-2 exists just to be left out of the picker.
const QString project = u"p-1"_s;
const QString finishedProject = u"p-2"_s;
const QString client = u"c-1"_s;

// Both snapshots carry the same read time, taken once. The open project holds the client's id,
// which is the link the first preset row depends on; without it that row could not arrive at
// Northstar.
QHash<PelmCollection, CollectionSnapshot> projectsAndClients()
{
    WorkRecord open = PageFixture::record(PelmCollection::projects, project, u"Onboarding"_s);
    open.clientIDs = {client};
    WorkRecord finished = PageFixture::record(PelmCollection::projects, finishedProject, u"Old site"_s);
    finished.status = u"Done"_s;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {
        {PelmCollection::projects, PageFixture::snapshot(PelmCollection::projects, {open, finished}, now)},
        {PelmCollection::clients,
         PageFixture::snapshot(PelmCollection::clients,
                               {PageFixture::record(PelmCollection::clients, client, u"Northstar"_s)}, now)}};
}

// QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for edits by the user.
// Emitting it by hand lets a form that listens to textEdited see the change. An empty text is sent
// too, so a data row with no value still counts as an edit.
void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    Q_EMIT field->textEdited(text);
}

// Reads the value stored with an entry, not its visible text. An entry without a stored value,
// such as a "nothing chosen" line, therefore comes back as an empty string and has to appear as
// QString() in the expected lists.
QStringList pickerValues(const QComboBox *picker)
{
    QStringList values;
    for (int index = 0; index < picker->count(); ++index)
        values << picker->itemData(index).toString();
    return values;
}

} // namespace

// The capture sheet over a fake Notion: what it reads, what blocks a save and what closing asks.
class MeetingCaptureViewTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these private slots in the order declared and finds the rows for a test by its
    // name plus _data. Renaming one of a pair without the other leaves the QFETCH calls without
    // columns to read.
    void presetsFollowTheRequest_data();
    void presetsFollowTheRequest();
    void optionsComeFromTheSchemas();
    void optionReadFailureLocksTheForm();
    void blockedReasons_data();
    void blockedReasons();
    void recordCountInTheFooter();
    void cancelAsksOnlyWhenSomethingWouldBeLost_data();
    void cancelAsksOnlyWhenSomethingWouldBeLost();
    void escapeAsksBeforeClosing();
    void dueSwitchStartsThreeDaysOn();
    void meetingDayIsGregorianWhateverTheLocale_data();
    void meetingDayIsGregorianWhateverTheLocale();
    void previewModeNeverSaves();
    void refusedSaveKeepsTheForm();
};

void MeetingCaptureViewTests::presetsFollowTheRequest_data()
{
    QTest::addColumn<std::optional<QString>>("projectID");
    QTest::addColumn<std::optional<QString>>("clientID");
    QTest::addColumn<QString>("shownProject");
    QTest::addColumn<QString>("shownClient");
    // The request names only the project. Northstar has to be found through the project's own
    // clientIDs: p-1 leads to c-1, and c-1 to the shown name.
    QTest::newRow("from a project with a client")
        << std::optional(project) << std::optional<QString>() << u"Onboarding"_s << u"Northstar"_s;
    // The link is not followed backwards: c-1 belongs to the open project, yet a request with just
    // the client leaves the project unchosen.
    QTest::newRow("from a client") << std::optional<QString>() << std::optional(client) << u"No project"_s
                                   << u"Northstar"_s;
    QTest::newRow("from nowhere") << std::optional<QString>() << std::optional<QString>() << u"No project"_s
                                  << u"No client"_s;
}

void MeetingCaptureViewTests::presetsFollowTheRequest()
{
    QFETCH(std::optional<QString>, projectID);
    QFETCH(std::optional<QString>, clientID);
    QFETCH(QString, shownProject);
    QFETCH(QString, shownClient);
    Fixture fixture;
    // The lists go into the model before the sheet is created, so that the presets can be matched
    // to names when the request is applied.
    ModelListsState::setSnapshots(*fixture.model, projectsAndClients());
    MeetingCaptureRequest request;
    request.projectID = projectID;
    request.clientID = clientID;
    const auto sheet = fixture.sheet(request);
    // The pointer is tested first, since QVERIFY would otherwise call loaded() on null. A failed
    // QVERIFY returns from the test, so the lines below can rely on a loaded sheet.
    QVERIFY(sheet && sheet->loaded());
    QCOMPARE(sheet->projectPicker()->currentText(), shownProject);
    QCOMPARE(sheet->clientPicker()->currentText(), shownClient);
    // A finished project is never offered.
    QVERIFY(!pickerValues(sheet->projectPicker()).contains(finishedProject));
    // Alex is known: the first rows are his.
    QCOMPARE(sheet->capture().actions.constFirst().ownerIDs, QStringList{MeetingFixture::alex});
    QCOMPARE(sheet->capture().decisions.constFirst().ownerIDs, QStringList{MeetingFixture::alex});
    QCOMPARE(sheet->capture().decisions.constFirst().status, u"Approved"_s);
}

void MeetingCaptureViewTests::optionsComeFromTheSchemas()
{
    Fixture fixture;
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    QVERIFY(sheet->findChild<QWidget *>(u"meeting-form"_s)->isEnabled());
    // The leading empty value is the entry for no type; the two names after it come from the
    // fake's schema.
    QCOMPARE(pickerValues(sheet->typePicker()),
             (QStringList{QString(), u"Client call"_s, u"Partner review"_s}));
    const MeetingDecisionBlock *decision = sheet->decisionBlocks().constFirst();
    // "Superseded" is never offered; the new row keeps "Approved" though the source lacks it.
    QCOMPARE(pickerValues(decision->status()), (QStringList{u"Proposed"_s, u"Accepted"_s, u"Approved"_s}));
    QCOMPARE(decision->status()->currentText(), u"Approved"_s);
    QCOMPARE(pickerValues(decision->area()), (QStringList{QString(), u"Delivery"_s, u"Finance"_s}));
    QCOMPARE(sheet->followUpBlocks().constFirst()->owner()->currentText(), u"Alex"_s);
}

void MeetingCaptureViewTests::optionReadFailureLocksTheForm()
{
    // With false as the second argument the option read fails, while the default fixture used by
    // the other tests lets it succeed.
    Fixture fixture({}, false);
    const auto sheet = fixture.sheet();
    QVERIFY(sheet);
    QVERIFY(!sheet->loaded());
    // Only the fixed beginning of the message is compared, so the text after it may vary.
    QVERIFY(sheet->error()->startsWith(
        u"Could not read the shared meeting options. Reconnect and try again. "_s));
    // The sheet is never shown in this test, so isVisible() would be false for everything in it.
    // isVisibleTo() asks whether the line would appear if the sheet did.
    QVERIFY(sheet->errorLine()->isVisibleTo(sheet.get()));
    QCOMPARE(sheet->footerLine()->text(), u"Waiting for the shared meeting options."_s);
    QVERIFY(!sheet->saveButton()->isEnabled());
    QVERIFY(!sheet->findChild<QWidget *>(u"meeting-form"_s)->isEnabled());
    // The decisions are not read once the meetings failed.
    QCOMPARE(fixture.transport->calls().size(), 1);
    // Cancel has to work although the form is locked. Nothing was typed, so one click gives one
    // close request and no question.
    QSignalSpy closed(sheet.get(), &MeetingCaptureView::closeRequested);
    sheet->cancelButton()->click();
    QCOMPARE(closed.size(), 1);
}

// An empty value in the blocked column means that the sheet may be saved. Apart from the two title
// rows, each row has a valid title, so the reason it expects can't be hidden by a missing name.
void MeetingCaptureViewTests::blockedReasons_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("nextStep");
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("followUp");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("blocked");
    const QString sam = MeetingFixture::sam;
    // Exactly 2,000 characters are still accepted. Adding one "y" makes 2,001 and blocks the save,
    // so the pair of next-step rows fixes the limit from both sides.
    const QString longText = QString(2000, u'x');
    QTest::newRow("empty title") << QString() << QString() << QString() << QString() << QString() << sam
                                 << MeetingMessages::nameMissing();
    QTest::newRow("white-space title") << u" \n "_s << QString() << QString() << QString() << QString() << sam
                                       << MeetingMessages::nameMissing();
    QTest::newRow("2,000-character next step")
        << u"Review"_s << longText << QString() << QString() << QString() << sam << QString();
    QTest::newRow("2,001-character next step") << u"Review"_s << longText + u"y"_s << QString() << QString()
                                               << QString() << sam << MeetingMessages::nextActionTooLong();
    // The statement is filled in here so that the length of the reason is the one thing wrong. The
    // 1 passed to the message counts from one: it means the first block, which constFirst()
    // returns below.
    QTest::newRow("2,001-character reason") << u"Review"_s << QString() << u"Ship it"_s << longText + u"y"_s
                                            << QString() << sam << MeetingMessages::decisionReasonTooLong(1);
    QTest::newRow("reason without a statement")
        << u"Review"_s << QString() << QString() << u"Because"_s << QString() << sam
        << MeetingMessages::decisionStatementMissing(1);
    QTest::newRow("follow-up without owner")
        << u"Review"_s << QString() << QString() << QString() << u"Call"_s << QString()
        << MeetingMessages::followUpOwnerMissing(1);
    QTest::newRow("owner no longer a member")
        << u"Review"_s << QString() << QString() << QString() << u"Call"_s
        << u"0ld00000-0000-4000-8000-000000000009"_s << MeetingMessages::followUpOwnerMissing(1);
    QTest::newRow("nothing wrong") << u"Review"_s << QString() << u"Ship it"_s << u"Because"_s << u"Call"_s
                                   << sam << QString();
}

void MeetingCaptureViewTests::blockedReasons()
{
    QFETCH(QString, title);
    QFETCH(QString, nextStep);
    QFETCH(QString, decision);
    QFETCH(QString, reason);
    QFETCH(QString, followUp);
    QFETCH(QString, owner);
    QFETCH(QString, blocked);
    Fixture fixture;
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    type(sheet->titleField(), title);
    sheet->nextStepField()->setPlainText(nextStep);
    MeetingDecisionBlock *decisionBlock = sheet->decisionBlocks().constFirst();
    type(decisionBlock->statement(), decision);
    decisionBlock->reason()->setPlainText(reason);
    MeetingFollowUpBlock *followUpBlock = sheet->followUpBlocks().constFirst();
    type(followUpBlock->task(), followUp);
    QComboBox *ownerPicker = followUpBlock->owner();
    // findData compares the stored ids and gives -1 when none matches. An empty owner is looked up
    // in the same way, so that row picks an entry with an empty value if there is one and
    // otherwise gets one added.
    int ownerIndex = ownerPicker->findData(owner);
    if (ownerIndex < 0) {
        // An owner the member list no longer has, as a row made before the list changed holds.
        ownerPicker->addItem(owner, owner);
        ownerIndex = ownerPicker->count() - 1;
    }
    ownerPicker->setCurrentIndex(ownerIndex);
    // Changing the index in code does not emit activated, which Qt sends only when the user picks
    // an entry, so the test sends it for the form to take over the owner.
    Q_EMIT ownerPicker->activated(ownerIndex);

    // An absent reason is turned into an empty string, so it can be compared with the rows that
    // expect no block.
    QCOMPARE(sheet->blockedReason().value_or(QString()), blocked);
    QCOMPARE(sheet->saveButton()->isEnabled(), blocked.isEmpty());
    if (!blocked.isEmpty()) {
        QCOMPARE(sheet->footerLine()->text(), blocked);
        // Nothing is sent for a blocked sheet, even when asked.
        fixture.transport->clearCalls();
        // Calls save() directly, because a disabled button would swallow a click and prove nothing
        // about save() itself. The call list was emptied just before, so reads made while loading
        // the options are not counted.
        sheet->save();
        QVERIFY(fixture.transport->waitUntilIdle());
        QCOMPARE(fixture.transport->calls().size(), 0);
    }
}

void MeetingCaptureViewTests::recordCountInTheFooter()
{
    Fixture fixture;
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    type(sheet->titleField(), u"Weekly"_s);
    // The form already has a decision row and a follow-up row, but both are blank and add nothing.
    // Only the meeting counts, which also calls for the singular "record".
    QCOMPARE(sheet->footerLine()->text(), u"Saves 1 record to Notion."_s);

    type(sheet->decisionBlocks().constFirst()->statement(), u"Ship it"_s);
    type(sheet->followUpBlocks().constFirst()->task(), u"Call"_s);
    sheet->addFollowUpButton()->click();
    QCOMPARE(sheet->followUpBlocks().size(), 2);
    type(sheet->followUpBlocks().at(1)->task(), u"Write"_s);
    sheet->addDecisionButton()->click();
    // One meeting, one decision and two follow-ups make 4. The decision block added last has no
    // statement and is left out of the count.
    QCOMPARE(sheet->footerLine()->text(), u"Saves 4 records to Notion."_s);

    sheet->followUpBlocks().at(1)->removeButton()->click();
    QCOMPARE(sheet->followUpBlocks().size(), 1);
    // Removing the block must take its draft along, not just its widgets: capture() drops to one
    // action and the footer goes from 4 to 3.
    QCOMPARE(sheet->capture().actions.size(), 1);
    QCOMPARE(sheet->footerLine()->text(), u"Saves 3 records to Notion."_s);
}

void MeetingCaptureViewTests::cancelAsksOnlyWhenSomethingWouldBeLost_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("asks");
    // The name and the notes link treat white space differently. Two spaces as a name are nothing
    // worth keeping, while a single space as a notes link makes the sheet dirty.
    QTest::newRow("nothing typed") << QString() << QString() << false;
    QTest::newRow("white-space name") << u"  "_s << QString() << false;
    QTest::newRow("a name") << u"Weekly"_s << QString() << true;
    QTest::newRow("a notes link of one space") << QString() << u" "_s << true;
}

void MeetingCaptureViewTests::cancelAsksOnlyWhenSomethingWouldBeLost()
{
    QFETCH(QString, title);
    QFETCH(QString, notes);
    QFETCH(bool, asks);
    Fixture fixture;
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    // The prompt is checked with isVisible(), which is true only when its ancestors are shown as
    // well, so the sheet has to be on screen.
    sheet->show();
    type(sheet->titleField(), title);
    type(sheet->notesField(), notes);
    QCOMPARE(sheet->dirty(), asks);
    QSignalSpy closed(sheet.get(), &MeetingCaptureView::closeRequested);
    sheet->cancelButton()->click();
    QCOMPARE(sheet->discardPrompt()->isVisible(), asks);
    // When the sheet asks, the close request has to wait for the answer, so the count stays 0
    // until Discard is clicked at the end.
    QCOMPARE(closed.size(), asks ? 0 : 1);
    if (!asks)
        return;
    // Return keeps editing, the form unchanged.
    QTest::keyClick(sheet->discardPrompt()->keepEditingButton(), Qt::Key_Return);
    QVERIFY(!sheet->discardPrompt()->isVisible());
    QCOMPARE(sheet->titleField()->text(), title);
    QCOMPARE(closed.size(), 0);
    // Keeping the draft does not use up the question: the second Cancel asks again, and Discard
    // then sends exactly one close request.
    sheet->cancelButton()->click();
    sheet->discardPrompt()->discardButton()->click();
    QCOMPARE(closed.size(), 1);
}

// Escape reaches the sheet through the window's sheet host, which asks the sheet before closing it.
void MeetingCaptureViewTests::escapeAsksBeforeClosing()
{
    Fixture fixture;
    QWidget window;
    window.resize(900, 800);
    // Declared after the window, so it is destroyed before it.
    SheetHost host(new QWidget(&window), &window);
    // The smart pointer gives the sheet up before it is presented, so it can't delete a widget
    // that has become part of the window.
    MeetingCaptureView *sheet = fixture.sheet().release();
    QVERIFY(sheet && sheet->loaded());
    bool dismissed = false;
    host.present(sheet, {}, [&dismissed] { dismissed = true; });
    window.show();
    // The visibility checks below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(sheet->titleField(), u"Weekly"_s);
    QSignalSpy closed(sheet, &MeetingCaptureView::closeRequested);
    // The key goes to the field being edited. A key press that a widget does not accept passes on
    // to its parents, which is how it can get from the title to the host.
    QTest::keyClick(sheet->titleField(), Qt::Key_Escape);
    QVERIFY(sheet->discardPrompt()->isVisible());
    QCOMPARE(closed.size(), 0);
    // The second Escape answers the prompt and nothing more: it means keep editing, so the sheet
    // stays open and the host's dismissal callback has not run.
    QTest::keyClick(sheet->discardPrompt()->keepEditingButton(), Qt::Key_Escape);
    QVERIFY(!sheet->discardPrompt()->isVisible());
    QCOMPARE(closed.size(), 0);
    QVERIFY(!dismissed);
}

void MeetingCaptureViewTests::dueSwitchStartsThreeDaysOn()
{
    Fixture fixture;
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    MeetingFollowUpBlock *followUp = sheet->followUpBlocks().constFirst();
    // An unset date, not an empty text, stands for a follow-up without a due day.
    QVERIFY(!followUp->draft().dueDate);
    followUp->due()->setChecked(true);
    // Three days after 10 March 2026 in the pinned clock.
    QCOMPARE(followUp->draft().dueDate, std::optional(u"2026-03-13"_s));
    followUp->dueDay()->setDate(QDate(2026, 4, 2));
    QCOMPARE(followUp->draft().dueDate, std::optional(u"2026-04-02"_s));
    followUp->due()->setChecked(false);
    QVERIFY(!followUp->draft().dueDate);
    // Switching off forgets the chosen 2 April: switching on again starts from the clock's day
    // plus three, 13 March, as it did the first time.
    followUp->due()->setChecked(true);
    QCOMPARE(followUp->draft().dueDate, std::optional(u"2026-03-13"_s));
}

// These locales bring their own calendars or digits. In the Persian calendar 1 December 2026 falls
// in 1405, and the Thai year is 2026 + 543 = 2569.
void MeetingCaptureViewTests::meetingDayIsGregorianWhateverTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Persian") << QLocale(QLocale::Persian, QLocale::Iran);
    QTest::newRow("Thai") << QLocale(QLocale::Thai, QLocale::Thailand);
    QTest::newRow("Arabic, Saudi Arabia") << QLocale(QLocale::Arabic, QLocale::SaudiArabia);
}

void MeetingCaptureViewTests::meetingDayIsGregorianWhateverTheLocale()
{
    QFETCH(QLocale, locale);
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back.
    const QLocale saved;
    QLocale::setDefault(locale);
    Fixture fixture;
    const auto sheet = fixture.sheet();
    // Widgets take up the default locale when they are created, so it is needed only until the
    // sheet exists. It is restored before the first check because a failing QVERIFY returns at
    // once and would leave the foreign locale to later tests.
    QLocale::setDefault(saved);
    QVERIFY(sheet && sheet->loaded());
    MeetingDayField *date = sheet->dateField();
    date->setDay(u"2026-12-01"_s);
    QCOMPARE(sheet->capture().date, u"2026-12-01"_s);
    // Shown with the Gregorian year in ASCII digits, never 1405 or 2569.
    QVERIFY2(date->text().contains(u"2026"_s), qPrintable(date->text()));
    // A day set through the date widget's own setter must reach the draft as well, again in
    // year-month-day form.
    date->setDate(QDate(2027, 1, 31));
    QCOMPARE(sheet->capture().date, u"2027-01-31"_s);
    MeetingFollowUpBlock *followUp = sheet->followUpBlocks().constFirst();
    followUp->due()->setChecked(true);
    QCOMPARE(followUp->draft().dueDate, std::optional(u"2026-03-13"_s));
    QVERIFY2(followUp->dueDay()->text().contains(u"2026"_s), qPrintable(followUp->dueDay()->text()));
}

void MeetingCaptureViewTests::previewModeNeverSaves()
{
    Fixture fixture({u"--demo"_s});
    // Preview data is loaded before the sheet is made. The options checked below differ from those
    // of the fake's schema, and the transport records no call at all.
    fixture.model->loadDemo(std::nullopt);
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    type(sheet->titleField(), u"Weekly"_s);
    QCOMPARE(sheet->footerLine()->text(), u"Preview only · no company records will be changed."_s);
    // The title is filled in, so it is preview mode and not a missing name that keeps the button
    // off.
    QVERIFY(!sheet->saveButton()->isEnabled());
    QCOMPARE(pickerValues(sheet->typePicker()),
             (QStringList{QString(), u"Client"_s, u"Internal"_s, u"Sales"_s, u"Vendor"_s, u"Planning"_s}));
    QCOMPARE(pickerValues(sheet->decisionBlocks().constFirst()->status()),
             (QStringList{u"Approved"_s, u"Proposed"_s}));
    QCOMPARE(fixture.transport->calls().size(), 0);
}

void MeetingCaptureViewTests::refusedSaveKeepsTheForm()
{
    Fixture fixture;
    const auto sheet = fixture.sheet();
    QVERIFY(sheet && sheet->loaded());
    type(sheet->titleField(), u"Weekly"_s);
    QVERIFY(sheet->saveButton()->isEnabled());
    // The fake has no identity answer: the model refuses and says why.
    QSignalSpy closed(sheet.get(), &MeetingCaptureView::closeRequested);
    sheet->saveButton()->click();
    // The refusal arrives through the event loop, so the test waits for the error to appear
    // instead of reading it right after the click.
    QVERIFY(QTest::qWaitFor([&sheet] { return sheet->error().has_value(); }));
    QCOMPARE(sheet->error(), fixture.model->notice().value_or(u"The meeting was not saved."_s));
    QVERIFY(sheet->errorLine()->isVisibleTo(sheet.get()));
    QCOMPARE(sheet->titleField()->text(), u"Weekly"_s);
    // Nothing was stored, so the sheet must not claim a partial save. It stays open with its text,
    // and the button is on again for another try.
    QVERIFY(!sheet->partial());
    QCOMPARE(closed.size(), 0);
    QVERIFY(sheet->saveButton()->isEnabled());
}

PELM_TEST_CLASS(MeetingCaptureViewTests)
#include "MeetingCaptureViewTests.moc"
