/*
 * Drives the whole support desk over a workspace model: queue picker, list, selected request,
 * filters, empty states and the brief sheet. Queue, search, filters, scope and selection live in
 * the model, and the page both shows and changes them, so tests act on either side and read back
 * the other. A typical test builds a Desk, makes a change, calls settle so that pending updates
 * run, and then compares. Data and scope are set before the page is created, because the page
 * selects the first listed request as it appears. The tests for focus, the filter panel and the
 * sheet also show a window.
 */
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegment.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/support/SupportBriefPreview.h"
#include "Pelmora/support/SupportDeskTexts.h"
#include "Pelmora/support/SupportEmptyPanel.h"
#include "Pelmora/support/SupportFiltersPopover.h"
#include "Pelmora/support/SupportListView.h"
#include "Pelmora/support/SupportRowDelegate.h"
#include "Pelmora/support/SupportSelectedPane.h"
#include "Pelmora/support/SupportText.h"
#include "Pelmora/support/SupportTicketContent.h"
#include "Pelmora/support/SupportWorkspace.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/SupportRecords.h"
#include "support/TestRegistry.h"
#include "support/WorkspaceShell.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::SupportRecord;
using PelmTest::PageFixture::pinnedClock;

namespace {

// All three collections count as read at the pinned time, even when their lists are empty. A test
// that wants an unread collection has to remove its entry.
QHash<PelmCollection, CollectionSnapshot> workspace(const QList<WorkRecord> &tasks,
                                                    const QList<WorkRecord> &projects = {},
                                                    const QList<WorkRecord> &clients = {})
{
    using PelmTest::PageFixture::snapshot;
    const QDateTime now = pinnedClock().now();
    return {{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks, now)},
            {PelmCollection::projects, snapshot(PelmCollection::projects, projects, now)},
            {PelmCollection::clients, snapshot(PelmCollection::clients, clients, now)}};
}

// The desk over a model the test fills, in the team scope unless told.
struct Desk {
    // The page is declared after the model and the navigation it was given, so it is destroyed
    // before them.
    std::unique_ptr<PelmTest::PageFixture::Model> fixture;
    WorkspaceNavigation navigation;
    std::unique_ptr<SupportWorkspace> page;

    Desk(std::unique_ptr<PelmTest::PageFixture::Model> made, const PageClock &clock)
        : fixture(std::move(made))
    {
        // The area is entered before the page exists because entering it clears the selection.
        // Done afterwards, it would undo the selection that the page makes on arrival.
        fixture->model->navigate(WorkspaceArea::support);
        page = std::make_unique<SupportWorkspace>(*fixture->model, navigation, clock);
        page->resize(1000, 700);
        settle();
    }
    static Desk chosen(const QHash<PelmCollection, CollectionSnapshot> &snapshots,
                       WorkspaceScope scope = WorkspaceScope::team)
    {
        auto made = std::make_unique<PelmTest::PageFixture::Model>();
        made->load(snapshots);
        made->model->setScope(scope);
        // Returned as a temporary, so the Desk is built directly in the caller's variable and the
        // navigation handed to the page stays at its address.
        return Desk(std::move(made), pinnedClock());
    }
    WorkspaceModel &model() const { return *fixture->model; }
    // Handling an event in the first round may post another one, and the second round delivers it.
    // Reading widgets without this call can show the state before the change.
    void settle() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Reads the captions from the segments in child order. Tests rely on that order: 0 is open, 3
    // is blocked and 4 is all requests.
    QStringList queueTitles() const
    {
        QStringList titles;
        for (const PelmSegment *segment : page->queuePicker()->findChildren<PelmSegment *>())
            titles.append(segment->text());
        return titles;
    }
    // Takes the ids from the list's own model, so tests compare what is shown and not what the
    // workspace model would give.
    QStringList listed() const
    {
        QStringList ids;
        for (const WorkRecord &record : page->list()->records()->records())
            ids.append(record.id);
        return ids;
    }
};

} // namespace

class SupportWorkspaceTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void previewDeskShowsTheFrontDeskRequest();
    void queueCountsFollowFiltersAndSearch();
    void unverifiedQueueShowsDashesAndSaysSo();
    void selectionSurvivesAPublishAndMovesWhenHidden();
    void publishAfterAQueueSwitchShowsTheNewState();
    void resetViewClearsTheSelectionUntilTheListChanges();
    void emptyStatesOfferTheirAction();
    void rowsShowTheRequestsFacts();
    void listModelIsSound();
    void listWidthStaysWithinItsBounds();
    void linkCautionFollowsProjectsAndClients();
    void searchShortcutFocusesTheSearch();
    void filterPanelStaysOverTheWindow();
    void briefOpensAsASheetOfTheWindow();
};

void SupportWorkspaceTests::previewDeskShowsTheFrontDeskRequest()
{
    auto made = PelmTest::PageFixture::Model::preview();
    made->model->setScope(WorkspaceScope::team);
    Desk desk(std::move(made), PageClock());
    const QList<WorkRecord> visible = desk.model().lists().visibleRecords();
    QVERIFY(!visible.isEmpty());
    // The request is found by a phrase in its summary, so the test does not depend on its id or
    // place. Records may have no summary, hence the check before the text is read.
    const auto printer = std::find_if(visible.cbegin(), visible.cend(), [](const WorkRecord &record) {
        return record.summary && record.summary->contains(u"front desk cannot print"_s);
    });
    QVERIFY(printer != visible.cend());
    QCOMPARE(desk.listed().size(), visible.size());
    // The first request is selected on arrival and shown beside the list.
    QCOMPARE(desk.model().supportSelection(), std::optional(visible.first().id));
    QVERIFY(desk.page->selectedPane()->ticket());
    QCOMPARE(desk.page->selectedPane()->record()->id, visible.first().id);
    // Open is the queue in force on arrival, so its count must equal the number of listed
    // requests.
    QCOMPARE(desk.queueTitles().first(), u"Open ("_s + QString::number(visible.size()) + u')');
    // Each count is what narrowing its queue alone gives, with a search in force too.
    desk.model().setSearch(u"example"_s);
    desk.settle();
    // The segments must follow the order of allCases, since one index is used for both.
    for (qsizetype at = 0; at < 6; ++at) {
        const SupportQueue queue = SupportQueue::allCases().at(at);
        QCOMPARE(desk.queueTitles().at(at),
                 SupportDeskTexts::queueLabel(queue, desk.model().lists().filteredSupport(queue).size()));
    }
    // The search has to go before a row is picked: the row below is a position in the unfiltered
    // records taken at the start.
    desk.model().setSearch(QString());
    desk.settle();

    // Picking the front-desk request shows its structured detail.
    const int row = int(std::distance(visible.cbegin(), printer));
    desk.page->list()->selectionModel()->setCurrentIndex(desk.page->list()->model()->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect);
    // The model knows the new selection at once, without settle. The pane beside the list is read
    // only after settling.
    QCOMPARE(desk.model().supportSelection(), std::optional(printer->id));
    desk.settle();
    const SupportTicketContent *ticket = desk.page->selectedPane()->ticket();
    QVERIFY(ticket->ticket().structured);
    QCOMPARE(*ticket->ticket().nextAction,
             u"Compare a working computer and check the printer connection with the client."_s);

    // Edit request asks for the editor with the request as a support request, nothing preset.
    desk.page->selectedPane()->editButton()->click();
    // The editor has to be there before its fields are read; a failed check leaves the test here.
    QVERIFY(desk.model().editor());
    QCOMPARE(desk.model().editor()->record->id, printer->id);
    // The project and client lists stay empty because the request is being edited, not created
    // from a project or client.
    QVERIFY(desk.model().editor()->support);
    QVERIFY(desk.model().editor()->projectIDs.isEmpty());
    QVERIFY(desk.model().editor()->clientIDs.isEmpty());
}

