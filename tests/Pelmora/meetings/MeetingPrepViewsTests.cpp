/*
 * Checks the two views that prepare a meeting, the panel beside the capture form and the card,
 * together with the text helpers in MeetingPrepLines. The small builders below make tasks,
 * decisions and one meeting, workspace() turns them into snapshots, and these go into the
 * fixture's model before a view is built on it. Results are read from the row widgets, labels and
 * the model's selection. Most views get a pinned clock, so overdue marks do not depend on the day
 * the tests run.
 */
#include "MeetingSheetFixture.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/meetings/MeetingPrepCard.h"
#include "Pelmora/meetings/MeetingPrepGroup.h"
#include "Pelmora/meetings/MeetingPrepLines.h"
#include "Pelmora/meetings/MeetingPrepPanel.h"
#include "Pelmora/meetings/MeetingPrepRow.h"
#include "support/TestRegistry.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;

namespace {

// Shared by followUp() and workspace(), so the follow-ups point at the one meeting in the snapshot
// unless a test changes their link.
const QString meetingID = u"m-1"_s;

// The number goes into both id and title, so 1 gives t-1 and "Follow-up 1". Without a second
// argument the task has no due day and can't be overdue.
WorkRecord followUp(int number, const std::optional<QString> &due = std::nullopt)
{
    WorkRecord record =
        PageFixture::task(u"t-"_s + QString::number(number), u"Follow-up "_s + QString::number(number));
    record.meetingIDs = QStringList{meetingID};
    record.dueDate = due;
    return record;
}

WorkRecord decision(int number, const QString &status)
{
    WorkRecord record = PageFixture::record(PelmCollection::decisions, u"d-"_s + QString::number(number),
                                            u"Decision "_s + QString::number(number));
    record.status = status;
    return record;
}

// A fresh workspace is read now, a stale one two days ago, and the three collections share that
// time. It is measured on the real clock, not the pinned one.
QHash<PelmCollection, CollectionSnapshot> workspace(const QList<WorkRecord> &tasks,
                                                    const QList<WorkRecord> &decisions, bool fresh)
{
    const QDateTime read =
        fresh ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTimeUtc().addDays(-2);
    WorkRecord meeting = PageFixture::record(PelmCollection::meetings, meetingID, u"Kickoff"_s);
    // The meeting's day is kept in dueDate, and the panel shows it as the start of the last
    // meeting's detail line.
    meeting.dueDate = u"2025-01-10"_s;
    meeting.summary = u"Agreed the plan"_s;
    return {{PelmCollection::tasks, PageFixture::snapshot(PelmCollection::tasks, tasks, read)},
            {PelmCollection::meetings, PageFixture::snapshot(PelmCollection::meetings, {meeting}, read)},
            {PelmCollection::decisions, PageFixture::snapshot(PelmCollection::decisions, decisions, read)}};
}

// A group may hold row widgets it has hidden, so counting rowViews() alone could give too many.
// Visibility is taken relative to the group because these views are never shown on screen.
QStringList shownTitles(const MeetingPrepGroup *group)
{
    QStringList titles;
    for (const MeetingPrepRow *row : group->rowViews()) {
        if (row->isVisibleTo(group))
            titles << row->title();
    }
    return titles;
}

// Nine is one more than the panel shows and four more than the card shows, so both limits come
// into play.
QList<WorkRecord> nineFollowUps()
{
    QList<WorkRecord> tasks;
    for (int number = 1; number <= 9; ++number)
        tasks << followUp(number);
    return tasks;
}

} // namespace

// The preparation beside the capture form and on the Meetings page, and the lines they share.
class MeetingPrepViewsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detailLines_data();
    void detailLines();
    void panelWarnsUntilBothSourcesAreCurrent_data();
    void panelWarnsUntilBothSourcesAreCurrent();
    void panelNarrowsToTheChosenProjectOrClient();
    void panelShowsEightAndCardFiveWithTheRest();
    void overdueFollowUpsTurnRed();
    void cardRowOpensTheRecord();
    void recordMeetingWaitsForTheOpenSheet();
};

void MeetingPrepViewsTests::detailLines_data()
{
    QTest::addColumn<WorkRecord>("record");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("decisionLine");
    WorkRecord bare = PageFixture::record(PelmCollection::tasks, u"a"_s, u"A"_s);
    QTest::newRow("nothing known") << bare << u"Unassigned"_s << u"Unassigned"_s << QString();
    WorkRecord full = bare;
    full.owners = {u"Alex"_s, u"Sam"_s};
    full.status = u"Next"_s;
    // The lines keep only the day of a date-time: this value becomes 2026-03-01, and the time and
    // offset are dropped.
    full.dueDate = u"2026-03-01T09:00:00+01:00"_s;
    QTest::newRow("owners, status and a date-time")
        << full << u"Alex, Sam · Next · due 2026-03-01"_s << u"Alex, Sam · due 2026-03-01"_s
        << u"Next · review 2026-03-01"_s;
    // A status that is set but empty is not the same as no status. The panel line still adds its
    // separator and ends in " · ", while the decision line stays empty.
    WorkRecord emptyStatus = bare;
    emptyStatus.status = QString();
    QTest::newRow("an empty status still counts")
        << emptyStatus << u"Unassigned · "_s << u"Unassigned"_s << QString();
}

