/*
 * Lays out one area's records page and keeps it in step with the workspace model. The constructor
 * builds the widgets the area needs, and a PageFollower then calls sync() or tick(). sync() reads
 * the model and the clock, updates the status, toolbar and notes, and picks which one of the
 * record views or the empty card is shown. Opening the filters panel changes a flag first and
 * reaches the toolbar through a scheduled sync().
 */
#include "Pelmora/collections/RecordsPage.h"

#include "PelmCore/planning/WorkPlanning.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/collections/FiltersPopover.h"
#include "Pelmora/collections/ProjectFilterBar.h"
#include "Pelmora/collections/RecordsToolbar.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/meetings/MeetingPrepCard.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/pages/PageFollower.h"
#include "Pelmora/pages/PageTexts.h"
#include "Pelmora/planning/PlanBoard.h"
#include "Pelmora/planning/PlanFocusBar.h"
#include "Pelmora/planning/TeamPlan.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRowDelegate.h"

#include <QAbstractButton>
#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

// The area must have a collection, as it is dereferenced here and in sync() without a test. The
// body uses m_clock because `clock` has been moved from.
RecordsPage::RecordsPage(WorkspaceModel &model, WorkspaceNavigation &navigation, WorkspaceArea area,
                         PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_area(area)
    , m_clock(std::move(clock))
{
    setObjectName(u"page-"_s + area.id());
    const PelmCollection collection = *area.collection();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_sourceStatus = new WorkspaceSourceStatus(collection);
    column->addWidget(m_sourceStatus);
    if (area == WorkspaceArea::meetings) {
        m_meetingPrep = new MeetingPrepCard(model, m_clock);
        column->addWidget(m_meetingPrep);
    }

    m_toolbar = new RecordsToolbar(model, area);
    column->addWidget(m_toolbar);
    m_filters = new FiltersPopover(model, area, this);
    // Starts closed, in step with m_filtersShown.
    m_filters->hide();
    QObject::connect(m_toolbar, &RecordsToolbar::filtersToggled, this,
                     [this] { setFiltersShown(!m_filtersShown); });
    // A panel that closes by itself reports back here, so the next press of the Filter button
    // opens it instead of asking for a second close.
    QObject::connect(m_filters, &FiltersPopover::closed, this, [this] { setFiltersShown(false); });

    WorkspaceSearch *search = m_toolbar->search();
    // The present request is handed over first, since the signal reports just later changes.
    search->setFocusRequest(navigation.searchFocusRequest());
    QObject::connect(&navigation, &WorkspaceNavigation::searchFocusRequestChanged, search,
                     &WorkspaceSearch::setFocusRequest);

    if (area == WorkspaceArea::plan) {
        m_focusBar = new PlanFocusBar(model);
        column->addWidget(m_focusBar);
    }
    m_projectBar = new ProjectFilterBar(model);
    column->addWidget(m_projectBar);
    m_dueNote = new PelmLabel(QString(), PelmFont::mono(9.5, QFont::Normal), &BrandColors::muted);
    m_dueNote->setObjectName(u"records-due-note"_s);
    column->addWidget(m_dueNote);

    m_emptyCard = new PelmCard;
    m_emptyCard->setObjectName(u"records-empty"_s);
    auto *emptyLayout = new QVBoxLayout(m_emptyCard);
    emptyLayout->setContentsMargins(24, 36, 24, 36);
    column->addWidget(m_emptyCard);

    // Planning gets the plan and the board, other areas the list. The pointers of the other branch
    // stay null, and sync() tests m_board to tell which set exists.
    if (area == WorkspaceArea::plan) {
        m_plan = new TeamPlan(model, m_clock);
        column->addWidget(m_plan);
        m_board = new PlanBoard(model, m_clock);
        column->addWidget(m_board);
    } else {
        m_listCard = new PelmCard;
        auto *inside = new QVBoxLayout(m_listCard);
        inside->setContentsMargins(0, 0, 0, 0);
        m_records = new RecordListModel(this);
        m_list = new RecordListView(model, new RecordRowDelegate(model, RecordRow::Form::full, m_clock),
                                    {18, 0, false});
        m_list->setModel(m_records);
        m_list->setObjectName(u"records-list"_s);
        m_list->setAccessibleName(area.rawValue());
        inside->addWidget(m_list);
        column->addWidget(m_listCard);
    }

    // Must exist before the first sync() below, which calls cancelPending() on it.
    m_follower = new PageFollower(
        model, FieldGroup::recordsPage, [this] { sync(); }, [this] { tick(); }, this);
    QObject::connect(&model.lists(), &WorkspaceLists::pageTextsChanged, this, &RecordsPage::scheduleSync);
    sync();
}

void RecordsPage::tick()
{
    sync();
    m_sourceStatus->refresh();
    // Overdue marks, due tones and reasons follow the clock though their records did not change.
    if (m_list)
        m_list->repaintRows();
    // A hidden view is skipped, as it is painted afresh when it is next shown.
    if (m_plan && m_plan->isVisible())
        m_plan->repaintRows();
    if (m_board && m_board->isVisible())
        m_board->repaintCards();
}

void RecordsPage::setFiltersShown(bool shown)
{
    // Also ends the round trip when hiding the panel makes it emit closed: the flag is already
    // false by then.
    if (m_filtersShown == shown)
        return;
    m_filtersShown = shown;
    if (shown)
        m_filters->popUp(*m_toolbar->filterButton());
    else
        m_filters->hide();
    // Passes the new flag to the toolbar and, if the panel is open, refills its menus from the
    // model.
    scheduleSync();
}

void RecordsPage::scheduleSync()
{
    m_follower->schedule();
}

void RecordsPage::sync()
{
    // This run covers what a waiting one would do, so the waiting one is dropped.
    m_follower->cancelPending();
    const WorkspaceLists &lists = m_model.lists();
    const PelmCollection collection = *m_area.collection();
    // Read once, so that freshness, the empty message and the plan's groups are judged at the same
    // moment.
    const QDateTime now = m_clock.now();
    const QList<WorkRecord> visible = lists.visibleRecords();
    // Looked up with contains() first because value() alone would give a default snapshot for a
    // collection that has none.
    const std::optional<CollectionSnapshot> snapshot =
        m_model.snapshots().contains(collection) ? std::optional(m_model.snapshots().value(collection))
                                                 : std::nullopt;
    const bool filtered = lists.hasActiveFilters();

    m_sourceStatus->setSnapshot(snapshot);
    m_sourceStatus->setSyncing(m_model.syncing());
    m_toolbar->show({RecordsPageTexts::countLine(visible.size(), SourceFreshness::isCurrent(snapshot, now)),
                     filtered, RecordsPageTexts::activeFilterCount(m_model), m_filtersShown});
    // A closed panel is left stale; setFiltersShown() schedules a sync when it opens.
    if (m_filters->isVisible())
        m_filters->sync();
    if (m_focusBar)
        m_focusBar->sync();

    const bool linked = !m_model.projectFilter().isEmpty();
    m_projectBar->setVisible(linked);
    if (linked)
        m_projectBar->setTitle(
            RecordsPageTexts::linkedProjectTitle(lists.projects(), m_model.projectFilter()));
    const std::optional<QString> note = RecordsPageTexts::dueNote(m_model.dueFilter());
    m_dueNote->setVisible(note.has_value());
    m_dueNote->setText(note.value_or(QString()));

    // One of the empty state, the board, the plan or the list.
    const bool empty = visible.isEmpty();
    const bool planning = m_area == WorkspaceArea::plan;
    const bool board = planning && !empty && m_model.planLayout() == PlanLayout::board;
    // With five records and the board layout, `board` is true and `plan` false; with no records
    // both are false and the empty card stands alone.
    const bool plan = planning && !empty && !board;
    if (empty)
        showEmpty(RecordsPageTexts::emptyState(filtered, m_area.icon(),
                                               PageTexts::emptyMessage(m_model, collection, now)));
    m_emptyCard->setVisible(empty);
    // The board and the plan are created together, so this one test covers both.
    if (m_board) {
        // A hidden view keeps its last records, so coming back to it shows them at once.
        if (board)
            m_board->setRecords(visible);
        m_board->setVisible(board);
        if (plan)
            m_plan->setGroups(WorkPlanning::groups(visible, m_model.planGrouping(), now, m_clock.zone),
                              m_model.planGrouping());
        m_plan->setVisible(plan);
    } else {
        // Set even when there are no records, so unlike the planning views the hidden list does
        // not keep its earlier ones.
        m_records->setRecords(visible);
        m_listCard->setVisible(!empty);
    }
}

void RecordsPage::showEmpty(const RecordsPageTexts::EmptyState &state)
{
    // An unchanged state keeps its widget, so repeated syncs of an empty page do not rebuild it.
    if (m_emptyState && m_emptyShown == state)
        return;
    // Deleting the old widget also takes it out of the card's layout; on the first call the
    // pointer is null and nothing happens.
    delete m_emptyState;
    m_emptyShown = state;
    m_emptyState = new PelmEmptyState(state.icon, state.title, state.detail);
    m_emptyState->setObjectName(u"records-empty-state"_s);
    m_emptyCard->layout()->addWidget(m_emptyState);
}

} // namespace Pelmora