void SupportWorkspaceTests::queueCountsFollowFiltersAndSearch()
{
    // Each request stands for one case. The first is owned and has a next action, so it needs no
    // follow-up; the second is blocked and has no owner; the third is finished; the last has its
    // work type in lower case and must be counted nowhere.
    const WorkRecord owned = SupportRecord(u"a"_s, u"Printer offline"_s)
                                 .ownedByAlex()
                                 .details(PelmTest::supportDetails(u"Call the office"_s));
    const WorkRecord blocked = SupportRecord(u"b"_s, u"VPN refuses login"_s).status(u"Blocked"_s);
    const WorkRecord done = SupportRecord(u"c"_s, u"Old mailbox"_s).status(u"Done"_s).ownedByAlex();
    const WorkRecord notSupport = SupportRecord(u"d"_s, u"Plain task"_s).workType(u"support"_s);
    Desk desk = Desk::chosen(workspace({owned, blocked, done, notSupport}));
    // Open holds a and b, follow-up, unassigned and blocked hold b, all holds a, b and c, and
    // finished holds c. Request d would raise the total to 4 if it were taken for a support
    // request.
    QCOMPARE(desk.queueTitles(), (QStringList{u"Open (2)"_s, u"Needs follow-up (1)"_s, u"Unassigned (1)"_s,
                                              u"Blocked (1)"_s, u"All requests (3)"_s, u"Finished (1)"_s}));
    // The count line follows the chosen queue, which is open with two requests, and not the three
    // in total.
    QCOMPARE(desk.page->countLabel()->text(), u"2 requests"_s);
    QVERIFY(!desk.page->resetButton()->isVisible() || desk.page->resetButton()->isHidden());

    // Every queue counts with the filter, not only the chosen one.
    desk.model().setOwnerFilter(FieldFilter::without());
    desk.settle();
    QCOMPARE(desk.queueTitles(), (QStringList{u"Open (1)"_s, u"Needs follow-up (1)"_s, u"Unassigned (1)"_s,
                                              u"Blocked (1)"_s, u"All requests (1)"_s, u"Finished (0)"_s}));
    QCOMPARE(desk.page->filtersButton()->text(), u"Filters (1)"_s);
    // The page is not shown in this test, so isVisible would be false for everything in it.
    // isHidden reads the button's own setting.
    QVERIFY(!desk.page->resetButton()->isHidden());
    desk.model().setOwnerFilter(FieldFilter::any());
    desk.settle();
    QCOMPARE(desk.page->filtersButton()->text(), u"Filters"_s);

    // A search of spaces is no search; a real one narrows every queue.
    desk.model().setSearch(u"   "_s);
    desk.settle();
    QVERIFY(desk.page->resetButton()->isHidden());
    QCOMPARE(desk.page->countLabel()->text(), u"2 requests"_s);
    desk.model().setSearch(u"printer"_s);
    desk.settle();
    // The case is ignored: "printer" finds "Printer offline".
    QCOMPARE(desk.page->countLabel()->text(), u"1 request"_s);
    QCOMPARE(desk.queueTitles().at(4), u"All requests (1)"_s);

    // The filter panel's owner menu offers only the owners among the support requests.
    desk.model().setSearch(QString());
    desk.page->setFiltersShown(true);
    desk.settle();
    QComboBox *owner = desk.page->filters()->ownerMenu();
    QStringList owners;
    for (int index = 0; index < owner->count(); ++index)
        owners.append(owner->itemText(index));
    // Alex owns both a and c but appears once, after the two fixed choices.
    QCOMPARE(owners, (QStringList{u"Everyone"_s, u"Unassigned"_s, u"Alex"_s}));
    // Emits the signal that a pick by the user would send, here for "Unassigned". Setting the
    // current index from code would not emit it.
    owner->activated(1);
    QCOMPARE(desk.model().ownerFilter(), FieldFilter::without());
    // Done (or Escape) closes the panel.
    desk.page->filters()->doneButton()->click();
    QVERIFY(!desk.page->filtersShown());
    desk.page->setFiltersShown(false);
}