void MeetingPrepViewsTests::detailLines()
{
    QFETCH(WorkRecord, record);
    QFETCH(QString, panel);
    QFETCH(QString, card);
    QFETCH(QString, decisionLine);
    // The same record gives three different lines. The panel names owners, status and due day, the
    // card leaves the status out, and a decision has no owners and says "review" instead of "due".
    QCOMPARE(MeetingPrepLines::followUpInPanel(record), panel);
    QCOMPARE(MeetingPrepLines::followUpInCard(record), card);
    QCOMPARE(MeetingPrepLines::decision(record), decisionLine);
    QCOMPARE(MeetingPrepLines::columnHeader(u"Open follow-ups"_s, 3), u"OPEN FOLLOW-UPS · 3"_s);
    // The rest is the total minus what is shown, 9 - 5 = 4. When everything fits the result is
    // unset, not "+ 0 more".
    QCOMPARE(MeetingPrepLines::moreLine(9, 5), std::optional(u"+ 4 more"_s));
    QCOMPARE(MeetingPrepLines::moreLine(5, 5), std::optional<QString>());
}

void MeetingPrepViewsTests::panelWarnsUntilBothSourcesAreCurrent_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<bool>("warns");
    // Missing data counts as not current, so a panel without snapshots warns just as one with old
    // data does.
    QTest::newRow("nothing loaded") << false << false << true;
    QTest::newRow("two days old") << true << false << true;
    QTest::newRow("both current") << true << true << false;
}

void MeetingPrepViewsTests::panelWarnsUntilBothSourcesAreCurrent()
{
    QFETCH(bool, loaded);
    QFETCH(bool, fresh);
    QFETCH(bool, warns);
    MeetingSheet::Fixture fixture;
    if (loaded)
        ModelListsState::setSnapshots(*fixture.model, workspace({}, {}, fresh));
    // Freshness is judged against the moment the snapshots were read in.
    MeetingPrepPanel panel(*fixture.model);
    QCOMPARE(panel.staleWarning()->isVisibleTo(&panel), warns);
    // The last meeting is shown even when its data is two days old; it is hidden only when nothing
    // was loaded.
    QCOMPARE(panel.lastMeeting()->isVisibleTo(&panel), loaded);
    if (loaded) {
        QCOMPARE(panel.lastMeetingTitle()->text(), u"Kickoff"_s);
        QCOMPARE(panel.lastMeetingDetail()->text(), u"2025-01-10 · Agreed the plan"_s);
    }
    // The group shows its empty text in all three rows, including the one where nothing was
    // loaded, so only the warning tells "none" from "not known".
    QVERIFY(panel.followUps()->emptyLabel()->isVisibleTo(&panel));
    QCOMPARE(panel.followUps()->emptyLabel()->text(), u"None open"_s);
    QCOMPARE(panel.decisions()->emptyLabel()->text(), u"Nothing waiting"_s);
}

void MeetingPrepViewsTests::panelNarrowsToTheChosenProjectOrClient()
{
    MeetingSheet::Fixture fixture;
    WorkRecord other = followUp(2);
    other.clientIDs = {u"c-2"_s};
    // Both tasks point at a meeting that is not in the workspace. The client is then all that sets
    // them apart when the panel is narrowed.
    other.meetingIDs = QStringList{u"m-elsewhere"_s};
    WorkRecord ours = followUp(1);
    ours.clientIDs = {u"c-1"_s};
    ours.meetingIDs = QStringList{u"m-elsewhere"_s};
    ModelListsState::setSnapshots(*fixture.model, workspace({ours, other}, {}, true));
    MeetingPrepPanel panel(*fixture.model, PageFixture::pinnedClock());
    QCOMPARE(panel.scopeLine()->text(),
             u"Everything open across Pelm. Choose a project or client to narrow it."_s);
    QCOMPARE(shownTitles(panel.followUps()).size(), 2);
    // Only a client is chosen. The panel has to refresh its rows within this call, since they are
    // read straight afterwards.
    panel.setScope({}, {u"c-1"_s});
    QCOMPARE(panel.scopeLine()->text(), u"Open items for this project or client."_s);
    QCOMPARE(shownTitles(panel.followUps()), QStringList{u"Follow-up 1"_s});
}

