/*
 * Checks how a timeline page sorts tasks and projects into overdue, undated and month columns, and
 * how it answers scope, toggle, click, publish and clock changes. A typical test builds records
 * with the helpers, loads them into a model, constructs the page with a clock and reads back
 * column and card ids. The expected columns depend on the pinned clock, whose day falls after 9
 * March 2026 and no later than the 12th: work due on the 9th counts as overdue, work due on the
 * 12th does not. A scope change or a load made after the page exists is followed by settle()
 * before its result is read.
 */
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/timeline/TimelineBoard.h"
#include "Pelmora/timeline/TimelineCardList.h"
#include "Pelmora/timeline/TimelineCardModel.h"
#include "Pelmora/timeline/TimelineColumnView.h"
#include "Pelmora/timeline/TimelinePage.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// Takes the record by value, so it can wrap a fresh task() and leaves the caller's copy untouched.
// The date is stored as given, without any parsing.
WorkRecord dueOn(WorkRecord record, const QString &dueDate)
{
    record.dueDate = dueDate;
    return record;
}

// The Active status makes this an unfinished project; tests that need a finished one overwrite it.
// The title is built from the id, so "p" becomes "Project p", which the tooltip check relies on.
WorkRecord timelineProject(const QString &id, const QString &dueDate)
{
    WorkRecord made = PelmTest::PageFixture::record(PelmCollection::projects, id, u"Project "_s + id);
    made.status = u"Active"_s;
    made.owners = {u"Alex"_s};
    made.ownerIDs = {PelmTest::PageFixture::alexID};
    made.dueDate = dueDate;
    return made;
}

// Both collections are present in the result even when a list is empty, so a test without projects
// hands over an empty snapshot rather than none. The two share one timestamp taken from the pinned
// clock.
QHash<PelmCollection, CollectionSnapshot> read(const QList<WorkRecord> &tasks,
                                               const QList<WorkRecord> &projects)
{
    const QDateTime at = pinnedClock().now();
    return {
        {PelmCollection::tasks, PelmTest::PageFixture::snapshot(PelmCollection::tasks, tasks, at)},
        {PelmCollection::projects, PelmTest::PageFixture::snapshot(PelmCollection::projects, projects, at)}};
}

// Column ids are recovered from the object names by cutting the fixed prefix:
// "timeline-column-2026-03" gives "2026-03". The order is that of shownColumns(), which the tests
// compare as well.
QStringList shownIDs(const TimelinePage &page)
{
    QStringList ids;
    for (const TimelineColumnView *column : page.shownColumns())
        ids.append(column->objectName().mid(QStringLiteral("timeline-column-").size()));
    return ids;
}

// Reads the ids in row order through the model's role, so a comparison checks the order of the
// cards as well as their membership.
QStringList cardIDs(const TimelineColumnView &column)
{
    QStringList ids;
    const QAbstractItemModel &model = *column.cardModel();
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(RecordRoles::id).toString());
    return ids;
}

// Searches the shown columns only, so a column that exists but is hidden gives null. Callers that
// dereference the result directly depend on the column being on the board.
TimelineColumnView *columnOf(const TimelinePage &page, const QString &id)
{
    for (TimelineColumnView *column : page.shownColumns()) {
        if (column->objectName() == u"timeline-column-"_s + id)
            return column;
    }
    return nullptr;
}

// Runs the events already pending, so that queued page updates land before the checks. It does not
// wait for timers that are not yet due.
void settle()
{
    QCoreApplication::processEvents();
}

// Counts the times a widget is shown or hidden.
class VisibilityCounter final : public QObject {
public:
    // Hiding a column and showing it again adds two.
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        changes += event->type() == QEvent::Show || event->type() == QEvent::Hide ? 1 : 0;
        // Returning false lets the event go on to the column, so counting does not alter what is
        // being observed.
        return false;
    }
};

} // namespace

// Qt Test runs each private slot as a test, apart from the special ones: initTestCase runs once,
// init runs before every test and every data row, and a slot ending in _data supplies the rows for
// the slot it is named after.
class TimelinePageTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void previewDatasetFillsTheColumns();
    void withoutIdentityThePageIsEmpty();
    void onlyFinishedProjectsLeaveSixClearMonths();
    void workBeyondTheSixMonthsStillShowsTheColumns();
    void projectsToggleLeavesOnlyProjects();
    void cardShowsItsProgressAndSelectsItsRecord();
    void publishUpdatesCardsInPlaceAndTheTickMovesThem();
    void tickThatChangesNothingLeavesTheColumnsAlone();
    void awkwardRecordsPaintInBothAppearances_data();
    void awkwardRecordsPaintInBothAppearances();
};

