#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/SupportQueue.h"
#include "Pelmora/pages/PageClock.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace Pelmora {

class PelmButton;
class PelmCard;
class PelmLabel;
class PageFollower;
class PelmSegmented;
class SupportEmptyPanel;
class SupportFiltersPopover;
class SupportListView;
class SupportSelectedPane;
class WorkspaceModel;
class WorkspaceNavigation;
class WorkspaceSearch;
class WorkspaceSourceStatus;

// The Support area's desk: the tasks source's status, a caution while project or client links are
// not current, the six queues with their counts, the search and filters, the count row, then the
// prioritised request list beside the selected request, or the empty state when the queue holds
// nothing. Queue, search, filters and selection live in the model; the desk reads them again
// whenever the model publishes and once a minute, and keeps the selection valid whenever the
// listed requests change. It fills the content area and scrolls only its list and its detail.
class SupportWorkspace final : public QWidget {
    Q_OBJECT

public:
    SupportWorkspace(WorkspaceModel &model, WorkspaceNavigation &navigation, PageClock clock = {},
                     QWidget *parent = nullptr);

    // What a publish leads to, at once rather than when the event loop comes round.
    void sync();
    // Once a minute: the desk again at the clock's moment.
    void tick();

    bool filtersShown() const { return m_filtersShown; }
    void setFiltersShown(bool shown);
    // The list's width for the room the two panes have.
    static int listWidth(int room);

    WorkspaceSourceStatus *sourceStatus() const { return m_sourceStatus; }
    QWidget *linkCaution() const { return m_caution; }
    PelmSegmented *queuePicker() const { return m_queues; }
    WorkspaceSearch *search() const { return m_search; }
    PelmButton *filtersButton() const { return m_filtersButton; }
    SupportFiltersPopover *filters() const { return m_filters; }
    PelmLabel *countLabel() const { return m_count; }
    PelmButton *resetButton() const { return m_reset; }
    PelmButton *sourceButton() const { return m_source; }
    SupportEmptyPanel *emptyPanel() const { return m_empty; }
    PelmCard *listCard() const { return m_listCard; }
    SupportListView *list() const { return m_list; }
    SupportSelectedPane *selectedPane() const { return m_pane; }

Q_SIGNALS:
    // The selected request's "Prepare tool brief" was pressed.
    void briefRequested(const PelmCore::WorkRecord &record);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleSync();
    void placeList();

    WorkspaceModel &m_model;
    const PageClock m_clock;
    WorkspaceSourceStatus *m_sourceStatus;
    QWidget *m_caution;
    PelmSegmented *m_queues;
    WorkspaceSearch *m_search;
    PelmButton *m_filtersButton;
    SupportFiltersPopover *m_filters;
    PelmLabel *m_count;
    PelmButton *m_reset;
    PelmButton *m_source;
    SupportEmptyPanel *m_empty;
    QWidget *m_panes;
    PelmCard *m_listCard;
    SupportListView *m_list;
    SupportSelectedPane *m_pane;
    bool m_filtersShown = false;
    bool m_shownBefore = false;
    // Each queue's count with the filters and search in force; absent while the queue is not
    // verified.
    QHash<SupportQueue, qsizetype> m_queueCounts;
    bool m_queuesCurrent = false;
    // The ids listed when the selection rule last ran; absent before the first run.
    std::optional<QStringList> m_listedIDs;
    PageFollower *m_follower;
};

} // namespace Pelmora