void MeetingPrepViewsTests::panelShowsEightAndCardFiveWithTheRest()
{
    MeetingSheet::Fixture fixture;
    ModelListsState::setSnapshots(*fixture.model,
                                  workspace(nineFollowUps(), {decision(1, u"Proposed"_s)}, true));
    MeetingPrepPanel panel(*fixture.model, PageFixture::pinnedClock());
    // The panel stops at eight of nine and does not mention the ninth. The card shows five, but
    // its header still counts all nine and its last line names the other four.
    QCOMPARE(shownTitles(panel.followUps()).size(), 8);
    QVERIFY(!panel.followUps()->moreLabel()->isVisibleTo(&panel));
    QCOMPARE(shownTitles(panel.decisions()), QStringList{u"Decision 1"_s});

    MeetingPrepCard card(*fixture.model, PageFixture::pinnedClock());
    QCOMPARE(card.objectName(), u"meeting-prep-card"_s);
    QCOMPARE(shownTitles(card.followUps()).size(), 5);
    QCOMPARE(card.followUps()->header()->text(), u"OPEN FOLLOW-UPS · 9"_s);
    QVERIFY(card.followUps()->moreLabel()->isVisibleTo(&card));
    QCOMPARE(card.followUps()->moreLabel()->text(), u"+ 4 more"_s);
    QCOMPARE(card.decisions()->header()->text(), u"DECISIONS TO REVIEW · 1"_s);
    QVERIFY(!card.decisions()->moreLabel()->isVisibleTo(&card));

    ModelListsState::setSnapshots(*fixture.model, workspace({}, {}, true));
    // Replaces the rows with the new, empty lists before the labels are read. Rows left from the
    // first fill must not remain visible, which the last check confirms.
    card.sync();
    QCOMPARE(card.followUps()->emptyLabel()->text(), u"No open follow-ups"_s);
    QVERIFY(card.followUps()->emptyLabel()->isVisibleTo(&card));
    QCOMPARE(card.decisions()->emptyLabel()->text(), u"No decisions waiting"_s);
    QCOMPARE(shownTitles(card.followUps()), QStringList());
}

void MeetingPrepViewsTests::overdueFollowUpsTurnRed()
{
    MeetingSheet::Fixture fixture;
    WorkRecord pastReview = decision(1, u"Needs review"_s);
    pastReview.dueDate = u"2020-01-01"_s;
    ModelListsState::setSnapshots(
        *fixture.model,
        workspace({followUp(1, u"2020-01-01"_s), followUp(2, u"2099-01-01"_s)}, {pastReview}, true));
    MeetingPrepPanel panel(*fixture.model, PageFixture::pinnedClock());
    MeetingPrepCard card(*fixture.model, PageFixture::pinnedClock());
    // Both views must agree. The earlier due day comes first, so row 0 is the overdue task in
    // either of them.
    for (const MeetingPrepGroup *group : {panel.followUps(), card.followUps()}) {
        QCOMPARE(group->rowViews().at(0)->title(), u"Follow-up 1"_s);
        QVERIFY(group->rowViews().at(0)->overdue());
        QVERIFY(!group->rowViews().at(1)->overdue());
    }
    // A decision whose review day passed never turns red.
    QVERIFY(!panel.decisions()->rowViews().at(0)->overdue());
    QVERIFY(!card.decisions()->rowViews().at(0)->overdue());
    // The review day is still written out although the row is not marked.
    QCOMPARE(card.decisions()->rowViews().at(0)->detail(), u"Needs review · review 2020-01-01"_s);
}

void MeetingPrepViewsTests::cardRowOpensTheRecord()
{
    MeetingSheet::Fixture fixture;
    ModelListsState::setSnapshots(*fixture.model,
                                  workspace({followUp(1)}, {decision(1, u"Proposed"_s)}, true));
    MeetingPrepCard card(*fixture.model, PageFixture::pinnedClock());
    card.decisions()->rowViews().at(0)->click();
    // With nothing selected, value_or gives a blank record, so a click without effect fails the
    // comparison instead of reading an empty optional.
    QCOMPARE(fixture.model->selected().value_or(WorkRecord()).id, u"d-1"_s);
    // The selection is cleared between the clicks, so the second result can't be left over from
    // the first.
    fixture.model->setSelected(std::nullopt);
    card.followUps()->rowViews().at(0)->click();
    QCOMPARE(fixture.model->selected().value_or(WorkRecord()).id, u"t-1"_s);

    // Beside the form the same rows take no clicks.
    fixture.model->setSelected(std::nullopt);
    MeetingPrepPanel panel(*fixture.model, PageFixture::pinnedClock());
    QVERIFY(panel.followUps()->rowViews().at(0)->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Ignoring the mouse is not enough: without NoFocus a row could still be reached with the Tab
    // key and pressed from the keyboard.
    QCOMPARE(panel.followUps()->rowViews().at(0)->focusPolicy(), Qt::NoFocus);
}

void MeetingPrepViewsTests::recordMeetingWaitsForTheOpenSheet()
{
    MeetingSheet::Fixture fixture;
    MeetingPrepCard card(*fixture.model, PageFixture::pinnedClock());
    QVERIFY(card.recordButton()->isEnabled());
    card.recordButton()->click();
    QVERIFY(fixture.model->meetingCapture());
    // A meeting recorded from the card starts without a preset project.
    QVERIFY(!fixture.model->meetingCapture()->projectID);
    // While a capture request is set in the model the button is off, so a second click can't
    // replace it.
    QVERIFY(!card.recordButton()->isEnabled());
    fixture.model->setMeetingCapture(std::nullopt);
    // No sync() is called here, so the card itself has to follow the model when the request is
    // cleared.
    QVERIFY(card.recordButton()->isEnabled());
}

PELM_TEST_CLASS(MeetingPrepViewsTests)
#include "MeetingPrepViewsTests.moc"