void TimelinePageTests::previewDatasetFillsTheColumns()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    WorkspaceModel &model = *fixture->model;
    model.setScope(WorkspaceScope::team);
    PageClock clock = pinnedClock();
    // The preview dataset is dated around the real moment.
    clock.now = [] { return QDateTime::currentDateTimeUtc(); };
    TimelinePage page(model, clock);
    // The testers check each card model's consistency on its signals, so they have to live through
    // the scope changes below. Declared after the page, they are destroyed before the models they
    // watch.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (TimelineColumnView *column : page.findChildren<TimelineColumnView *>())
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            column->cardModel(), QAbstractItemModelTester::FailureReportingMode::QtTest));

    // The page is never shown in this test, so isVisible() would be false for every child.
    // isHidden() still tells whether the page itself has hidden the widget.
    QVERIFY(!page.board()->isHidden());
    QVERIFY(page.emptyState()->isHidden());
    int cards = 0;
    for (TimelineColumnView *column : page.shownColumns()) {
        QCOMPARE(column->count(), QString::number(column->cardModel()->rowCount()));
        for (int row = 0; row < column->cardModel()->rowCount(); ++row) {
            const PelmCollection collection = column->cardModel()->card(row).record.collection;
            QVERIFY(collection == PelmCollection::projects || collection == PelmCollection::tasks);
        }
        cards += column->cardModel()->rowCount();
    }
    // Without this the loops above would also pass on a board with no cards at all.
    QVERIFY(cards > 0);
    for (const WorkspaceScope scope : {WorkspaceScope::mine, WorkspaceScope::relevant}) {
        model.setScope(scope);
        settle();
        // Month columns stay even when they hold nothing, while overdue and undated come and go
        // with their cards, so the month count is the lower bound.
        QVERIFY(shownIDs(page).size() >= TimelineRules::monthColumns);
    }
}

void TimelinePageTests::withoutIdentityThePageIsEmpty()
{
    PelmTest::PageFixture::Model fixture;
    // The snapshots go straight into the model here instead of through fixture.load. A task is
    // therefore present, and the page still has to show its empty state.
    ModelListsState::setSnapshots(*fixture.model, read({task(u"t"_s, u"T"_s)}, {}));
    TimelinePage page(*fixture.model, pinnedClock());
    QVERIFY(!page.emptyState()->isHidden());
    QCOMPARE(page.emptyState()->title(), u"Nothing on the timeline yet"_s);
    QVERIFY(page.board()->isHidden());
}

void TimelinePageTests::onlyFinishedProjectsLeaveSixClearMonths()
{
    PelmTest::PageFixture::Model fixture;
    // One finished project has a past date and the other has none. Unfinished, they would fill the
    // overdue and undated columns; finished, they must bring up neither.
    WorkRecord done = timelineProject(u"p"_s, u"2026-03-01"_s);
    done.status = u"Done"_s;
    WorkRecord undatedDone = timelineProject(u"q"_s, QString());
    undatedDone.status = u"Done"_s;
    fixture.load(read({}, {done, undatedDone}));
    TimelinePage page(*fixture.model, pinnedClock());
    // A board without a single card is still a board: six clear months are shown in place of the
    // empty state.
    QVERIFY(page.emptyState()->isHidden());
    QCOMPARE(shownIDs(page), (QStringList{u"2026-03"_s, u"2026-04"_s, u"2026-05"_s, u"2026-06"_s,
                                          u"2026-07"_s, u"2026-08"_s}));
    for (TimelineColumnView *column : page.shownColumns()) {
        QVERIFY(column->isClear());
        QCOMPARE(column->count(), u"0"_s);
    }
    QCOMPARE(page.shownColumns().first()->title(), u"March"_s);
    QCOMPARE(page.shownColumns().first()->subtitle(), u"2026"_s);
}

void TimelinePageTests::workBeyondTheSixMonthsStillShowsTheColumns()
{
    PelmTest::PageFixture::Model fixture;
    // The months run from March to August, so a project due in November has no column of its own,
    // yet it must not bring up the empty state.
    fixture.load(read({}, {timelineProject(u"far"_s, u"2026-11-10"_s)}));
    TimelinePage page(*fixture.model, pinnedClock());
    QVERIFY(page.emptyState()->isHidden());
    QCOMPARE(page.shownColumns().size(), TimelineRules::monthColumns);
}

