/*
 * Checks the numbers, rows and words of the Today page without building any widget. Most tests
 * load a workspace of records into a model, call TodayFigures::of with a pinned clock and compare
 * the result; the others go straight to the date line, to the project pulses counted from linked
 * tasks, or to the model that lists them. Loading through the fixture also makes the source
 * verified, whereas ModelListsState::setSnapshots only puts the records in place. The brand is
 * shared by the whole process, so it is reset before each test.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/today/ProjectPulse.h"
#include "Pelmora/today/ProjectPulseModel.h"
#include "Pelmora/today/TodayFigures.h"
#include "TodaySnapshots.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest::TodaySnapshots;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// Takes records by value because the figures hold copies, so their rows stay readable after the
// model is loaded again.
QStringList idsOf(const QList<WorkRecord> &records)
{
    QStringList ids;
    for (const WorkRecord &record : records)
        ids.append(record.id);
    return ids;
}

// Points into the caller's list, which must outlive the result. The callers below pass named local
// lists.
QList<const WorkRecord *> pointers(const QList<WorkRecord> &records)
{
    QList<const WorkRecord *> held;
    for (const WorkRecord &record : records)
        held.append(&record);
    return held;
}

} // namespace

class TodayFiguresTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function. Without it the brand with support switched
    // off in one test would still be in force in the next.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void withoutIdentityNothingIsCounted();
    void staleTasksHideTheirCountsButKeepTheirRows();
    void countsAndNextActionsInPriorityOrder();
    void dateLineFollowsTheClocksZoneAndLocale();
    void projectPulseFigures();
    void deliveryListsFourAndCountsEveryProject();
    void supportRowsAndTheirEmptyWords();
    void contextListsTheFirstFour();
    void pulseModelPassesTheModelTester();
};

void TodayFiguresTests::withoutIdentityNothingIsCounted()
{
    PelmTest::PageFixture::Model fixture;
    // Puts an open task into the model without verifying its source. The task is there, but it may
    // not be counted or listed.
    ModelListsState::setSnapshots(*fixture.model, workspace({task(u"t"_s, u"Open"_s)}));
    const TodayFigures figures = TodayFigures::of(*fixture.model, pinnedClock());
    QVERIFY(!figures.verified);
    // The dash stands for an unknown count. A zero would claim that there is nothing to do.
    for (const QString &count : {figures.activeProjects, figures.openWork, figures.blocked, figures.overdue})
        QCOMPARE(count, u"—"_s);
    QCOMPARE(figures.openWorkLoaded, 0);
    QVERIFY(figures.nextActions.isEmpty());
    QCOMPARE(figures.tasksEmptyMessage,
             u"Connect Notion or refresh to verify this source before treating it as empty."_s);
}

void TodayFiguresTests::staleTasksHideTheirCountsButKeepTheirRows()
{
    PelmTest::PageFixture::Model fixture;
    auto snapshots = workspace({task(u"t"_s, u"Cached"_s)}, {project(u"p"_s, u"Site"_s)});
    // Only the tasks are stale. The project count keeps its 1, while the three counts that rest on
    // tasks turn into dashes.
    snapshots[PelmCollection::tasks].stale = true;
    fixture.load(snapshots);
    const TodayFigures figures = TodayFigures::of(*fixture.model, pinnedClock());
    QCOMPARE(figures.activeProjects, u"1"_s);
    QCOMPARE(figures.openWork, u"—"_s);
    QCOMPARE(figures.blocked, u"—"_s);
    QCOMPARE(figures.overdue, u"—"_s);
    // The number of loaded rows stays known even when the count is not vouched for, so the cached
    // task can still be listed.
    QCOMPARE(figures.openWorkLoaded, 1);
    QCOMPARE(idsOf(figures.nextActions), QStringList{u"t"_s});
    QVERIFY(!figures.tasksCurrent);
}

void TodayFiguresTests::countsAndNextActionsInPriorityOrder()
{
    PelmTest::PageFixture::Model fixture;
    // The order is mixed on purpose, so that the expected list below can only come from sorting.
    QList<WorkRecord> tasks = {
        dated(task(u"later"_s, u"Later"_s), u"2026-03-20"_s),
        withStatus(task(u"blocked"_s, u"Blocked one"_s), u"Blocked"_s),
        dated(task(u"overdue"_s, u"Late"_s), u"2026-03-02"_s),
        withStatus(task(u"lower"_s, u"Lower-case blocked"_s), u"blocked"_s),
        dated(task(u"soon"_s, u"Soon"_s), u"2026-03-11"_s),
        withStatus(task(u"done"_s, u"Finished"_s), u"Done"_s),
    };
    WorkRecord p1 = task(u"p1"_s, u"Priority one"_s);
    // Written in lower case and still ranked ahead of tasks without a priority, unlike the status
    // "blocked" above, which has to match exactly to count.
    p1.priority = u"p1"_s;
    // Compared by code unit, É would sort after Z. Here it has to land between alpha and Zulu.
    WorkRecord accented = task(u"accented"_s, u"Élan"_s);
    WorkRecord plain = task(u"plain"_s, u"alpha"_s);
    tasks << accented << plain << p1 << task(u"zulu"_s, u"Zulu"_s);
    fixture.load(workspace(tasks));

    const TodayFigures figures = TodayFigures::of(*fixture.model, pinnedClock());
    // Ten tasks are loaded and one of them is done, which leaves nine.
    QCOMPARE(figures.openWork, u"9"_s);
    // The lower-case "blocked" is open work but not counted as blocked.
    QCOMPARE(figures.blocked, u"1"_s);
    QCOMPARE(figures.overdue, u"1"_s);
    // The list below stops at seven of these nine. By title, "Lower-case blocked" and "Zulu" come
    // last and drop out.
    QCOMPARE(figures.openWorkLoaded, 9);
    // Overdue, blocked, by due day, then P1 before no priority, then titles without case or accent.
    QCOMPARE(idsOf(figures.nextActions), (QStringList{u"overdue"_s, u"blocked"_s, u"soon"_s, u"later"_s,
                                                      u"p1"_s, u"plain"_s, u"accented"_s}));
}

void TodayFiguresTests::dateLineFollowsTheClocksZoneAndLocale()
{
    PageClock clock = pinnedClock();
    QCOMPARE(TodayFigures::dateLineOf(clock), u"Tuesday · March 10"_s);
    // 23:30 in Berlin is already Wednesday in Tokyo.
    const QDateTime lateEvening(QDate(2026, 3, 10), QTime(23, 30), QTimeZone("Europe/Berlin"));
    // The clock holds a function, not a moment, and the lambda keeps its own copy of the time. The
    // time carries the Berlin zone, so the Tokyo date, 07:30 on the 11th, must come from the
    // clock's zone.
    clock.now = [lateEvening] { return lateEvening; };
    clock.zone = QTimeZone("Asia/Tokyo");
    clock.locale = QLocale(QLocale::German, QLocale::Germany);
    QCOMPARE(TodayFigures::dateLineOf(clock), u"Mittwoch · März 11"_s);
}

void TodayFiguresTests::projectPulseFigures()
{
    const QList<WorkRecord> projects = {project(u"a"_s, u"A"_s), project(u"b"_s, u"B"_s),
                                        project(u"c"_s, u"C"_s)};
    // One blocked task linked to two projects counts in full for both.
    WorkRecord flaggedBoth = withStatus(linkedTask(u"both"_s, {u"a"_s, u"b"_s}), u"Blocked"_s);
    // Naming the same project twice must not count the task twice: a has two items, this one and
    // the blocked one.
    WorkRecord twice = linkedTask(u"twice"_s, {u"a"_s, u"a"_s});
    WorkRecord otherCase = linkedTask(u"case"_s, {u"C"_s});
    // Its day is long past, but finished work is not flagged. For b it adds to the total and to
    // the finished items only, which gives 1 of 2 and a progress of 0.5.
    WorkRecord finishedLate = dated(linkedTask(u"done"_s, {u"b"_s}, true), u"2026-01-01"_s);
    const QList<WorkRecord> tasks = {flaggedBoth, twice, otherCase, finishedLate};
    const QList<ProjectPulse> pulses =
        ProjectPulse::of(pointers(projects), pointers(tasks), pinnedClock().now(), pinnedClock().zone);
    QCOMPARE(pulses.size(), 3);
    QCOMPARE(pulses[0].total, 2);
    QCOMPARE(pulses[0].flagged, 1);
    QCOMPARE(pulses[0].countText(), u"0/2"_s);
    QCOMPARE(pulses[1].total, 2);
    QCOMPARE(pulses[1].finished, 1);
    QCOMPARE(pulses[1].flagged, 1);
    QCOMPARE(pulses[1].progress(), 0.5);
    // Ids compare exactly: "C" is not "c".
    QCOMPARE(pulses[2].total, 0);
    // With no linked work there is nothing to divide by, so progress is 0.0 and the text is a dash
    // instead of 0/0.
    QCOMPARE(pulses[2].progress(), 0.0);
    QCOMPARE(pulses[2].countText(), u"—"_s);
}

void TodayFiguresTests::deliveryListsFourAndCountsEveryProject()
{
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> projects;
    for (int n = 1; n <= 6; ++n)
        projects.append(project(u"p%1"_s.arg(n), u"Project %1"_s.arg(n)));
    // A seventh project that is done, so it must not raise the active count of six.
    projects.append(withStatus(project(u"closed"_s, u"Closed"_s), u"Done"_s));
    // Flagged work on a listed and on an unlisted project.
    const QList<WorkRecord> tasks = {withStatus(linkedTask(u"x"_s, {u"p1"_s}), u"Blocked"_s),
                                     dated(linkedTask(u"y"_s, {u"p6"_s}), u"2026-03-01"_s),
                                     linkedTask(u"z"_s, {u"p6"_s})};
    fixture.load(workspace(tasks, projects));
    const TodayFigures figures = TodayFigures::of(*fixture.model, pinnedClock());
    QCOMPARE(figures.activeProjectCount, 6);
    // p1 has a blocked task and p6 an overdue one. p6 is beyond the four projects listed, so
    // attention is counted over the active projects and not over the visible rows.
    QCOMPARE(figures.projectsNeedingAttention, 2);
    QCOMPARE(figures.projectPulses.size(), 4);
    QCOMPARE(figures.projectPulses.first().project.id, u"p1"_s);
    QCOMPARE(figures.projectPulses.last().project.id, u"p4"_s);
}

void TodayFiguresTests::supportRowsAndTheirEmptyWords()
{
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> requests;
    for (const auto &[id, due] : {std::pair(u"s1"_s, u"2026-03-30"_s), std::pair(u"s2"_s, u"2026-03-01"_s),
                                  std::pair(u"s3"_s, u"2026-03-15"_s), std::pair(u"s4"_s, u"2026-03-12"_s)}) {
        WorkRecord request = dated(task(id, u"Request "_s + id), due);
        request.workType = u"Support"_s;
        requests.append(request);
    }
    fixture.load(workspace(requests));
    TodayFigures figures = TodayFigures::of(*fixture.model, pinnedClock());
    // Sorted by due day the requests are s2, s4, s3, s1 for the 1st, 12th, 15th and 30th. The list
    // ends after three, so s1 is left out.
    QCOMPARE(idsOf(figures.supportRequests), (QStringList{u"s2"_s, u"s4"_s, u"s3"_s}));

    // A verified source without records: the list is empty, but the tasks still count as current,
    // so the emptiness can be believed.
    fixture.load(workspace({}));
    figures = TodayFigures::of(*fixture.model, pinnedClock());
    QVERIFY(figures.supportRequests.isEmpty());
    QVERIFY(figures.tasksCurrent);

    // Changes a copy and then makes it the current brand. The same requests are loaded again to
    // show that the switch hides them, not a lack of data.
    BrandConfig brand = Brand::current();
    brand.features.support = false;
    Brand::use(brand);
    fixture.load(workspace(requests));
    figures = TodayFigures::of(*fixture.model, pinnedClock());
    QVERIFY(!figures.supportShown);
    QVERIFY(figures.supportRequests.isEmpty());
}

void TodayFiguresTests::contextListsTheFirstFour()
{
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> clients;
    for (int n = 1; n <= 5; ++n) {
        // Five clients with one title, so the title cannot decide their order. The first four ids
        // are expected and the fifth is cut off.
        WorkRecord client =
            PelmTest::PageFixture::record(PelmCollection::clients, u"c%1"_s.arg(n), u"Client"_s);
        client.ownerIDs = {PelmTest::PageFixture::alexID};
        clients.append(client);
    }
    fixture.load(workspace({}, {}, clients));
    const TodayFigures figures = TodayFigures::of(*fixture.model, pinnedClock());
    QCOMPARE(idsOf(figures.contextRecords), (QStringList{u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s}));
}

void TodayFiguresTests::pulseModelPassesTheModelTester()
{
    ProjectPulseModel model;
    // Watches each setPulses call below: filling, changing a figure, dropping the first row and
    // clearing.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<WorkRecord> projects = {project(u"a"_s, u"A"_s), project(u"b"_s, u"B"_s)};
    const QList<WorkRecord> tasks = {linkedTask(u"t"_s, {u"a"_s})};
    QList<ProjectPulse> pulses =
        ProjectPulse::of(pointers(projects), pointers(tasks), now(), pinnedClock().zone);
    model.setPulses(pulses);
    QCOMPARE(model.rowCount(), 2);
    // Screen readers get the same count text as the row: one linked task, not finished.
    QCOMPARE(model.index(0).data(Qt::AccessibleDescriptionRole).toString(), u"0/1"_s);
    QCOMPARE(model.index(1).data(RecordRoles::id).toString(), u"b"_s);
    // Same projects in the same rows with one figure changed, which setPulses has to carry into
    // the model.
    pulses[0].finished = 1;
    model.setPulses(pulses);
    QCOMPARE(model.pulse(0).finished, 1);
    // Drops project a so that b moves up to row 0, the case in which announced rows and real rows
    // drift apart most easily.
    model.setPulses(pulses.mid(1));
    model.setPulses({});
    QCOMPARE(model.rowCount(), 0);
}

PELM_TEST_CLASS(TodayFiguresTests)

#include "TodayFiguresTests.moc"
