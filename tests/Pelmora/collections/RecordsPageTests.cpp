/*
 * Checks the page that lists an area's records: what it shows for given snapshots, filters and
 * layouts, and what its controls write back to the model. Page puts the parts together, with the
 * model filled before the page is built over it. A test then changes the model or works a control,
 * calls settle() so that the page catches up through the event loop, and looks at the widgets.
 * Snapshots are dated by a pinned clock by default, which keeps their freshness and the due dates
 * independent of the day the tests run.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/collections/FiltersPopover.h"
#include "Pelmora/collections/ProjectFilterBar.h"
#include "Pelmora/collections/RecordsPage.h"
#include "Pelmora/collections/RecordsToolbar.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/planning/BoardColumn.h"
#include "Pelmora/planning/PlanBoard.h"
#include "Pelmora/planning/PlanFocusBar.h"
#include "Pelmora/planning/TeamPlan.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "Pelmora/shell/WorkspaceWindow.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::record;
using PelmTest::PageFixture::task;

namespace {

QDateTime pinnedNow()
{
    return pinnedClock().now();
}

// Works on its own copy, so the record passed in is unchanged. std::nullopt means no status at
// all, which is something other than a status with empty text.
WorkRecord withStatus(WorkRecord made, const std::optional<QString> &status)
{
    made.status = status;
    return made;
}

WorkRecord project(const QString &id, const QString &title)
{
    WorkRecord made = record(PelmCollection::projects, id, title);
    made.status = u"Active"_s;
    made.owners = {u"Alex"_s};
    made.ownerIDs = {PelmTest::PageFixture::alexID};
    return made;
}

// Holds tasks and projects, both read at the same moment; other collections have no snapshot. With
// the default moment the page takes its source as current, while an earlier one makes it stale.
QHash<PelmCollection, CollectionSnapshot> workspace(const QList<WorkRecord> &tasks,
                                                    const QList<WorkRecord> &projects = {},
                                                    const QDateTime &readAt = pinnedNow())
{
    using PelmTest::PageFixture::snapshot;
    return {{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks, readAt)},
            {PelmCollection::projects, snapshot(PelmCollection::projects, projects, readAt)}};
}

// Reads the IDs through the item model, as a view would, so the result shows the rows and their
// order as displayed and can be compared with ids() of the expected records.
QStringList rowIDs(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(RecordRoles::id).toString());
    return ids;
}

QStringList ids(const QList<WorkRecord> &records)
{
    QStringList ids;
    for (const WorkRecord &made : records)
        ids.append(made.id);
    return ids;
}

// The lines of text a widget paints: runs of pixel rows with anything on them.
int paintedLines(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    // Takes the bottom right pixel as the background. This works only for a plain background and
    // for text that does not reach that corner.
    const QRgb ground = image.pixel(image.width() - 1, image.height() - 1);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != ground;
        // Counts the step from an empty row to one with ink, so the rows empty, ink, ink, empty,
        // ink make 2 lines. Lines of text without an empty pixel row between them would count as
        // one.
        lines += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    return lines;
}

// A page of `area` over a model the test fills.
struct Page {
    // The order of the members matters: they are destroyed from the last to the first, so the page
    // goes before the navigation and the model it was built over.
    std::unique_ptr<PelmTest::PageFixture::Model> fixture;
    WorkspaceNavigation navigation;
    std::unique_ptr<RecordsPage> page;

    Page(WorkspaceArea area, std::unique_ptr<PelmTest::PageFixture::Model> made,
         const PageClock &clock = pinnedClock())
        : fixture(std::move(made))
    {
        // Done before the page is built, so that the model already stands in the page's area when
        // the page first reads it. The parameter has been moved from by now, hence the access
        // through the member.
        fixture->model->navigate(area);
        page = std::make_unique<RecordsPage>(*fixture->model, navigation, area, clock);
    }
    static Page chosen(WorkspaceArea area, const QHash<PelmCollection, CollectionSnapshot> &snapshots)
    {
        auto made = std::make_unique<PelmTest::PageFixture::Model>();
        made->load(snapshots);
        made->model->setScope(WorkspaceScope::team);
        // Returned straight from the constructor call, the object is made in the caller's place
        // and never moved, so the navigation handed to the page stays at the same address.
        return Page(area, std::move(made));
    }
    WorkspaceModel &model() const { return *fixture->model; }
    QString count() const { return page->toolbar()->countLabel()->text(); }
    // What a publish leads to, once the event loop has come round.
    void settle() const { QCoreApplication::processEvents(); }
};

} // namespace

// The design assets are registered once for all tests, while brand and settings are reset before
// every test and data row, so a choice made in one does not reach the next.
class RecordsPageTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void previewDatasetFillsEveryArea_data();
    void previewDatasetFillsEveryArea();
    void unverifiedPageIsEmptyAndSaysWhy();
    void countSaysUnverifiedWhileTheSourceIsNotCurrent();
    void badgeCountsFiveFiltersClearResetsAllButLayout();
    void blankSearchIsNoFilter();
    void focusAloneShowsClearAndNoMatching();
    void focusHelpShowsItsWholeText_data();
    void focusHelpShowsItsWholeText();
    void boardWithoutRecordsShowsTheEmptyState();
    void layoutChoosesBoardOrGroupedPlan();
    void groupedByOwnerListsARecordUnderEachOwner();
    void dueAndProjectNotes();
    void menusWriteOnlyWhatIsPicked();
    void menusTellValuesFromTheirOwnChoices();
    void resetAppearsWithoutResizingThePanel();
    void publishUpdatesRowsInPlaceAndKeepsScroll();
    void searchTakesFocusOnRequest();
    void rowsTakeTheHeightOfTheirNewTitle();
    void awkwardRecordsPaintAtEveryWidth_data();
    void awkwardRecordsPaintAtEveryWidth();
};

void RecordsPageTests::previewDatasetFillsEveryArea_data()
{
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<int>("menus");
    QTest::addColumn<bool>("filled");
    // Qt Test wants the value's type to be exactly that of its column, so the bare enumerator is
    // wrapped in a WorkspaceArea.
    QTest::newRow("projects") << WorkspaceArea(WorkspaceArea::projects) << 4 << true;
    QTest::newRow("team planning") << WorkspaceArea(WorkspaceArea::plan) << 4 << true;
    QTest::newRow("clients") << WorkspaceArea(WorkspaceArea::clients) << 1 << true;
    QTest::newRow("meetings") << WorkspaceArea(WorkspaceArea::meetings) << 1 << true;
    QTest::newRow("decisions") << WorkspaceArea(WorkspaceArea::decisions) << 1 << true;
    QTest::newRow("knowledge") << WorkspaceArea(WorkspaceArea::knowledge) << 1 << true;
    // The preview workspace has no documents.
    QTest::newRow("documents") << WorkspaceArea(WorkspaceArea::documents) << 1 << false;
}

void RecordsPageTests::previewDatasetFillsEveryArea()
{
    QFETCH(WorkspaceArea, area);
    QFETCH(int, menus);
    QFETCH(bool, filled);
    PageClock clock;
    // The compared texts are English, so the locale is set here and not taken from the machine.
    clock.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    auto preview = PelmTest::PageFixture::Model::preview();
    // The whole company's records: the preview person's own scope leaves some collections empty.
    preview->model->setScope(WorkspaceScope::team);
    Page page(area, std::move(preview), clock);
    // The model's own list of visible records is the measure for the rest of the test: count,
    // empty state, board and rows must all agree with it.
    const QList<WorkRecord> visible = page.model().lists().visibleRecords();
    QCOMPARE(!visible.isEmpty(), filled);

    QCOMPARE(page.page->sourceStatus()->collection(), *area.collection());
    QCOMPARE(page.page->toolbar()->search()->prompt(), u"Search "_s + area.rawValue().toLower());
    QCOMPARE(page.count(),
             QString::number(visible.size()) + (visible.size() == 1 ? u" record"_s : u" records"_s));
    // isHidden() tells whether the widget itself was hidden and so works on a page that was never
    // shown, where isVisible() would be false for everything.
    QVERIFY(page.page->toolbar()->clearButton()->isHidden());
    // Only the planning page has a layout picker and a focus bar. On other pages both pointers are
    // null, so tests that use them need the planning area.
    QCOMPARE(page.page->toolbar()->layoutPicker() != nullptr, area == WorkspaceArea::plan);
    QCOMPARE(page.page->focusBar() != nullptr, area == WorkspaceArea::plan);
    QVERIFY(page.page->projectBar()->isHidden());
    QVERIFY(page.page->dueNote()->isHidden());
    // The empty state exists only while there is nothing to list; with records the pointer is
    // null, not a hidden widget.
    QCOMPARE(page.page->emptyState() == nullptr, filled);
    const int shownMenus = int(page.page->filters()->findChildren<QComboBox *>().size());
    QCOMPARE(shownMenus, menus);

    if (!filled) {
        QCOMPARE(page.page->emptyState()->title(), u"A clear place to start"_s);
        QVERIFY(page.page->list()->parentWidget()->isHidden());
    } else if (area == WorkspaceArea::plan) {
        // The board by default, its columns holding every visible record once.
        QVERIFY(!page.page->board()->isHidden());
        QVERIFY(page.page->plan()->isHidden());
        QStringList onBoard;
        for (const QString &status : page.page->board()->statuses())
            onBoard += rowIDs(*page.page->board()->column(status)->records());
        // Needed together: with five records, a sixth card fails here, while five cards of which
        // one is a repeat pass here and leave only four different IDs below.
        QCOMPARE(onBoard.size(), visible.size());
        QCOMPARE(QSet<QString>(onBoard.cbegin(), onBoard.cend()).size(), visible.size());
    } else {
        // Compares the order as well as the records.
        QCOMPARE(rowIDs(*page.page->list()->model()), ids(visible));
    }
}

void RecordsPageTests::unverifiedPageIsEmptyAndSaysWhy()
{
    auto made = std::make_unique<PelmTest::PageFixture::Model>();
    made->load(workspace({task(u"t1"_s, u"One"_s)}, {project(u"p1"_s, u"Project"_s)}));
    // The records are loaded, but without an identity the page must show none of them. This has to
    // happen before the page is built, which is why the test does not use Page::chosen().
    ModelListsState::setIdentity(*made->model, std::nullopt);
    Page page(WorkspaceArea::projects, std::move(made));

    QCOMPARE(page.count(), u"0 records"_s);
    QVERIFY(page.page->emptyState());
    QCOMPARE(page.page->emptyState()->title(), u"A clear place to start"_s);
    QCOMPARE(page.page->emptyState()->icon(), WorkspaceArea(WorkspaceArea::projects).icon());
    QVERIFY(page.page->list()->parentWidget()->isHidden());
}

void RecordsPageTests::countSaysUnverifiedWhileTheSourceIsNotCurrent()
{
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s)}));
    QCOMPARE(page.count(), u"1 record"_s);

    // Read an hour before the page's moment: past the freshness limit.
    ModelListsState::setSnapshots(page.model(), workspace({task(u"t1"_s, u"One"_s), task(u"t2"_s, u"Two"_s)},
                                                          {}, pinnedNow().addSecs(-3600)));
    page.settle();
    QCOMPARE(page.count(), u"2 records · unverified"_s);

    // No snapshot at all.
    ModelListsState::setSnapshots(page.model(), {});
    page.settle();
    QCOMPARE(page.count(), u"0 records · unverified"_s);
}

void RecordsPageTests::badgeCountsFiveFiltersClearResetsAllButLayout()
{
    Page page =
        Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s)}, {project(u"p1"_s, u"P"_s)}));
    WorkspaceModel &model = page.model();
    auto *filter = page.page->toolbar()->filterButton();
    // Layout and grouping are set away from their starting values so that the check after the
    // click can tell whether Clear left them alone.
    model.setPlanLayout(PlanLayout::list);
    model.setPlanGrouping(PlanGrouping::owner);
    model.setStatusFilter(FieldFilter::of(u"Doing"_s));
    model.setDueFilter(DueFilter::overdue);
    model.setProjectFilter(u"p1"_s);
    // Neither the client filter, the focus nor the search is counted on the button.
    model.setClientFilter(u"c1"_s);
    model.setWorkFocus(WorkFocus::attention);
    model.setSearch(u"one"_s);
    page.settle();
    // The description gives the state of the popover and stays the same however many filters are
    // set.
    QCOMPARE(filter->accessibleDescription(), u"Collapsed"_s);
    QVERIFY(!page.page->toolbar()->clearButton()->isHidden());
    QCOMPARE(page.page->projectBar()->text(), u"Project: P"_s);
    // With filters set, an empty page speaks of no matches; without any it says "A clear place to
    // start".
    QCOMPARE(page.page->emptyState()->title(), u"No matching records"_s);
    // The badge shows three filters: status, due and project.
    QCOMPARE(RecordsPageTexts::activeFilterCount(model), 3);

    // Clear reaches further than the count on the button: it also takes back the client, the focus
    // and the search, none of which is counted. The scope set by Page::chosen() stays, like layout
    // and grouping.
    QTest::mouseClick(page.page->toolbar()->clearButton(), Qt::LeftButton);
    page.settle();
    QCOMPARE(model.statusFilter(), FieldFilter::any());
    QCOMPARE(model.dueFilter(), DueFilter::all);
    QCOMPARE(model.projectFilter(), QString());
    QCOMPARE(model.clientFilter(), QString());
    QCOMPARE(model.workFocus(), WorkFocus::all);
    QCOMPARE(model.search(), QString());
    QCOMPARE(model.planLayout(), PlanLayout::list);
    QCOMPARE(model.planGrouping(), PlanGrouping::owner);
    QCOMPARE(model.scope(), WorkspaceScope::team);
    QVERIFY(page.page->toolbar()->clearButton()->isHidden());
    QVERIFY(page.page->projectBar()->isHidden());
    QVERIFY(!page.page->plan()->isHidden());
}

void RecordsPageTests::blankSearchIsNoFilter()
{
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s)}));
    // The keys go to the line edit inside the search control. The model keeps the three spaces as
    // typed, yet they must neither hide a record nor bring up the Clear button.
    QTest::keyClicks(page.page->toolbar()->search()->findChild<QLineEdit *>(), u"   "_s);
    page.settle();
    QCOMPARE(page.model().search(), u"   "_s);
    QVERIFY(page.page->toolbar()->clearButton()->isHidden());
    QCOMPARE(page.count(), u"1 record"_s);
    QVERIFY(!page.page->emptyState());
}

void RecordsPageTests::focusAloneShowsClearAndNoMatching()
{
    // Owned by Alex, open, not due: nothing needs attention.
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s)}));
    // The chip is named by the raw value of its focus, not by its position. The choice must reach
    // the model before the page follows.
    page.page->focusBar()->focusChips()->activated(WorkFocus(WorkFocus::attention).rawValue());
    page.settle();
    QCOMPARE(page.model().workFocus(), WorkFocus::attention);
    QVERIFY(!page.page->toolbar()->clearButton()->isHidden());
    // The two rules differ on purpose of this check: the focus alone is enough to show Clear but
    // adds nothing to the number of active filters.
    QCOMPARE(RecordsPageTexts::activeFilterCount(page.model()), 0);
    QVERIFY(page.page->emptyState());
    QCOMPARE(page.page->emptyState()->title(), u"No matching records"_s);
    QVERIFY(page.page->focusBar()->helpText().startsWith(u"Open work that is overdue"_s));
    // The focus bar stays while the board gives way to the empty state.
    QVERIFY(!page.page->focusBar()->isHidden());
    QVERIFY(page.page->board()->isHidden());
}

void RecordsPageTests::focusHelpShowsItsWholeText_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<PlanLayout>("layout");
    // The page's width in a window of the default and of the least size, beside the sidebar.
    const int defaultWidth = WorkspaceWindow::defaultSize.width() - WorkspaceView::sidebarWidth - 2 * 28;
    const int leastWidth = WorkspaceView::minimumWindowSize.width() - WorkspaceView::sidebarWidth - 2 * 28;
    QTest::newRow("default window, list") << defaultWidth << PlanLayout(PlanLayout::list);
    QTest::newRow("default window, board") << defaultWidth << PlanLayout(PlanLayout::board);
    QTest::newRow("least window, list") << leastWidth << PlanLayout(PlanLayout::list);
}

// The line on what "Needs attention" shows wraps where the row is too short for it, rather than
// ending mid-sentence.
void RecordsPageTests::focusHelpShowsItsWholeText()
{
    QFETCH(int, pageWidth);
    QFETCH(PlanLayout, layout);
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s)}));
    page.model().setPlanLayout(layout);
    page.model().setWorkFocus(WorkFocus::attention);
    page.settle();
    page.page->resize(pageWidth, page.page->sizeHint().height());
    page.page->show();
    // The size of the help line is needed below, and it is settled only once the window is really
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(page.page.get()));

    QWidget *help = page.page->focusBar()->findChild<QWidget *>(u"planning-focus-help"_s);
    QVERIFY(help);
    const QString text = page.page->focusBar()->helpText();
    QVERIFY(text.endsWith(u"Each item counts once."_s));
    const QFontMetrics metrics(help->font());
    // The height of 10000 is no limit in practice, so only wrapping at the widget's real width
    // decides how tall the whole text must be.
    const QRect needed = metrics.boundingRect(QRect(0, 0, help->width(), 10000), Qt::TextWordWrap, text);
    QVERIFY(needed.width() <= help->width() && needed.height() <= help->height());
    // Room for the text does not prove that it is drawn, so the painted lines are counted too. The
    // division is rounded up because the measured height may lack the gap after the last line:
    // with a spacing of 16, a height of 30 gives 1.875 and so 2 lines.
    QCOMPARE(paintedLines(*help), int(std::ceil(needed.height() / double(metrics.lineSpacing()))));
}

void RecordsPageTests::boardWithoutRecordsShowsTheEmptyState()
{
    Page page = Page::chosen(WorkspaceArea::plan, workspace({}));
    QCOMPARE(page.model().planLayout(), PlanLayout::board);
    // Neither layout shows when there is nothing to lay out, although the board is the chosen one;
    // its fixed columns would otherwise stand there empty.
    QVERIFY(page.page->board()->isHidden());
    QVERIFY(page.page->plan()->isHidden());
    QVERIFY(page.page->emptyState());
    QCOMPARE(page.page->emptyState()->title(), u"A clear place to start"_s);
    QCOMPARE(page.count(), u"0 records"_s);
}

void RecordsPageTests::layoutChoosesBoardOrGroupedPlan()
{
    Page page =
        Page::chosen(WorkspaceArea::plan, workspace({withStatus(task(u"a"_s, u"A"_s), u"Doing"_s),
                                                     withStatus(task(u"b"_s, u"B"_s), u"paused"_s),
                                                     withStatus(task(u"c"_s, u"C"_s), std::nullopt)}));
    PlanBoard *board = page.page->board();
    // Seven columns are always there, with or without records. "Unspecified" follows because one
    // task has no status, and then "paused", a status outside the fixed ones, gets a column of its
    // own.
    QCOMPARE(board->statuses(), (QStringList{u"Inbox"_s, u"Next"_s, u"Doing"_s, u"Waiting"_s, u"Blocked"_s,
                                             u"Done"_s, u"Archived"_s, u"Unspecified"_s, u"paused"_s}));
    QCOMPARE(rowIDs(*board->column(u"Doing"_s)->records()), QStringList{u"a"_s});
    QCOMPARE(board->column(u"Inbox"_s)->records()->rowCount(), 0);
    QVERIFY(page.page->focusBar()->grouping()->parentWidget()->isHidden());
    // Stays attached to the column's model and reports any breach of the item model rules during
    // the changes that follow.
    QAbstractItemModelTester tester(board->column(u"Doing"_s)->records(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    page.page->toolbar()->layoutPicker()->activated(PlanLayout(PlanLayout::list).rawValue());
    page.settle();
    QCOMPARE(page.model().planLayout(), PlanLayout::list);
    QVERIFY(board->isHidden());
    QVERIFY(!page.page->plan()->isHidden());
    QVERIFY(!page.page->focusBar()->grouping()->parentWidget()->isHidden());
    // Three groups against nine columns on the board: the list does not show a heading for every
    // fixed status.
    QCOMPARE(page.page->plan()->groupIDs().size(), 3);

    // Back to the board: a status that came meanwhile gets its column; the others stay the same widgets.
    BoardColumn *doing = board->column(u"Doing"_s);
    // This arrives while the board is hidden, so the board has to catch up when it is chosen
    // again.
    ModelListsState::setSnapshots(page.model(), workspace({withStatus(task(u"a"_s, u"A"_s), u"Doing"_s),
                                                           withStatus(task(u"d"_s, u"D"_s), u"Review"_s)}));
    page.model().setPlanLayout(PlanLayout::board);
    page.settle();
    // Compares the pointers: the column must be the same widget, not a new one with the same
    // status.
    QCOMPARE(board->column(u"Doing"_s), doing);
    // Skips the seven fixed columns. No task lacks a status any more, so "Unspecified" and
    // "paused" are both gone and "Review" is the only one left after them.
    QCOMPARE(board->statuses().mid(7), QStringList{u"Review"_s});
}

void RecordsPageTests::groupedByOwnerListsARecordUnderEachOwner()
{
    WorkRecord shared = task(u"shared"_s, u"Shared"_s);
    shared.owners = {u"Alex"_s, u"Sam"_s};
    WorkRecord nobody = task(u"nobody"_s, u"Nobody's"_s);
    // The task helper gives an owner by name and by ID; both lists must be emptied for the record
    // to count as unowned.
    nobody.owners.clear();
    nobody.ownerIDs.clear();
    Page page = Page::chosen(WorkspaceArea::plan, workspace({shared, nobody}));
    page.model().setPlanLayout(PlanLayout::list);
    page.page->focusBar()->grouping()->activated(1);
    page.settle();
    QCOMPARE(page.model().planGrouping(), PlanGrouping::owner);
    const QStringList groups = page.page->plan()->groupIDs();
    // Two tasks make three groups, as the shared one is listed under each of its two owners.
    // Records without an owner come last.
    QCOMPARE(groups.size(), 3);
    QCOMPARE(rowIDs(*page.page->plan()->list(groups.at(0))->model()), QStringList{u"shared"_s});
    QCOMPARE(rowIDs(*page.page->plan()->list(groups.at(1))->model()), QStringList{u"shared"_s});
    QCOMPARE(rowIDs(*page.page->plan()->list(groups.at(2))->model()), QStringList{u"nobody"_s});
}

void RecordsPageTests::dueAndProjectNotes()
{
    Page page = Page::chosen(WorkspaceArea::projects, workspace({}, {project(u"p1"_s, u"Studio"_s)}));
    page.model().setDueFilter(DueFilter::nextSevenDays);
    // No loaded project has this ID, so there is no title to show. The bar must appear all the
    // same, with "Linked project", or the filter could not be seen or removed there.
    page.model().setProjectFilter(u"missing"_s);
    page.settle();
    QCOMPARE(page.page->dueNote()->text(), u"Open work due tomorrow through the next seven calendar days."_s);
    QVERIFY(!page.page->dueNote()->isHidden());
    QCOMPARE(page.page->projectBar()->text(), u"Project: Linked project"_s);

    auto *clearProject = page.page->projectBar()->findChild<QAbstractButton *>(u"records-clear-project"_s);
    // This button takes back the project filter alone, unlike the toolbar's Clear, so the due
    // filter must survive.
    QTest::mouseClick(clearProject, Qt::LeftButton);
    page.settle();
    QCOMPARE(page.model().projectFilter(), QString());
    QCOMPARE(page.model().dueFilter(), DueFilter::nextSevenDays);
    QVERIFY(page.page->projectBar()->isHidden());
}

void RecordsPageTests::menusWriteOnlyWhatIsPicked()
{
    WorkRecord sams = task(u"t2"_s, u"Two"_s);
    sams.owners = {u"Sam"_s};
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s), sams}));
    WorkspaceModel &model = page.model();
    FiltersPopover *filters = page.page->filters();
    // Counts the model's change signals, to show below that one pick causes one change and that
    // refreshing a menu causes none.
    QSignalSpy writes(&model, &WorkspaceModel::changed);

    // An owner no record has: the menu shows no choice and writes nothing back.
    model.setOwnerFilter(FieldFilter::of(u"Robin"_s));
    filters->sync();
    // -1 is a combo box without a selection. Falling back on the first item would show a choice
    // that is not the one in force.
    QCOMPARE(filters->ownerMenu()->currentIndex(), -1);
    QCOMPARE(model.ownerFilter(), FieldFilter::of(u"Robin"_s));
    // A status chosen earlier stays in its menu after a refresh in which no record has it.
    model.setStatusFilter(FieldFilter::of(u"Blocked"_s));
    filters->sync();
    QCOMPARE(filters->statusMenu()->currentText(), u"Blocked"_s);
    QCOMPARE(model.statusFilter(), FieldFilter::of(u"Blocked"_s));
    // Taken after the filters were set directly, so that only the picks below are counted.
    const auto written = writes.size();

    // Picking an item writes it.
    filters->ownerMenu()->activated(int(filters->ownerMenu()->findText(u"Sam"_s)));
    QCOMPARE(model.ownerFilter(), FieldFilter::of(u"Sam"_s));
    filters->dueMenu()->activated(int(filters->dueMenu()->findText(u"No due date"_s)));
    QCOMPARE(model.dueFilter(), DueFilter::noDate);
    // One change for each of the two picks; a menu writing its value back while being refreshed
    // would add more.
    QCOMPARE(writes.size(), written + 2);
}

// A person named "Everyone" and a status named "Unspecified" are values: picking them filters to
// their records, not to all records or to those without a status.
void RecordsPageTests::menusTellValuesFromTheirOwnChoices()
{
    WorkRecord everyone = task(u"t2"_s, u"Two"_s);
    everyone.owners = {u"Everyone"_s};
    const WorkRecord unspecified = withStatus(task(u"t3"_s, u"Three"_s), u"Unspecified"_s);
    const WorkRecord statusless = withStatus(task(u"t4"_s, u"Four"_s), std::nullopt);
    Page page = Page::chosen(WorkspaceArea::plan,
                             workspace({task(u"t1"_s, u"One"_s), everyone, unspecified, statusless}));
    WorkspaceModel &model = page.model();
    FiltersPopover *filters = page.page->filters();
    filters->sync();

    // findText() stops at the first match, while these menus hold two items with the same text, so
    // all positions are collected.
    const auto itemsNamed = [](const QComboBox &menu, const QString &text) {
        QList<int> found;
        for (int index = 0; index < menu.count(); ++index) {
            if (menu.itemText(index) == text)
                found.append(index);
        }
        return found;
    };
    QComboBox *owner = filters->ownerMenu();
    QCOMPARE(itemsNamed(*owner, u"Everyone"_s).size(), 2);
    // In this menu its own choice for all records comes first and the person of that name after
    // it. Only the item's value tells them apart, so the visible records are compared as well as
    // the filter.
    owner->activated(itemsNamed(*owner, u"Everyone"_s).last());
    QCOMPARE(model.ownerFilter(), FieldFilter::of(u"Everyone"_s));
    QCOMPARE(ids(model.lists().visibleRecords()), QStringList{u"t2"_s});
    owner->activated(itemsNamed(*owner, u"Everyone"_s).first());
    QCOMPARE(model.ownerFilter(), FieldFilter::any());

    QComboBox *status = filters->statusMenu();
    QCOMPARE(itemsNamed(*status, u"Unspecified"_s).size(), 2);
    // Here the order is the other way round: the status read from a record comes first and the
    // menu's own choice for records without a status is last.
    status->activated(itemsNamed(*status, u"Unspecified"_s).first());
    QCOMPARE(model.statusFilter(), FieldFilter::of(u"Unspecified"_s));
    QCOMPARE(ids(model.lists().visibleRecords()), QStringList{u"t3"_s});
    filters->sync();
    // After a refresh the menu must again select the item that was picked. Looking it up by text
    // would do for this one but would land here for the other item too.
    QCOMPARE(status->currentIndex(), itemsNamed(*status, u"Unspecified"_s).first());
    status->activated(itemsNamed(*status, u"Unspecified"_s).last());
    QCOMPARE(model.statusFilter(), FieldFilter::without());
    QCOMPARE(ids(model.lists().visibleRecords()), QStringList{u"t4"_s});
    filters->sync();
    QCOMPARE(status->currentIndex(), itemsNamed(*status, u"Unspecified"_s).last());
}

void RecordsPageTests::resetAppearsWithoutResizingThePanel()
{
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"One"_s)}));
    WorkspaceModel &model = page.model();
    FiltersPopover *filters = page.page->filters();
    auto *reset = filters->findChild<QAbstractButton *>(u"records-filters-reset"_s);
    QVERIFY(reset);
    filters->sync();
    QVERIFY(reset->isHidden());
    // Measured while the reset button is hidden. The hint must be the same once it shows, so its
    // room has to be kept all along, or the open panel would jump at the first filter.
    const QSize unfiltered = filters->sizeHint();

    model.setStatusFilter(FieldFilter::of(u"Blocked"_s));
    filters->sync();
    QVERIFY(!reset->isHidden());
    QCOMPARE(filters->sizeHint(), unfiltered);
}

void RecordsPageTests::publishUpdatesRowsInPlaceAndKeepsScroll()
{
    QList<WorkRecord> projects;
    // The ID is padded to two digits and the title is not, so the 60 projects run from "p00" to
    // "p59".
    for (int index = 0; index < 60; ++index)
        projects.append(project(u"p%1"_s.arg(index, 2, 10, QLatin1Char('0')), u"Project %1"_s.arg(index)));
    Page page = Page::chosen(WorkspaceArea::projects, workspace({}, projects));
    QAbstractItemModelTester tester(page.page->list()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    PelmScrollArea scroller(page.page.get());
    // The scroll area owns the page now, so the unique pointer must give it up or the page would
    // be deleted twice. From here on page.page is null and the page is reached through
    // scroller.widget(). The scroller is declared later and so is destroyed first, which still
    // takes the page down before its model.
    page.page.release();
    scroller.resize(1180, 600);
    scroller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroller));
    RecordListView *list = static_cast<RecordsPage *>(scroller.widget())->list();
    scroller.verticalScrollBar()->setValue(900);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(20, 0));
    // The spies start after focus, selection and scroll position are set, so they see only what
    // the new snapshot causes.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);

    // A change that keeps the order: the row is announced, the rows stay.
    projects[20].summary = u"Now with a summary"_s;
    ModelListsState::setSnapshots(page.model(), workspace({}, projects));
    page.settle();
    // The page's tick comes on top of the publish and must not announce anything further: one
    // changed record of 60 means one dataChanged in all.
    static_cast<RecordsPage *>(scroller.widget())->tick();
    page.settle();

    // A reset would make the view drop its current row, so this goes with the checks of scroll
    // position, focus and row below.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(static_cast<RecordsPage *>(scroller.widget())->list(), list);
    QCOMPARE(scroller.verticalScrollBar()->value(), 900);
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), 20);
}

void RecordsPageTests::searchTakesFocusOnRequest()
{
    Page page = Page::chosen(WorkspaceArea::plan, workspace({task(u"t1"_s, u"Quarterly review"_s)}));
    page.page->resize(1180, 720);
    page.page->show();
    // Waits for the window to be active, not just exposed, because only an active window gives a
    // widget keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(page.page.get()));
    page.page->board()->setFocus();
    QVERIFY(!page.page->toolbar()->search()->focused());
    // Takes effect at once, without settle(), since the focus is checked on the very next line.
    page.navigation.requestSearchFocus();
    QVERIFY(page.page->toolbar()->search()->focused());

    // Typing narrows the board's cards; the columns stay.
    BoardColumn *next = page.page->board()->column(u"Next"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"zzz"_s);
    page.settle();
    QCOMPARE(page.page->board()->column(u"Next"_s), next);
    QVERIFY(page.page->emptyState());
    // Selects the text already typed so that the next word replaces it; otherwise the search would
    // read "zzzquarter" and still find nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"quarter"_s);
    page.settle();
    // Read through the pointer taken before the first search, so the old column itself must have
    // got its card back. "quarter" matches the start of "Quarterly" whatever the case.
    QCOMPARE(rowIDs(*next->records()), QStringList{u"t1"_s});
}

void RecordsPageTests::rowsTakeTheHeightOfTheirNewTitle()
{
    QList<WorkRecord> projects = {project(u"p1"_s, u"Short"_s)};
    Page page = Page::chosen(WorkspaceArea::projects, workspace({}, projects));
    // Measured for a width given here, so the page need not be shown. The same width is asked
    // again after each change, which would bring to light a height kept from the earlier title.
    const int oneLine = page.page->list()->heightForWidth(400);
    projects[0].title = u"A title long enough to wrap onto a second line at this width, and more"_s;
    ModelListsState::setSnapshots(page.model(), workspace({}, projects));
    page.settle();
    const int twoLines = page.page->list()->heightForWidth(400);
    QVERIFY(twoLines > oneLine);
    // Back to the short title at the same width: the short height again, not the kept one.
    projects[0].title = u"Short"_s;
    ModelListsState::setSnapshots(page.model(), workspace({}, projects));
    page.settle();
    QCOMPARE(page.page->list()->heightForWidth(400), oneLine);
    // The short title takes one line at either width, so a wider list must not change the height.
    QCOMPARE(page.page->list()->heightForWidth(1200), oneLine);
}

void RecordsPageTests::awkwardRecordsPaintAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<PlanLayout>("layout");
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("board, narrow, light") << 900 << PlanLayout(PlanLayout::board) << ColorScheme::light;
    QTest::newRow("board, wide, dark") << 1480 << PlanLayout(PlanLayout::board) << ColorScheme::dark;
    QTest::newRow("plan, narrow, dark") << 900 << PlanLayout(PlanLayout::list) << ColorScheme::dark;
}

void RecordsPageTests::awkwardRecordsPaintAtEveryWidth()
{
    QFETCH(int, width);
    QFETCH(PlanLayout, layout);
    QFETCH(ColorScheme, scheme);
    // Each record strains the painting in its own way: no title at all, one word of 10,000 letters
    // without a place to wrap, right-to-left text with a status outside the fixed ones, letters
    // with three stacked marks, and three owners with a project that is not loaded.
    WorkRecord empty = task(u"empty"_s, QString());
    WorkRecord huge = task(u"huge"_s, u"x"_s.repeated(10'000));
    huge.workType = u"Support"_s;
    huge.dueDate = u"2026-03-01"_s;
    WorkRecord rtl = withStatus(task(u"rtl"_s, u"בדיקה של כותרת ארוכה מאוד בעברית שצריכה להיחתך יפה"_s),
                                u"סטטוס לא מוכר"_s);
    // The status here is an empty text and not an absent one, and the same goes for the due date
    // set below.
    WorkRecord marks =
        withStatus(task(u"marks"_s, QString(u"a\u0301\u0302\u0303 "_s).repeated(300)), QString());
    marks.dueDate = QString();
    WorkRecord crowded = task(u"crowded"_s, u"Three owners"_s);
    crowded.owners = {u"Alex Example"_s, u"Sam Sample"_s, u"Robin Third"_s};
    crowded.projectIDs = {u"missing"_s};
    crowded.priority = u"P0"_s;
    Page page = Page::chosen(WorkspaceArea::plan, workspace({empty, huge, rtl, marks, crowded}));
    page.model().setPlanLayout(layout);
    page.settle();
    page.page->resize(width, 1600);
    const QImage image = PelmTest::DesignSystem::rendered(*page.page, scheme);
    QVERIFY(!image.isNull());
    // However odd its content, no record may be dropped from the count.
    QCOMPARE(page.count(), u"5 records"_s);
    if (layout == PlanLayout::board) {
        // The seven fixed columns, one for the unknown status of "rtl" and one for the empty
        // status of "marks".
        QCOMPARE(page.page->board()->statuses().size(), 9);
        // Every card stays a sensible height however long its title.
        for (const QString &status : page.page->board()->statuses()) {
            const BoardColumn *column = page.page->board()->column(status);
            QVERIFY(column->height() >= BoardColumn::minimumHeight);
            // The upper bound is what the title of 10,000 letters puts to the test: shown in full,
            // its card would stretch the column far beyond it.
            QVERIFY(column->height() < 1200);
        }
    }
}

PELM_TEST_CLASS(RecordsPageTests)

#include "RecordsPageTests.moc"