void TimelinePageTests::projectsToggleLeavesOnlyProjects()
{
    PelmTest::PageFixture::Model fixture;
    // Each date picks a column: the 2nd and the 9th are overdue, the 20th and the 25th stay in
    // March, and the task without a date goes to undated.
    fixture.load(read({dueOn(task(u"late"_s, u"Late work"_s), u"2026-03-02"_s), task(u"loose"_s, u"Loose"_s),
                       dueOn(task(u"soon"_s, u"Soon"_s), u"2026-03-20"_s)},
                      {timelineProject(u"p"_s, u"2026-03-09"_s), timelineProject(u"q"_s, u"2026-03-25"_s)}));
    TimelinePage page(*fixture.model, pinnedClock());
    QVERIFY(!page.projectsOnly());
    QCOMPARE(page.toggle()->selection(), QVariant(false));
    QCOMPARE(shownIDs(page).mid(0, 3), (QStringList{u"overdue"_s, u"undated"_s, u"2026-03"_s}));
    // In the scope's order: projects come before work items.
    QCOMPARE(cardIDs(*columnOf(page, u"overdue"_s)), (QStringList{u"p"_s, u"late"_s}));
    QCOMPARE(cardIDs(*columnOf(page, u"2026-03"_s)), (QStringList{u"q"_s, u"soon"_s}));

    // Choosing "Projects" in the segmented control.
    Q_EMIT page.toggle()->activated(true);
    QVERIFY(page.projectsOnly());
    // The selection is checked too, because the control has to follow the page's state. The
    // undated column then disappears, since it held only a task.
    QCOMPARE(page.toggle()->selection(), QVariant(true));
    QCOMPARE(shownIDs(page).mid(0, 2), (QStringList{u"overdue"_s, u"2026-03"_s}));
    QCOMPARE(cardIDs(*columnOf(page, u"overdue"_s)), QStringList{u"p"_s});
    QCOMPARE(columnOf(page, u"overdue"_s)->count(), u"1"_s);
    QCOMPARE(cardIDs(*columnOf(page, u"2026-03"_s)), QStringList{u"q"_s});
}

void TimelinePageTests::cardShowsItsProgressAndSelectsItsRecord()
{
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> tasks;
    for (int n = 0; n < 4; ++n) {
        WorkRecord linked = task(u"w%1"_s.arg(n), u"Work %1"_s.arg(n));
        linked.projectIDs = {u"p"_s};
        // Only the first of the four linked tasks is done, which gives the expected progress of 1
        // out of 4.
        linked.status = n == 0 ? u"Done"_s : u"Next"_s;
        tasks.append(linked);
    }
    fixture.load(
        read(tasks, {timelineProject(u"p"_s, u"2026-04-02"_s), timelineProject(u"bare"_s, u"2026-04-03"_s)}));
    TimelinePage page(*fixture.model, pinnedClock());
    // The linked tasks are off the board from here on, but they must still count towards the
    // project's progress.
    page.setProjectsOnly(true);
    page.resize(1400, 700);
    page.show();
    // The click below needs real card positions, so the window has to be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    TimelineColumnView *april = columnOf(page, u"2026-04"_s);
    QVERIFY(april);
    QCOMPARE(april->cardModel()->card(0).progress, (LinkedProgress{1, 4}));
    QCOMPARE(april->cardModel()->card(1).progress, (LinkedProgress{0, 0}));
    TimelineCardList *cards = april->cards();
    QCOMPARE(cards->model()->index(0, 0).data(Qt::ToolTipRole).toString(), u"Project p"_s);
    // Item views receive mouse input on their viewport, and visualRect() uses the viewport's
    // coordinates. Row 1 is the project "bare", so a click that always selected the first card
    // would fail.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                      cards->visualRect(cards->model()->index(1, 0)).center());
    QVERIFY(fixture.model->selected());
    QCOMPARE(fixture.model->selected()->id, u"bare"_s);
}

void TimelinePageTests::publishUpdatesCardsInPlaceAndTheTickMovesThem()
{
    PelmTest::PageFixture::Model fixture;
    // The shared pointer lets the test move time forward after the page has received its clock. At
    // 23:59 on the tenth, work due that day is not overdue yet.
    auto moment = std::make_shared<QDateTime>(QDate(2026, 3, 10), QTime(23, 59), QTimeZone("Europe/Berlin"));
    PageClock clock = pinnedClock();
    clock.now = [moment] { return *moment; };
    QList<WorkRecord> tasks = {dueOn(task(u"a"_s, u"Due tonight"_s), u"2026-03-10"_s),
                               dueOn(task(u"b"_s, u"Due later"_s), u"2026-03-20"_s)};
    fixture.load(read(tasks, {}));
    TimelinePage page(*fixture.model, clock);
    TimelineColumnView *march = columnOf(page, u"2026-03"_s);
    QVERIFY(march);
    // findChildren also returns hidden columns, so this list already has to contain the overdue
    // column that appears after the tick.
    const QList<TimelineColumnView *> before = page.findChildren<TimelineColumnView *>();
    QSignalSpy resets(march->cardModel(), &QAbstractItemModel::modelReset);

    tasks[1].title = u"Renamed in Notion"_s;
    fixture.load(read(tasks, {}));
    settle();
    // A model reset would make attached views drop their selection and current item, so a changed
    // title has to arrive as an update of the existing row.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(march->cardModel()->index(1, 0).data().toString(), u"Renamed in Notion"_s);

    // Past midnight the work due on the tenth is overdue.
    *moment = moment->addSecs(120);
    page.tick();
    QCOMPARE(cardIDs(*columnOf(page, u"overdue"_s)), QStringList{u"a"_s});
    QCOMPARE(cardIDs(*columnOf(page, u"2026-03"_s)), QStringList{u"b"_s});
    // The same columns, not new ones.
    QCOMPARE(page.findChildren<TimelineColumnView *>(), before);
}

