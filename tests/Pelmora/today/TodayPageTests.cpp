/*
 * Checks the Today page as a widget: the labels, tiles and lists it shows, where its buttons lead
 * and how it behaves while data and time move on. The tests change the workspace model, let
 * pending events run with settle() and then read the page, whereas tick() is called directly to
 * make the page look at its clock again. Buttons work the other way round, from the page to the
 * model, where the new area, scope and filters are compared. The model belongs to the fixture, so
 * the fixture is declared before the page and outlives it.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/pages/ConnectionCard.h"
#include "Pelmora/pages/FooterLink.h"
#include "Pelmora/pages/MetricTile.h"
#include "Pelmora/pages/PageTexts.h"
#include "Pelmora/pages/PanelTitle.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/today/MetricStrip.h"
#include "Pelmora/today/TodayPage.h"
#include "Pelmora/today/TodayPanels.h"
#include "TodaySnapshots.h"
#include "support/DesignSystemFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest::TodaySnapshots;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// The preview dataset is built around the real moment; only its zone and locale are pinned.
PageClock previewClock()
{
    PageClock clock;
    clock.zone = QTimeZone::systemTimeZone();
    clock.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return clock;
}

// A missing label gives a text that names it, so the comparison fails with a useful message
// instead of crashing on a null pointer.
QString labelText(const QWidget &root, const QString &name)
{
    const auto *label = root.findChild<PelmLabel *>(name);
    return label ? label->text() : u"<missing %1>"_s.arg(name);
}

// Reads the ids through the view's own model, so it reports the rows and the order the list is
// really given.
QStringList rowIDs(const RecordListView &list)
{
    QStringList ids;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        ids.append(list.model()->index(row, 0).data(RecordRoles::id).toString());
    return ids;
}

// Lets the page catch up with the model. Call it after a change to the model and before reading
// the page; without it the old texts may still be there.
void settle()
{
    QCoreApplication::processEvents();
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class TodayPageTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, while init below runs before every one. The brand and
    // settings are shared state that single tests change.
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void windowShowsTodayForItsArea();
    void previewDatasetFillsThePage();
    void unverifiedPageSaysSo();
    void connectionChipHeadsTheCounts_data();
    void connectionChipHeadsTheCounts();
    void tileNavigatesThenSetsItsOneFilter_data();
    void tileNavigatesThenSetsItsOneFilter();
    void footersLeadToTheirPages_data();
    void footersLeadToTheirPages();
    void exploreRelevantWidensTheScopeAndStays();
    void scopeChangesTitlesAndFooters();
    void supportSwitchedOffLeavesTwoPanels();
    void commandCenterLinkOnlyForAnAddress();
    void publishAndTickKeepScrollAndFocus();
    void tickAgesTheDayAcrossMidnight();
    void awkwardRecordsPaintAtEveryWidth_data();
    void awkwardRecordsPaintAtEveryWidth();
};

void TodayPageTests::windowShowsTodayForItsArea()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    WorkspaceNavigation navigation;
    AreaContent content(*fixture->model, navigation);
    QVERIFY(qobject_cast<TodayPage *>(content.page()));
    fixture->model->navigate(WorkspaceArea::plan);
    // navigate only changes the model here; sync then brings the shown page into line. The page is
    // asked for again afterwards, because the earlier pointer belongs to the page that was
    // replaced.
    content.sync();
    QVERIFY(!qobject_cast<TodayPage *>(content.page()));
}

void TodayPageTests::previewDatasetFillsThePage()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    WorkspaceModel &model = *fixture->model;
    const PageClock clock = previewClock();
    TodayPage page(model, clock);

    QCOMPARE(labelText(page, u"today-connection"_s), u"Notion connected"_s);
    QCOMPARE(labelText(page, u"today-title"_s), u"What needs your attention?"_s);
    // Every source of the preview is complete: no connection card.
    QCOMPARE(model.lists().unavailableSources(), 0);
    QVERIFY(page.connection()->isHidden());
    // One moment for all four expected texts, because whether a count is known depends on how old
    // its snapshot is at that time.
    const QDateTime now = clock.now();
    QCOMPARE(
        page.metrics()->activeProjects()->count(),
        PageTexts::knownCount(model, PelmCollection::projects, model.lists().activeProjects().size(), now));
    QCOMPARE(page.metrics()->openWork()->count(),
             PageTexts::knownCount(model, PelmCollection::tasks, model.lists().activeTasks().size(), now));
    QCOMPARE(page.metrics()->blocked()->count(),
             PageTexts::knownCount(model, PelmCollection::tasks, model.lists().blocked().size(), now));
    QCOMPARE(page.metrics()->overdue()->count(),
             PageTexts::knownCount(model, PelmCollection::tasks, model.lists().overdue().size(), now));
    // The comparisons above would also hold if both sides were dashes. This makes sure that a real
    // number is shown.
    QVERIFY(page.metrics()->openWork()->count() != u"—"_s);

    // The heading gives the full number while the list stops at seven rows: nine open tasks would
    // show the figure 9 above seven rows.
    const qsizetype open = model.lists().activeTasks().size();
    QCOMPARE(page.nextActions()->heading()->figure(), QString::number(open));
    QCOMPARE(page.nextActions()->list()->model()->rowCount(), int(std::min<qsizetype>(open, 7)));
    // Each row has an identifier built from its record id, so it follows the record and not the
    // position.
    QCOMPARE(page.nextActions()->list()->model()->index(0, 0).data(RecordRoles::identifier).toString(),
             u"record-row-"_s + rowIDs(*page.nextActions()->list()).first());
    // Context and delivery stop at four rows each, or fewer when there are fewer records.
    QCOMPARE(page.context()->list()->model()->rowCount(),
             int(std::min<qsizetype>(model.lists().contextRecords().size(), 4)));
    QCOMPARE(page.delivery()->list()->model()->rowCount(),
             int(std::min<qsizetype>(model.lists().activeProjects().size(), 4)));

    // Each scope and each preview person shows without a fault.
    for (const WorkspaceScope scope : {WorkspaceScope::relevant, WorkspaceScope::team}) {
        // The page stays the same object through both scopes and the change of person, so this
        // also covers updating it in place.
        model.setScope(scope);
        settle();
        QCOMPARE(page.nextActions()->heading()->figure(),
                 QString::number(model.lists().activeTasks().size()));
    }
    model.loadDemo(DemoPerson::sam);
    settle();
    QCOMPARE(labelText(page, u"today-connection"_s), u"Notion connected"_s);
}

void TodayPageTests::unverifiedPageSaysSo()
{
    PelmTest::PageFixture::Model fixture;
    // The snapshots are set without verifying the source, so the page has a task it may not count.
    ModelListsState::setSnapshots(*fixture.model, workspace({task(u"t"_s, u"Open"_s)}));
    TodayPage page(*fixture.model, pinnedClock());
    QCOMPARE(labelText(page, u"today-connection"_s), u"Notion unverified"_s);
    for (MetricTile *tile : {page.metrics()->activeProjects(), page.metrics()->openWork(),
                             page.metrics()->blocked(), page.metrics()->overdue()})
        QCOMPARE(tile->count(), u"—"_s);
    // The heading counts loaded rows and shows 0 here, while the tiles above show a dash for a
    // count that is not known.
    QCOMPARE(page.nextActions()->heading()->figure(), u"0"_s);
    // The empty state can be null, as it is once there are rows, so it is checked before it is
    // used.
    QVERIFY(page.nextActions()->emptyState());
    QCOMPARE(page.nextActions()->emptyState()->title(), u"Nothing is on fire"_s);
    QCOMPARE(page.nextActions()->emptyState()->detail(),
             u"Connect Notion or refresh to verify this source before treating it as empty."_s);
    QVERIFY(page.delivery()->emptyState());
    QCOMPARE(page.delivery()->emptyState()->title(), u"No active projects"_s);
    // Enabled sources without a snapshot bring the connection card, whose requests reach the window.
    QVERIFY(fixture.model->lists().unavailableSources() > 0);
    QVERIFY(!page.connection()->isHidden());
    // The spy has to be in place before the signal goes out, since it records only what is emitted
    // after its creation.
    QSignalSpy requested(&page, &TodayPage::sheetRequested);
    // Emitted by hand on the card's behalf. This tests just the forwarding from card to page and
    // opens no sheet.
    Q_EMIT page.connection()->sheetRequested(WorkspaceView::Sheet::workspaceSetup);
    QCOMPARE(requested.size(), 1);

    // Verifying fills the page from the same snapshots at the next publish.
    fixture.load(workspace({task(u"t"_s, u"Open"_s)}));
    settle();
    QCOMPARE(labelText(page, u"today-connection"_s), u"Notion connected"_s);
    QCOMPARE(page.metrics()->openWork()->count(), u"1"_s);
    // The same page object drops its empty state and shows the row, without being built again.
    QVERIFY(!page.nextActions()->emptyState());
    QCOMPARE(rowIDs(*page.nextActions()->list()), QStringList{u"t"_s});
}

void TodayPageTests::connectionChipHeadsTheCounts_data()
{
    QTest::addColumn<bool>("verified");
    // How long before the pinned moment the tasks and the projects were read.
    QTest::addColumn<qint64>("tasksAge");
    // Ages are qint64 seconds, the type addSecs takes. The rows cast their numbers because Qt Test
    // requires a value to have exactly its column's type.
    QTest::addColumn<qint64>("projectsAge");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("openWork");

    QTest::newRow("both current") << true << qint64(60) << qint64(60) << u"Notion connected"_s << u"1"_s;
    // 16 minutes are 960 seconds, too old to vouch for a count, while 60 seconds are recent
    // enough.
    QTest::newRow("tasks 16 minutes old")
        << true << qint64(16 * 60) << qint64(60) << u"Notion needs a refresh"_s << u"—"_s;
    // Either source can make the chip ask for a refresh, but the open work count rests on the
    // tasks alone and keeps its 1.
    QTest::newRow("projects 16 minutes old")
        << true << qint64(60) << qint64(16 * 60) << u"Notion needs a refresh"_s << u"1"_s;
    // Fresh snapshots do not help an unverified source: the chip says unverified and the count
    // stays a dash.
    QTest::newRow("unverified") << false << qint64(60) << qint64(60) << u"Notion unverified"_s << u"—"_s;
}

void TodayPageTests::connectionChipHeadsTheCounts()
{
    QFETCH(bool, verified);
    QFETCH(qint64, tasksAge);
    QFETCH(qint64, projectsAge);
    QFETCH(QString, chip);
    QFETCH(QString, openWork);
    PelmTest::PageFixture::Model fixture;
    const QHash<PelmCollection, CollectionSnapshot> snapshots{
        {PelmCollection::tasks,
         PelmTest::PageFixture::snapshot(PelmCollection::tasks, {task(u"t"_s, u"Open"_s)},
                                         now().addSecs(-tasksAge))},
        {PelmCollection::projects,
         PelmTest::PageFixture::snapshot(PelmCollection::projects, {}, now().addSecs(-projectsAge))}};
    // Both branches hand over the same snapshots. They differ in whether the source gets verified.
    if (verified)
        fixture.load(snapshots);
    else
        ModelListsState::setSnapshots(*fixture.model, snapshots);
    TodayPage page(*fixture.model, pinnedClock());
    QCOMPARE(labelText(page, u"today-connection"_s), chip);
    QCOMPARE(page.metrics()->openWork()->count(), openWork);
}

void TodayPageTests::tileNavigatesThenSetsItsOneFilter_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<FieldFilter>("statusFilter");
    QTest::addColumn<DueFilter>("dueFilter");

    // The values are wrapped in WorkspaceArea and DueFilter so that they have the column's own
    // type, which Qt Test checks for each value of a row.
    QTest::newRow("active projects") << u"today-active-projects"_s << WorkspaceArea(WorkspaceArea::projects)
                                     << FieldFilter::any() << DueFilter(DueFilter::all);
    QTest::newRow("open work") << u"today-open-work"_s << WorkspaceArea(WorkspaceArea::plan)
                               << FieldFilter::any() << DueFilter(DueFilter::all);
    // Blocked and overdue lead to the same area and differ by one filter each: blocked sets the
    // status, overdue the due date.
    QTest::newRow("blocked") << u"today-blocked"_s << WorkspaceArea(WorkspaceArea::plan)
                             << FieldFilter::of(u"Blocked"_s) << DueFilter(DueFilter::all);
    QTest::newRow("overdue") << u"today-overdue"_s << WorkspaceArea(WorkspaceArea::plan) << FieldFilter::any()
                             << DueFilter(DueFilter::overdue);
}

void TodayPageTests::tileNavigatesThenSetsItsOneFilter()
{
    QFETCH(QString, tile);
    QFETCH(WorkspaceArea, area);
    QFETCH(FieldFilter, statusFilter);
    QFETCH(DueFilter, dueFilter);

    PelmTest::PageFixture::Model fixture;
    fixture.load(workspace({task(u"t"_s, u"Open"_s)}));
    WorkspaceModel &model = *fixture.model;
    TodayPage page(model, pinnedClock());
    // Filters left from another page are cleared by the navigation.
    model.setSearch(u"launch"_s);
    // None of these leftovers equals an expected value in the table, so a filter that survives the
    // click is noticed.
    model.setOwnerFilter(FieldFilter::of(u"Sam"_s));
    model.setStatusFilter(FieldFilter::of(u"Waiting"_s));
    model.setDueFilter(DueFilter::today);
    model.setWorkFocus(WorkFocus::unassigned);

    auto *button = page.findChild<MetricTile *>(tile);
    QVERIFY(button);
    // The order inside the click matters: navigating clears the filters and then the tile sets its
    // own. The other way round, the Blocked and Overdue tiles would lose their filter again.
    button->click();
    QCOMPARE(model.area(), area);
    QCOMPARE(model.statusFilter(), statusFilter);
    QCOMPARE(model.dueFilter(), dueFilter);
    QCOMPARE(model.search(), QString());
    QCOMPARE(model.ownerFilter(), FieldFilter::any());
    QCOMPARE(model.workFocus(), WorkFocus(WorkFocus::all));
}

void TodayPageTests::footersLeadToTheirPages_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<WorkspaceArea>("area");

    QTest::newRow("next actions") << u"today-next-actions"_s << WorkspaceArea(WorkspaceArea::plan);
    QTest::newRow("delivery") << u"today-delivery"_s << WorkspaceArea(WorkspaceArea::projects);
    QTest::newRow("support") << u"today-support"_s << WorkspaceArea(WorkspaceArea::support);
    // This holds for the team scope, which the test sets. In the narrower starting scope the same
    // footer widens the scope instead, as exploreRelevantWidensTheScopeAndStays shows.
    QTest::newRow("context, team scope") << u"today-context"_s << WorkspaceArea(WorkspaceArea::library);
}

void TodayPageTests::footersLeadToTheirPages()
{
    QFETCH(QString, panel);
    QFETCH(WorkspaceArea, area);

    PelmTest::PageFixture::Model fixture;
    fixture.load(workspace({}));
    fixture.model->setScope(WorkspaceScope::team);
    // Built after the scope is set, so the footers have their final labels and targets from the
    // start.
    TodayPage page(*fixture.model, pinnedClock());
    auto *card = page.findChild<TodayPanel *>(panel);
    QVERIFY(card);
    auto *link = card->footer()->findChild<QAbstractButton *>();
    QVERIFY(link);
    // Assistive technology must hear the same words that the footer shows.
    QCOMPARE(link->accessibleName(), card->footer()->label());
    link->click();
    QCOMPARE(fixture.model->area(), area);
    // Following a footer opens the area as a whole, with no record selected.
    QCOMPARE(fixture.model->selected(), std::nullopt);
}

void TodayPageTests::exploreRelevantWidensTheScopeAndStays()
{
    PelmTest::PageFixture::Model fixture;
    fixture.load(workspace({}));
    TodayPage page(*fixture.model, pinnedClock());
    // Here the click changes the scope and leaves the area alone. Both show in the model at once,
    // but the footer's new label only after the events have run.
    QCOMPARE(page.context()->footer()->label(), u"Explore relevant"_s);
    page.context()->footer()->findChild<QAbstractButton *>()->click();
    QCOMPARE(fixture.model->scope(), WorkspaceScope(WorkspaceScope::relevant));
    QCOMPARE(fixture.model->area(), WorkspaceArea(WorkspaceArea::overview));
    settle();
    QCOMPARE(page.context()->footer()->label(), u"Open library"_s);
}

void TodayPageTests::scopeChangesTitlesAndFooters()
{
    PelmTest::PageFixture::Model fixture;
    fixture.load(workspace({}));
    TodayPage page(*fixture.model, pinnedClock());
    QCOMPARE(page.context()->heading()->title(), u"Context for your work"_s);
    // The expected text comes from PageTexts for a verified source in the scope "mine", so the
    // page has to pass on the same facts: verified, this snapshot, this scope and this moment.
    QCOMPARE(
        page.nextActions()->emptyState()->detail(),
        PageTexts::emptyMessage(true, workspace({})[PelmCollection::tasks], WorkspaceScope::mine, now()));

    // From here on the page has to follow the change by itself: title, context heading, footer and
    // empty words are all read from the same object.
    fixture.model->setScope(WorkspaceScope::team);
    settle();
    QCOMPARE(labelText(page, u"today-title"_s), u"What needs our attention?"_s);
    QCOMPARE(page.context()->heading()->title(), u"Shared company context"_s);
    QCOMPARE(page.context()->footer()->label(), u"Open library"_s);
    QCOMPARE(page.nextActions()->emptyState()->detail(),
             u"No records are available in this connected Pelm source."_s);
    QCOMPARE(page.support()->emptyState()->detail(), u"No open requests in this snapshot."_s);
}

void TodayPageTests::supportSwitchedOffLeavesTwoPanels()
{
    BrandConfig brand = Brand::current();
    brand.features.support = false;
    // Set before the page is built, so the panels are laid out with support switched off from the
    // beginning.
    Brand::use(brand);
    PelmTest::PageFixture::Model fixture;
    fixture.load(workspace({}));
    TodayPage page(*fixture.model, pinnedClock());
    page.resize(1100, 900);
    page.show();
    // A child counts as visible only when its window is shown, so the checks below need a page on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.support()->isVisible());
    QVERIFY(page.delivery()->isVisible() && page.context()->isVisible());
    // Three equal panels in 1100 pixels would get about 366 each. More than 500 shows that the two
    // that are left share the whole width.
    QVERIFY(page.delivery()->width() > 500);
}

void TodayPageTests::commandCenterLinkOnlyForAnAddress()
{
    PelmTest::PageFixture::Model fixture;
    BrandConfig brand = Brand::current();
    brand.links.commandCenterURL.reset();
    Brand::use(brand);
    TodayPage page(*fixture.model, pinnedClock());
    // Without this the next check would prove nothing, because the children of a hidden page are
    // not visible anyway.
    page.show();
    auto *link = page.findChild<QAbstractButton *>(u"today-command-center"_s);
    // The button exists without an address too and is merely hidden, so the same pointer can be
    // checked again after the change.
    QVERIFY(link);
    QVERIFY(!link->isVisible());

    brand.links.commandCenterURL = u"http://example.com/plan"_s;
    Brand::use(brand);
    // Switching the brand is followed by a publish, and the page is read after that has been
    // handled.
    fixture.load(workspace({}));
    settle();
    QVERIFY(link->isVisible());
}

void TodayPageTests::publishAndTickKeepScrollAndFocus()
{
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> tasks;
    // Nine tasks due from the 11th to the 19th, in the order they are made, so row n shows task n
    // up to the end of the list.
    for (int n = 0; n < 9; ++n)
        tasks.append(dated(task(u"t%1"_s.arg(n), u"Task %1"_s.arg(n)), u"2026-03-%1"_s.arg(11 + n)));
    fixture.load(workspace(tasks));
    auto *page = new TodayPage(*fixture.model, pinnedClock());
    PelmScrollArea scroll(page);
    // Only 420 pixels high, less than the page needs, so that there is something to scroll.
    scroll.resize(1180, 420);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroll));

    RecordListView *list = page->nextActions()->list();
    list->setFocus();
    // Row 3 is neither the row a list would fall back to nor row 2, which is renamed below.
    list->setCurrentIndex(list->model()->index(3, 0));
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
    const int scrolled = scroll.verticalScrollBar()->value();
    // At position 0 the later comparison would hold even if the refresh jumped to the top.
    QVERIFY(scrolled > 0);
    // A reset makes a view forget its current row, so the refresh has to go through without one.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

    // A refresh that renames one task and the minute's tick.
    tasks[2].title = u"Renamed in Notion"_s;
    fixture.load(workspace(tasks));
    settle();
    // Called directly instead of waiting for the minute to pass. The clock is pinned, so this tick
    // brings no new time and should change nothing.
    page->tick();
    QCOMPARE(resets.size(), 0);
    QCOMPARE(list->model()->index(2, 0).data(Qt::DisplayRole).toString(), u"Renamed in Notion"_s);
    QCOMPARE(scroll.verticalScrollBar()->value(), scrolled);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->currentIndex().row(), 3);
}

void TodayPageTests::tickAgesTheDayAcrossMidnight()
{
    PelmTest::PageFixture::Model fixture;
    const QTimeZone berlin("Europe/Berlin");
    // Shared with the clock's lambda below, so writing through this pointer moves the time the
    // page reads.
    auto moment = std::make_shared<QDateTime>(QDate(2026, 3, 10), QTime(23, 59), berlin);
    PageClock clock = pinnedClock();
    clock.now = [moment] { return *moment; };
    const QList<WorkRecord> tasks = {dated(task(u"due"_s, u"Due on the tenth"_s), u"2026-03-10"_s)};
    auto snapshots = workspace(tasks);
    // Ten seconds old at the start. After the first step of 90 seconds it is 100 seconds old and
    // still good enough for counts.
    snapshots[PelmCollection::tasks].updatedAt = moment->addSecs(-10);
    fixture.load(snapshots);
    TodayPage page(*fixture.model, clock);
    page.resize(1180, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // At 23:59 on the 10th a task due on the 10th is not overdue yet.
    QCOMPARE(page.metrics()->overdue()->count(), u"0"_s);
    RecordListView *list = page.nextActions()->list();
    PaintCounter counter;
    // Item views paint on their viewport, so a filter on the list itself would miss the rows. It
    // is installed once the window is exposed, to leave out the paints before that.
    list->viewport()->installEventFilter(&counter);

    *moment = moment->addSecs(90);
    // It is now 00:00:30 on the 11th, and no snapshot was loaded in between. The new day alone has
    // to change the count and repaint the row.
    page.tick();
    QCOMPARE(page.metrics()->overdue()->count(), u"1"_s);
    // The row's record did not change, but its due date now shows as overdue.
    QTRY_VERIFY(counter.paints > 0);
    // The same list, not a new one.
    QCOMPARE(page.nextActions()->list(), list);
    QCOMPARE(rowIDs(*list), QStringList{u"due"_s});

    // Fifteen minutes on, the snapshot no longer vouches for the counts.
    *moment = moment->addSecs(900);
    // The snapshot is now 10 + 90 + 900 = 1000 seconds old, so the overdue count goes back to
    // unknown although the task is still there.
    page.tick();
    QCOMPARE(page.metrics()->overdue()->count(), u"—"_s);
}

void TodayPageTests::awkwardRecordsPaintAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<ColorScheme>("scheme");
    // The height is not part of the table, since the test asks the page for the height that suits
    // each width.
    QTest::newRow("narrow, light") << 880 << ColorScheme::light;
    QTest::newRow("narrow, dark") << 880 << ColorScheme::dark;
    QTest::newRow("wide, dark") << 1480 << ColorScheme::dark;
}

void TodayPageTests::awkwardRecordsPaintAtEveryWidth()
{
    QFETCH(int, width);
    QFETCH(ColorScheme, scheme);

    PelmTest::PageFixture::Model fixture;
    // No title and, after the next two lines, no owner, so the row has hardly anything to draw.
    WorkRecord empty = task(u"empty"_s, QString());
    empty.owners.clear();
    empty.ownerIDs.clear();
    // Ten thousand characters without a space offer no place to break the line, so the text has to
    // be cut off.
    WorkRecord huge = dated(task(u"huge"_s, u"x"_s.repeated(10'000)), u"2026-03-01"_s);
    huge.workType = u"Support"_s;
    // Right-to-left text in the title and the status, which has to be shortened and laid out from
    // the other side.
    WorkRecord rtl = task(u"rtl"_s, u"בדיקה של כותרת ארוכה מאוד בעברית שצריכה להיחתך יפה"_s);
    rtl.status = u"סטטוס לא מוכר"_s;
    // One letter carries three combining marks, 300 times over. Marks stacked this way reach
    // beyond the usual line height, which the row height check below guards against.
    WorkRecord marks = task(u"marks"_s, QString(u"a\u0301\u0302\u0303 "_s).repeated(300));
    marks.workType = u"Support"_s;
    // A due date that is present but holds a null string. This differs from an absent one, which
    // the other tests get from std::nullopt.
    marks.dueDate = QString();
    WorkRecord projectWithoutAnything = project(u"p"_s, QString());
    projectWithoutAnything.owners.clear();
    projectWithoutAnything.status.reset();
    // Linked to one loaded project and to an id that no project has, so looking up the second
    // finds nothing.
    WorkRecord linked = linkedTask(u"linked"_s, {u"p"_s, u"missing"_s});
    fixture.load(workspace({empty, huge, rtl, marks, linked}, {projectWithoutAnything}));
    // The team scope, so that the record without an owner is among the five rows expected below.
    fixture.model->setScope(WorkspaceScope::team);

    TodayPage page(*fixture.model, pinnedClock());
    // heightForWidth returns -1 when a widget's height does not depend on its width. In that case
    // a fixed 1200 is used, so the image is not empty.
    page.resize(width, page.heightForWidth(width) > 0 ? page.heightForWidth(width) : 1200);
    const QImage image = PelmTest::DesignSystem::rendered(page, scheme);
    QVERIFY(!image.isNull());
    // All five tasks are open and stay below the limit of seven, so none is dropped for its odd
    // content.
    QCOMPARE(page.nextActions()->list()->model()->rowCount(), 5);
    // The two tasks given the work type "Support", the huge one and the one with stacked marks.
    QCOMPARE(page.support()->list()->model()->rowCount(), 2);
    // Every row stays a sensible height however long its title.
    for (RecordListView *list : {page.nextActions()->list(), page.support()->list()}) {
        // The size hint is what the view uses to lay out a row, so a title that wrapped without
        // limit would show here as a very tall row.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            QVERIFY(list->sizeHintForIndex(list->model()->index(row, 0)).height() < 120);
    }
}

PELM_TEST_CLASS(TodayPageTests)

#include "TodayPageTests.moc"
