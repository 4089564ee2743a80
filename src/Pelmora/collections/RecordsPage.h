#pragma once

#include "Pelmora/model/WorkspaceArea.h"
#include "Pelmora/pages/PageClock.h"
#include "Pelmora/records/RecordsPageTexts.h"

#include <QWidget>

namespace Pelmora {

class FiltersPopover;
class MeetingPrepCard;
class PelmCard;
class PelmEmptyState;
class PelmLabel;
class PageFollower;
class PlanBoard;
class PlanFocusBar;
class ProjectFilterBar;
class RecordListModel;
class RecordListView;
class RecordsToolbar;
class TeamPlan;
class WorkspaceModel;
class WorkspaceNavigation;
class WorkspaceSourceStatus;

// The page of an area that lists one shared collection: the source's status, the toolbar, in the
// planning area the focus bar, the project and due-date notes while those filters are set, then
// the records as a list, or in planning as the grouped plan or the status board, or the empty
// state when there are none. It keeps nothing of its own: whenever the model publishes, and once
// a minute for what ages, it reads the visible records again and hands them to its list models,
// which update their rows in place, so the scroll position, focus and hovered row stay.
class RecordsPage final : public QWidget {
    Q_OBJECT

public:
    // `area` has a collection and is not the support area.
    RecordsPage(WorkspaceModel &model, WorkspaceNavigation &navigation, WorkspaceArea area,
                PageClock clock = {}, QWidget *parent = nullptr);

    WorkspaceArea area() const { return m_area; }
    // Once a minute, and for tests and benchmarks: the page again at the clock's moment.
    void tick();
    // What a publish leads to, at once rather than when the event loop comes round.
    void sync();

    // Whether the filters panel is open.
    bool filtersShown() const { return m_filtersShown; }
    void setFiltersShown(bool shown);

    WorkspaceSourceStatus *sourceStatus() const { return m_sourceStatus; }
    // The Meetings area only: "Before the next meeting".
    MeetingPrepCard *meetingPrep() const { return m_meetingPrep; }
    RecordsToolbar *toolbar() const { return m_toolbar; }
    FiltersPopover *filters() const { return m_filters; }
    // Planning only, like the plan and the board.
    PlanFocusBar *focusBar() const { return m_focusBar; }
    ProjectFilterBar *projectBar() const { return m_projectBar; }
    PelmLabel *dueNote() const { return m_dueNote; }
    // The empty state on show, if any.
    PelmEmptyState *emptyState() const { return m_emptyState; }
    // Outside planning.
    RecordListView *list() const { return m_list; }
    TeamPlan *plan() const { return m_plan; }
    PlanBoard *board() const { return m_board; }

private:
    void scheduleSync();
    void showEmpty(const RecordsPageTexts::EmptyState &state);

    WorkspaceModel &m_model;
    const WorkspaceArea m_area;
    const PageClock m_clock;
    WorkspaceSourceStatus *m_sourceStatus;
    MeetingPrepCard *m_meetingPrep = nullptr;
    RecordsToolbar *m_toolbar;
    FiltersPopover *m_filters;
    PlanFocusBar *m_focusBar = nullptr;
    ProjectFilterBar *m_projectBar;
    PelmLabel *m_dueNote;
    PelmCard *m_emptyCard;
    PelmEmptyState *m_emptyState = nullptr;
    RecordsPageTexts::EmptyState m_emptyShown;
    PelmCard *m_listCard = nullptr;
    RecordListModel *m_records = nullptr;
    RecordListView *m_list = nullptr;
    TeamPlan *m_plan = nullptr;
    PlanBoard *m_board = nullptr;
    bool m_filtersShown = false;
    PageFollower *m_follower;
};

} // namespace Pelmora