void TimelinePageTests::tickThatChangesNothingLeavesTheColumnsAlone()
{
    PelmTest::PageFixture::Model fixture;
    fixture.load(
        read({dueOn(task(u"late"_s, u"Late"_s), u"2026-03-02"_s), task(u"loose"_s, u"Loose"_s)}, {}));
    TimelinePage page(*fixture.model, pinnedClock());
    page.resize(1180, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The filter goes in after the window is exposed, so the first Show events are not counted.
    // The page must be on screen, because children of a hidden window get no Show events.
    VisibilityCounter counter;
    for (TimelineColumnView *column : page.findChildren<TimelineColumnView *>())
        column->installEventFilter(&counter);
    QSignalSpy resets(columnOf(page, u"overdue"_s)->cardModel(), &QAbstractItemModel::modelReset);

    page.tick();
    settle();
    // Hiding and showing a column again lays the whole board out and paints it anew.
    QCOMPARE(counter.changes, 0);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(shownIDs(page).mid(0, 2), (QStringList{u"overdue"_s, u"undated"_s}));
}

void TimelinePageTests::awkwardRecordsPaintInBothAppearances_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("narrow, light") << 880 << ColorScheme::light;
    QTest::newRow("narrow, dark") << 880 << ColorScheme::dark;
    QTest::newRow("wide, dark") << 1480 << ColorScheme::dark;
}

void TimelinePageTests::awkwardRecordsPaintInBothAppearances()
{
    QFETCH(int, width);
    QFETCH(ColorScheme, scheme);

    PelmTest::PageFixture::Model fixture;
    // An empty title, no owners and an unset status leave this card with little besides its date.
    WorkRecord empty = dueOn(task(u"empty"_s, QString()), u"2026-03-12"_s);
    empty.owners.clear();
    empty.ownerIDs.clear();
    empty.status.reset();
    WorkRecord huge = dueOn(task(u"huge"_s, u"x"_s.repeated(10'000)), u"2026-03-01"_s);
    huge.owners = {u"y"_s.repeated(10'000), u"Sam"_s};
    huge.status = u"z"_s.repeated(10'000);
    huge.priority = u"P"_s.repeated(500);
    WorkRecord rtl =
        task(u"rtl"_s, u"בדיקה של כותרת ארוכה מאוד בעברית שצריכה להיחתך יפה בשלוש שורות לכל היותר"_s);
    rtl.status = u"סטטוס לא מוכר"_s;
    // Text that is not a date must place the card in the undated column instead of losing it.
    rtl.dueDate = u"בשבוע הבא"_s;
    // Each repeat is a letter with three combining marks and a space, five UTF-16 units, so the
    // title holds 1,500 units but only 600 visible positions.
    WorkRecord marks =
        dueOn(task(u"marks"_s, QString(u"a\u0301\u0302\u0303 "_s).repeated(300)), u"2026-04-30"_s);
    fixture.load(read({empty, huge, rtl, marks}, {timelineProject(u"p"_s, u"2026-05-01T10:00:00.000Z"_s)}));

    TimelinePage page(*fixture.model, pinnedClock());
    page.resize(width, 900);
    const QImage image = PelmTest::DesignSystem::rendered(page, scheme);
    QVERIFY(!image.isNull());
    QCOMPARE(cardIDs(*columnOf(page, u"undated"_s)), QStringList{u"rtl"_s});
    QCOMPARE(cardIDs(*columnOf(page, u"overdue"_s)), QStringList{u"huge"_s});
    // Three title lines at most: every card keeps a sensible height.
    for (TimelineColumnView *column : page.shownColumns()) {
        // Columns keep their width whatever the page's size. Overdue, undated and six months need
        // 8 × 270 = 2160 pixels, more than even the wide row's 1480, and must not be squeezed to
        // fit.
        QCOMPARE(column->width(), 270);
        for (int row = 0; row < column->cardModel()->rowCount(); ++row)
            QVERIFY(column->cards()->sizeHintForIndex(column->cardModel()->index(row, 0)).height() < 160);
    }
}

// The moc include below is needed because a Q_OBJECT class is defined in this source file; without
// it the class's meta-object code would be missing at link time.
PELM_TEST_CLASS(TimelinePageTests)

#include "TimelinePageTests.moc"
