/*
 * Checks the pulse page: its metric tiles, its owner commitments and its list of records that need
 * attention. Tests load task snapshots into a fixture's model and build the page on it. Data flows
 * from the model to the page when it publishes, and control flows back when a tile is clicked,
 * which moves to the plan with a filter, or when a row is clicked, which selects a record. After a
 * change to the model, tests let the event loop run through settle before they read the page.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/MetricTile.h"
#include "Pelmora/pages/PageTexts.h"
#include "Pelmora/pulse/OwnerCommitmentModel.h"
#include "Pelmora/pulse/PulseCard.h"
#include "Pelmora/pulse/PulsePage.h"
#include "Pelmora/pulse/PulseRules.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRoles.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// The read time is the pinned clock's, the same clock most tests give the page, so the snapshot
// counts as current there.
QHash<PelmCollection, CollectionSnapshot> tasksRead(const QList<WorkRecord> &tasks)
{
    return {{PelmCollection::tasks,
             PelmTest::PageFixture::snapshot(PelmCollection::tasks, tasks, pinnedClock().now())}};
}

// The owner is left as task() sets it. Tests below rely on that being "Alex" when they read the
// owner rows.
WorkRecord blocked(const QString &id)
{
    WorkRecord made = task(id, u"Blocked "_s + id);
    made.status = u"Blocked"_s;
    return made;
}

QStringList ownerNames(const OwnerCommitmentModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

// Gives work queued in the event loop a turn. Without it, checks right after a model change could
// still see the page's earlier contents.
void settle()
{
    QCoreApplication::processEvents();
}

} // namespace

class PulsePageTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void previewDatasetFillsThePage();
    void unverifiedPageShowsDashesAndEmptyCards();
    void signalNavigatesThenSetsItsOneFilter_data();
    void signalNavigatesThenSetsItsOneFilter();
    void attentionRowSelectsItsRecord();
    void publishUpdatesRowsInPlace();
    void awkwardRecordsPaintAtEveryWidth_data();
    void awkwardRecordsPaintAtEveryWidth();
};

void PulsePageTests::previewDatasetFillsThePage()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    WorkspaceModel &model = *fixture->model;
    PageClock clock = pinnedClock();
    // The preview dataset is dated around the real moment.
    clock.now = [] { return QDateTime::currentDateTimeUtc(); };
    PulsePage page(model, clock);
    // Both testers stay attached while the scope changes three times, so a wrong signal during one
    // of those updates fails the test.
    QAbstractItemModelTester owners(page.owners(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester attention(page.attentionList()->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (const WorkspaceScope scope :
         {WorkspaceScope::mine, WorkspaceScope::relevant, WorkspaceScope::team}) {
        model.setScope(scope);
        settle();
        const QList<WorkRecord> open = model.lists().activeTasks();
        // Holds pointers into `open`, so that list must stay alive and unchanged until
        // ownerCommitments has read them.
        QList<const WorkRecord *> held;
        for (const WorkRecord &record : open)
            held.append(&record);
        QCOMPARE(page.findChild<PelmLabel *>(u"pulse-scope-line"_s)->text(), PulseRules::scopeLine(scope));
        // The expected values come from the same rules and model lists that the page draws on.
        // This checks that the page follows the scope, not that the rules count correctly.
        QCOMPARE(page.blocked()->count(), PageTexts::knownCount(model, PelmCollection::tasks,
                                                                model.lists().blocked().size(), clock.now()));
        QVERIFY(page.unassigned()->count() != u"—"_s);
        QCOMPARE(page.owners()->rowCount(), int(PulseRules::ownerCommitments(held).size()));
        // The attention list shows at most eight rows, however many records are flagged.
        QVERIFY(page.attentionList()->model()->rowCount() <= 8);
    }
    // These two checks see the last scope of the loop, team. They make sure the comparisons above
    // were not all between empty lists.
    QVERIFY(page.owners()->rowCount() > 0);
    QVERIFY(page.attentionList()->model()->rowCount() > 0);
}

void PulsePageTests::unverifiedPageShowsDashesAndEmptyCards()
{
    PelmTest::PageFixture::Model fixture;
    // Puts the snapshot into the model without verifying the source, unlike fixture.load further
    // down. The data is there, but the page must not present it as known.
    ModelListsState::setSnapshots(*fixture.model, tasksRead({blocked(u"b"_s)}));
    PulsePage page(*fixture.model, pinnedClock());
    // A dash stands for "not known". Neither 0 nor the 1 blocked record in the snapshot may appear
    // before the source is verified.
    for (MetricTile *tile : {page.blocked(), page.overdue(), page.unassigned()})
        QCOMPARE(tile->count(), u"—"_s);
    const QString connect = u"Connect Notion or refresh to verify this source before treating it as empty."_s;
    QVERIFY(page.commitments()->emptyState());
    QCOMPARE(page.commitments()->emptyState()->title(), u"No owner data"_s);
    QCOMPARE(page.commitments()->emptyState()->detail(), connect);
    QVERIFY(page.attention()->emptyState());
    QCOMPARE(page.attention()->emptyState()->title(), u"Nothing flagged"_s);
    // The snapshot itself is current, so the attention card says what it holds.
    QCOMPARE(page.attention()->emptyState()->detail(),
             u"No blocker, overdue date, missing owner, or missing support next action in this snapshot."_s);

    // Verifying fills the cards from the same snapshot at the next publish.
    fixture.load(tasksRead({blocked(u"b"_s)}));
    settle();
    // The count goes from a dash to 1 although the records are the same, so the verification made
    // the difference.
    QCOMPARE(page.blocked()->count(), u"1"_s);
    QVERIFY(!page.commitments()->emptyState());
    QCOMPARE(ownerNames(*page.owners()), QStringList{u"Alex"_s});
    QCOMPARE(page.attentionList()->model()->index(0, 0).data(RecordRoles::id).toString(), u"b"_s);
}

// In each row one filter differs from its neutral value and the other two stay neutral, which is
// how the test sees that a tile sets its own filter and nothing else.
void PulsePageTests::signalNavigatesThenSetsItsOneFilter_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<FieldFilter>("statusFilter");
    QTest::addColumn<DueFilter>("dueFilter");
    QTest::addColumn<WorkFocus>("focus");

    QTest::newRow("blocked") << u"pulse-blocked"_s << FieldFilter::of(u"Blocked"_s)
                             << DueFilter(DueFilter::all) << WorkFocus(WorkFocus::all);
    QTest::newRow("overdue") << u"pulse-overdue"_s << FieldFilter::any() << DueFilter(DueFilter::overdue)
                             << WorkFocus(WorkFocus::all);
    QTest::newRow("unassigned") << u"pulse-unassigned"_s << FieldFilter::any() << DueFilter(DueFilter::all)
                                << WorkFocus(WorkFocus::unassigned);
}

void PulsePageTests::signalNavigatesThenSetsItsOneFilter()
{
    QFETCH(QString, tile);
    QFETCH(FieldFilter, statusFilter);
    QFETCH(DueFilter, dueFilter);
    QFETCH(WorkFocus, focus);

    PelmTest::PageFixture::Model fixture;
    fixture.load(tasksRead({blocked(u"b"_s)}));
    WorkspaceModel &model = *fixture.model;
    // Starting on reports makes the later check on the plan area meaningful, since the click has
    // to change it.
    model.navigate(WorkspaceArea::reports);
    PulsePage page(model, pinnedClock());
    // Filters left from another page are cleared by the navigation.
    model.setSearch(u"launch"_s);
    // None of the leftovers equals a value a tile sets: "Waiting" is not "Blocked", today is not
    // overdue, and attention is not unassigned. One that survived the click would therefore show
    // up in the comparisons.
    model.setStatusFilter(FieldFilter::of(u"Waiting"_s));
    model.setDueFilter(DueFilter::today);
    model.setWorkFocus(WorkFocus::attention);

    // The tile is found by its object name, which is what the data rows carry. A null result is
    // caught before the click.
    auto *button = page.findChild<MetricTile *>(tile);
    QVERIFY(button);
    button->click();
    QCOMPARE(model.area(), WorkspaceArea(WorkspaceArea::plan));
    QCOMPARE(model.search(), QString());
    QCOMPARE(model.statusFilter(), statusFilter);
    QCOMPARE(model.dueFilter(), dueFilter);
    QCOMPARE(model.workFocus(), focus);
}

void PulsePageTests::attentionRowSelectsItsRecord()
{
    PelmTest::PageFixture::Model fixture;
    // The calm record has nothing to flag, so the list holds one row and the click at row 0 can
    // only mean "b".
    fixture.load(tasksRead({task(u"calm"_s, u"Calm"_s), blocked(u"b"_s)}));
    PulsePage page(*fixture.model, pinnedClock());
    page.resize(1000, 800);
    page.show();
    // The window must be shown and laid out first, because the click position comes from the row's
    // rectangle on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    RecordListView *list = page.attentionList();
    QCOMPARE(list->model()->rowCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    // Checked before the dereference below, so a click that selected nothing fails here.
    QVERIFY(fixture.model->selected());
    QCOMPARE(fixture.model->selected()->id, u"b"_s);
}

void PulsePageTests::publishUpdatesRowsInPlace()
{
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> tasks = {blocked(u"b1"_s), blocked(u"b2"_s)};
    fixture.load(tasksRead(tasks));
    PulsePage page(*fixture.model, pinnedClock());
    // The spies are attached after the page is built, so resets from the first fill are not
    // counted.
    QSignalSpy ownerResets(page.owners(), &QAbstractItemModel::modelReset);
    QSignalSpy attentionResets(page.attentionList()->model(), &QAbstractItemModel::modelReset);
    RecordListView *list = page.attentionList();

    // The ids, owners and statuses stay the same and one title changes. Such a publish must update
    // the rows in place, and so must the tick after it, or the lists would lose their position.
    tasks[1].title = u"Renamed in Notion"_s;
    fixture.load(tasksRead(tasks));
    settle();
    page.tick();
    QCOMPARE(ownerResets.size(), 0);
    QCOMPARE(attentionResets.size(), 0);
    QCOMPARE(page.attentionList(), list);
    QCOMPARE(list->model()->index(1, 0).data().toString(), u"Renamed in Notion"_s);
    // Both records belong to Alex and are open, so they make up a single owner row with a count of
    // 2.
    QCOMPARE(page.owners()->index(0, 0).data(Qt::AccessibleTextRole).toString(), u"Alex, 2 open"_s);
}

void PulsePageTests::awkwardRecordsPaintAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("narrow, light") << 880 << ColorScheme::light;
    QTest::newRow("narrow, dark") << 880 << ColorScheme::dark;
    QTest::newRow("wide, dark") << 1480 << ColorScheme::dark;
}

void PulsePageTests::awkwardRecordsPaintAtEveryWidth()
{
    QFETCH(int, width);
    QFETCH(ColorScheme, scheme);

    PelmTest::PageFixture::Model fixture;
    // No title and no owner. Names and ids are both cleared so that neither list still points to
    // an owner.
    WorkRecord empty = task(u"empty"_s, QString());
    empty.owners.clear();
    empty.ownerIDs.clear();
    WorkRecord huge = blocked(u"huge"_s);
    // A title and an owner name of 10,000 characters test the width of the page and the height of
    // the rows.
    huge.title = u"x"_s.repeated(10'000);
    huge.owners = {u"y"_s.repeated(10'000)};
    WorkRecord rtl = task(u"rtl"_s, u"בדיקה של כותרת ארוכה מאוד בעברית שצריכה להיחתך יפה"_s);
    rtl.status = u"סטטוס לא מוכר"_s;
    rtl.owners = {u"דנה כהן"_s, QString()};
    // February has no 30th, so this due date has the right shape but names no real day.
    rtl.dueDate = u"2026-02-30"_s;
    // Each repeat is an "a" with three combining marks and a space, five code units, so the title
    // is 1,500 long while showing 300 letters. The Support work type below gets this record
    // flagged.
    WorkRecord marks = task(u"marks"_s, QString(u"a\u0301\u0302\u0303 "_s).repeated(300));
    marks.workType = u"Support"_s;
    fixture.load(tasksRead({empty, huge, rtl, marks}));
    fixture.model->setScope(WorkspaceScope::team);

    PulsePage page(*fixture.model, pinnedClock());
    // The height is at least 900. If the page reports no height for its width, heightForWidth
    // gives -1 and 900 is used.
    page.resize(width, std::max(page.heightForWidth(width), 900));
    const QImage image = PelmTest::DesignSystem::rendered(page, scheme);
    QVERIFY(!image.isNull());
    QCOMPARE(page.attentionList()->model()->rowCount(), 4);
    // The empty name comes first and the rest follow in character order, with the Hebrew name
    // last. The parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(ownerNames(*page.owners()),
             (QStringList{QString(), u"Alex"_s, u"y"_s.repeated(10'000), u"דנה כהן"_s}));
    // Nothing grows past the page: rows keep a sensible height however long their texts.
    for (int row = 0; row < page.attentionList()->model()->rowCount(); ++row)
        QVERIFY(
            page.attentionList()->sizeHintForIndex(page.attentionList()->model()->index(row, 0)).height() <
            120);
    // The very long owner name must be cut or wrapped inside the card, not push it wider than the
    // page.
    QVERIFY(page.commitments()->width() <= width);
}

PELM_TEST_CLASS(PulsePageTests)

#include "PulsePageTests.moc"