void SupportWorkspaceTests::unverifiedQueueShowsDashesAndSaysSo()
{
    // Nothing is loaded, so no collection has been read and no count can be known.
    auto made = std::make_unique<PelmTest::PageFixture::Model>();
    made->model->setScope(WorkspaceScope::team);
    Desk desk(std::move(made), pinnedClock());
    // The title is passed along as the message, so a failure shows which queue printed a number.
    for (const QString &title : desk.queueTitles())
        QVERIFY2(title.endsWith(u"(\u2014)"_s), qPrintable(title));
    QCOMPARE(desk.page->countLabel()->text(), u"0 shown \u00B7 queue unverified"_s);
    QVERIFY(!desk.page->emptyPanel()->isHidden());
    QCOMPARE(desk.page->emptyPanel()->message()->title(), u"The queue is not verified"_s);
    // Even with a filter the connection is what the empty state points at.
    desk.model().setSearch(u"anything"_s);
    desk.settle();
    QCOMPARE(desk.page->emptyPanel()->message()->title(), u"The queue is not verified"_s);
    // A search is in force even though the queue is unverified, so there is something to reset.
    QVERIFY(!desk.page->resetButton()->isHidden());
    // For an unverified queue the button leads to the settings, where the connection is, instead
    // of changing filters.
    desk.page->emptyPanel()->button()->click();
    QCOMPARE(desk.model().area(), WorkspaceArea(WorkspaceArea::settings));
}

void SupportWorkspaceTests::selectionSurvivesAPublishAndMovesWhenHidden()
{
    // Owner and state are alike, so the differing priorities can decide the order. Titles would
    // give the same order at first; the change of priority further down tells the two apart.
    const WorkRecord first = SupportRecord(u"a"_s, u"Alpha"_s).priority(u"P1"_s).ownedByAlex();
    const WorkRecord second = SupportRecord(u"b"_s, u"Bravo"_s).priority(u"P2"_s).ownedByAlex();
    const WorkRecord third = SupportRecord(u"c"_s, u"Charlie"_s).priority(u"P3"_s).ownedByAlex();
    Desk desk = Desk::chosen(workspace({first, second, third}));
    QCOMPARE(desk.listed(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(desk.model().supportSelection(), std::optional(u"a"_s));
    // The selection is set on the model, not by a click, and both the pane and the current row
    // have to follow it.
    desk.model().setSupportSelection(u"b"_s);
    desk.settle();
    QCOMPARE(desk.page->selectedPane()->record()->id, u"b"_s);
    QCOMPARE(desk.page->list()->currentIndex().row(), 1);

    // A refresh that moves the request to the top keeps it selected.
    WorkRecord urgent = second;
    // P0 sorts before P1, so b moves from row 1 to row 0. The selection has to follow the id,
    // because keeping the row would select a.
    urgent.priority = u"P0"_s;
    Pelmora::ModelListsState::setSnapshots(desk.model(), workspace({first, urgent, third}));
    desk.settle();
    QCOMPARE(desk.listed(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    QCOMPARE(desk.model().supportSelection(), std::optional(u"b"_s));
    QCOMPARE(desk.page->list()->currentIndex().row(), 0);
    // The pane must show the newly published record, not the copy it held before.
    QCOMPARE(desk.page->selectedPane()->record()->priority, std::optional(u"P0"_s));

    // A queue that still holds it keeps it; a search that hides it selects the first listed.
    desk.model().setSupportQueue(SupportQueue::all);
    desk.settle();
    QCOMPARE(desk.model().supportSelection(), std::optional(u"b"_s));
    // Only c matches. Since b is no longer listed, the rule falls back to the first listed
    // request.
    desk.model().setSearch(u"charlie"_s);
    desk.settle();
    QCOMPARE(desk.model().supportSelection(), std::optional(u"c"_s));
    // A list that empties clears it.
    desk.model().setSearch(u"nothing like it"_s);
    desk.settle();
    QCOMPARE(desk.model().supportSelection(), std::nullopt);
    // A search is in force, so the panel speaks of filters and not of an empty queue.
    QCOMPARE(desk.page->emptyPanel()->message()->title(), u"No matching requests"_s);
}

void SupportWorkspaceTests::publishAfterAQueueSwitchShowsTheNewState()
{
    // One request starts in the blocked queue and the other outside it, so that the publish can
    // swap them.
    const WorkRecord first = SupportRecord(u"a"_s, u"Alpha"_s).status(u"Blocked"_s).ownedByAlex();
    const WorkRecord second = SupportRecord(u"b"_s, u"Bravo"_s).ownedByAlex();
    Desk desk = Desk::chosen(workspace({first, second}));
    desk.model().setSupportQueue(SupportQueue::blocked);
    desk.settle();
    QCOMPARE(desk.listed(), QStringList{u"a"_s});
    QCOMPARE(desk.queueTitles().at(3), u"Blocked (1)"_s);

    // The blocked request is unblocked and the other blocked: the queue and its count follow.
    WorkRecord unblocked = first;
    // The two requests trade places. The count stays at 1 before and after, so the listed id is
    // what shows that the queue was worked out again.
    unblocked.status = u"Doing"_s;
    WorkRecord blocked = second;
    blocked.status = u"Blocked"_s;
    blocked.title = u"Bravo printer"_s;
    Pelmora::ModelListsState::setSnapshots(desk.model(), workspace({unblocked, blocked}));
    desk.settle();
    QCOMPARE(desk.listed(), QStringList{u"b"_s});
    // Request a has left the queue, so the selection moves to the first one listed now.
    QCOMPARE(desk.model().supportSelection(), std::optional(u"b"_s));
    QCOMPARE(desk.queueTitles().at(3), u"Blocked (1)"_s);
    QCOMPARE(desk.page->selectedPane()->record()->status, std::optional(u"Blocked"_s));

    // A search after the publish reads the published title.
    desk.model().setSupportQueue(SupportQueue::all);
    // Queue and search change one after the other with no settle between them, so the page has to
    // cope with both at once. The word "printer" exists only in the published title; a search over
    // the old one would find nothing.
    desk.model().setSearch(u"printer"_s);
    desk.settle();
    QCOMPARE(desk.listed(), QStringList{u"b"_s});
    // Only b matches the search. It is open and blocked, being blocked also puts it under
    // follow-up, and it has an owner, so unassigned stays at zero.
    QCOMPARE(desk.queueTitles(), (QStringList{u"Open (1)"_s, u"Needs follow-up (1)"_s, u"Unassigned (0)"_s,
                                              u"Blocked (1)"_s, u"All requests (1)"_s, u"Finished (0)"_s}));
}

void SupportWorkspaceTests::resetViewClearsTheSelectionUntilTheListChanges()
{
    const WorkRecord first = SupportRecord(u"a"_s, u"Alpha"_s).ownedByAlex();
    const WorkRecord second = SupportRecord(u"b"_s, u"Bravo"_s).ownedByAlex();
    Desk desk = Desk::chosen(workspace({first, second}));
    // A search that matches every request: clearing it leaves the list as it was.
    desk.model().setSearch(u"a"_s);
    desk.settle();
    QVERIFY(!desk.page->resetButton()->isHidden());
    desk.page->resetButton()->click();
    desk.settle();
    QCOMPARE(desk.model().search(), QString());
    // Reset clears the selection. The page selects again only when the list changes, and here it
    // does not, so nothing is selected.
    QCOMPARE(desk.model().supportSelection(), std::nullopt);
    QVERIFY(!desk.page->selectedPane()->placeholder()->isHidden());
    // The object name tells this placeholder apart from other content that the pane could show.
    QCOMPARE(desk.page->selectedPane()->placeholder()->objectName(), u"support-no-selection"_s);

    // From "Finished", Reset view returns to Open and selects again as the list changes.
    desk.model().setSupportQueue(SupportQueue::finished);
    desk.settle();
    // There is no search or filter here. Being on a queue other than open is enough to offer the
    // reset.
    QVERIFY(!desk.page->resetButton()->isHidden());
    desk.page->resetButton()->click();
    desk.settle();
    QCOMPARE(desk.model().supportQueue(), SupportQueue(SupportQueue::open));
    // Neither request is finished, so that list was empty. Going back to open fills it, and this
    // change selects the first request again.
    QCOMPARE(desk.model().supportSelection(), std::optional(u"a"_s));
}

void SupportWorkspaceTests::emptyStatesOfferTheirAction()
{
    // The request exists but belongs to someone else, so my work shows an empty queue while the
    // data is current.
    const WorkRecord others = SupportRecord(u"a"_s, u"Someone else's"_s).owners({u"Sam"_s}, {u"sam-id"_s});
    Desk desk = Desk::chosen(workspace({others}), WorkspaceScope::mine);
    QCOMPARE(desk.page->emptyPanel()->message()->title(), u"No requests in open"_s);
    QVERIFY(desk.page->emptyPanel()->message()->detail().contains(u"match my work."_s));
    desk.page->emptyPanel()->button()->click();
    desk.settle();
    // The button offers all requests, which changes the queue and not the scope. The list
    // therefore stays empty and the next title names the new queue.
    QCOMPARE(desk.model().supportQueue(), SupportQueue(SupportQueue::all));
    // Already on "All requests", the button changes nothing.
    QCOMPARE(desk.page->emptyPanel()->message()->title(), u"No requests in all requests"_s);
    desk.page->emptyPanel()->button()->click();
    QCOMPARE(desk.model().supportQueue(), SupportQueue(SupportQueue::all));

    // Clear filters keeps the queue.
    desk.model().setScope(WorkspaceScope::team);
    desk.model().setSupportQueue(SupportQueue::blocked);
    desk.model().setSearch(u"zzz"_s);
    desk.settle();
    QCOMPARE(desk.page->emptyPanel()->button()->text(), u"Clear filters"_s);
    desk.page->emptyPanel()->button()->click();
    desk.settle();
    QCOMPARE(desk.model().search(), QString());
    QCOMPARE(desk.model().supportQueue(), SupportQueue(SupportQueue::blocked));
    // With the search gone the queue is still empty, and the panel moves from the filter wording
    // to the queue wording.
    QCOMPARE(desk.page->emptyPanel()->message()->title(), u"No requests in blocked"_s);
}

void SupportWorkspaceTests::rowsShowTheRequestsFacts()
{
    // Neither an owner name nor an owner id is given, so the request really belongs to nobody. The
    // next one has an id without a name.
    const WorkRecord overdue =
        SupportRecord(u"late"_s, u"Late and nobody's"_s).owners({}, {}).due(u"2026-03-04T09:30:00"_s);
    // The linked project is not loaded, so the row knows of the link but not of the title.
    const WorkRecord hidden =
        SupportRecord(u"hidden"_s, u"Owner hidden"_s).owners({}, {u"x"_s}).projects({u"gone"_s});
    // The status is set but empty, and the priority is missing altogether. The two must not be
    // mixed up, so the row is later expected to hold an empty status rather than none.
    const WorkRecord markup = SupportRecord(u"markup"_s, u"<b>bold</b> " + QString(u'x').repeated(2000))
                                  .status(QString())
                                  .priority(std::nullopt)
                                  .ownedByAlex();
    Desk desk = Desk::chosen(workspace({overdue, hidden, markup}));
    const SupportRowDelegate *delegate = desk.page->list()->rowDelegate();
    // Rows are found by id so that the checks do not depend on sorting. The id has to be listed;
    // otherwise the position is -1 and the index is invalid.
    const auto rowOf = [&](const QString &id) {
        const int at = int(desk.listed().indexOf(id));
        return delegate->row(desk.page->list()->model()->index(at, 0));
    };
    const SupportRow late = rowOf(u"late"_s);
    QCOMPARE(late.owner, u"Unassigned"_s);
    // The time of day is dropped and the day 2026-03-04 is before the pinned day, so the text
    // turns to overdue and the flag below is set with it.
    QCOMPARE(late.due, std::optional(u"Overdue 2026-03-04"_s));
    QVERIFY(late.overdue);
    QVERIFY(late.attention.contains(u"Unassigned"_s));
    QCOMPARE(late.context, u"No client or project linked"_s);
    const SupportRow ownerHidden = rowOf(u"hidden"_s);
    QCOMPARE(ownerHidden.owner, u"Owner not shown"_s);
    // A link that cannot be named still counts as a link. Only a request without any gets the text
    // about nothing being linked.
    QCOMPARE(ownerHidden.context, u"Linked project"_s);
    const SupportRow plain = rowOf(u"markup"_s);
    QCOMPARE(plain.status, std::optional(QString()));
    QCOMPARE(plain.relationship, std::optional(u"Assigned to you"_s));
    // A long title keeps the row a sensible height: three lines at most.
    QVERIFY(delegate->heightFor(plain, 300) < 260);
    // The prefix is 12 characters long; what follows it is not compared.
    QCOMPARE(desk.page->list()->model()->index(0, 0).data(RecordRoles::identifier).toString().left(12),
             u"support-row-"_s);
    // Painting every row in both appearances neither crashes nor draws markup.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        QVERIFY(!PelmTest::DesignSystem::rendered(*desk.page, scheme).isNull());
}

void SupportWorkspaceTests::listModelIsSound()
{
    Desk desk =
        Desk::chosen(workspace({SupportRecord(u"a"_s, u"Alpha"_s), SupportRecord(u"b"_s, u"Bravo"_s)}));
    // The tester is attached before the searches, so it also watches the signals sent while rows
    // go and come back. In this mode it reports problems as test failures.
    QAbstractItemModelTester tester(desk.page->list()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The search cuts two rows to one and clearing it brings the second back, so removing and
    // adding rows are both exercised.
    desk.model().setSearch(u"bravo"_s);
    desk.settle();
    desk.model().setSearch(QString());
    desk.settle();
    QCOMPARE(desk.listed().size(), 2);
}

void SupportWorkspaceTests::listWidthStaysWithinItsBounds()
{
    // A narrow page gives 250 and a wide one 320. The value for 900 lies between these, so within
    // the bounds the width depends on the page.
    QCOMPARE(SupportWorkspace::listWidth(500), 250);
    QCOMPARE(SupportWorkspace::listWidth(900), 288);
    QCOMPARE(SupportWorkspace::listWidth(2000), 320);
}

void SupportWorkspaceTests::linkCautionFollowsProjectsAndClients()
{
    // Kept in a variable so that one collection can be taken out later. Projects and clients are
    // empty but read, so there is no caution at first.
    auto snapshots = workspace({SupportRecord(u"a"_s, u"Alpha"_s)});
    Desk desk = Desk::chosen(snapshots);
    QVERIFY(desk.page->linkCaution()->isHidden());
    // Projects current but clients never read: the caution shows though the queue is current.
    snapshots.remove(PelmCollection::clients);
    Pelmora::ModelListsState::setSnapshots(desk.model(), snapshots);
    desk.settle();
    QVERIFY(!desk.page->linkCaution()->isHidden());
    // The count keeps its normal wording, because the caution about links and the check of the
    // queue itself are separate.
    QCOMPARE(desk.page->countLabel()->text(), u"1 request"_s);
}

void SupportWorkspaceTests::searchShortcutFocusesTheSearch()
{
    Desk desk = Desk::chosen(workspace({SupportRecord(u"a"_s, u"Alpha"_s)}));
    desk.page->show();
    // Keyboard focus needs a window that is on screen and active, so the test waits for it to be
    // exposed before asking.
    QVERIFY(QTest::qWaitForWindowExposed(desk.page.get()));
    desk.page->activateWindow();
    // Asks through the navigation object that the page was given, so no key press is sent.
    desk.navigation.requestSearchFocus();
    // Activation is up to the window system and may take a while, hence a check that keeps trying.
    QTRY_VERIFY(desk.page->search()->focused());
}

void SupportWorkspaceTests::briefOpensAsASheetOfTheWindow()
{
    // Declared before the shell so that the folder outlives it. The folder is removed when the
    // test ends.
    QTemporaryDir folder;
    PelmTest::WorkspaceShell shell(folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    // The scope is set before the area is entered, so the desk finds its final list when it
    // appears.
    shell.model.setScope(WorkspaceScope::team);
    shell.model.navigate(WorkspaceArea::support);
    shell.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell.view));
    // The cast gives null for another type, so the check below also proves that the support area
    // shows this page.
    auto *desk = qobject_cast<SupportWorkspace *>(shell.view.content()->page());
    QVERIFY(desk);
    // Entering the area cleared the selection; the desk selected the first request as it showed.
    QCOMPARE(shell.model.supportSelection(), std::optional(shell.model.lists().visibleRecords().first().id));
    QVERIFY(desk->selectedPane()->ticket());
    desk->selectedPane()->ticket()->briefButton()->click();
    // The request passes from the button through the page to the window, which is the one that
    // shows the sheet.
    QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::supportBrief));
    auto *brief = qobject_cast<SupportBriefPreview *>(shell.view.sheetHost()->sheet());
    QVERIFY(brief);
    QCOMPARE(brief->text()->text(), brief->brief());
    // The id of the selected request must be in the text, which shows that the brief was made for
    // this request.
    QVERIFY(brief->brief().contains(desk->selectedPane()->record()->id));
    brief->closeButton()->click();
    // The sheet only asks to be closed, so this also checks that the window acts on it.
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
}

void SupportWorkspaceTests::filterPanelStaysOverTheWindow()
{
    // The Filters button sits at the window's right edge: the panel ends where the button ends
    // rather than reaching past the window.
    Desk desk = Desk::chosen(workspace({SupportRecord(u"a"_s, u"Printer offline"_s)}));
    // The position and size are fixed before the window is shown, because the panel is placed
    // relative to them.
    desk.page->setGeometry(0, 0, 700, 600);
    desk.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(desk.page.get()));
    // A mouse click is sent to the button here, so the panel opens and is placed as it would be
    // for a user.
    QTest::mouseClick(desk.page->filtersButton(), Qt::LeftButton);
    auto *panel = desk.page->findChild<QWidget *>(u"support-filter-panel"_s);
    QVERIFY(panel && panel->isVisible());
    // The button's position is relative to its parent, so it is mapped to screen coordinates
    // before it is compared with the panel.
    const QRect button(desk.page->filtersButton()->mapToGlobal(QPoint(0, 0)),
                       desk.page->filtersButton()->size());
    // The panel has to end inside the window on the right, start inside it on the left and lie
    // wholly below the button, so that it does not cover what opened it.
    QVERIFY(panel->frameGeometry().right() <= desk.page->frameGeometry().right());
    QVERIFY(panel->frameGeometry().left() > desk.page->frameGeometry().left());
    QVERIFY(panel->frameGeometry().top() > button.bottom());
    // Closed by hand so that the panel is no longer open when the desk is destroyed.
    panel->hide();
}

PELM_TEST_CLASS(SupportWorkspaceTests)

#include "SupportWorkspaceTests.moc"
