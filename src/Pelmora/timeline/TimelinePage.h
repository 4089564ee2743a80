#pragma once

#include "Pelmora/pages/PageClock.h"

#include <QList>
#include <QWidget>

namespace Pelmora {

class PageFollower;
class PelmEmptyState;
class PelmSegmented;
class TimelineBoard;
class TimelineColumnView;
class WorkspaceModel;

// The delivery timeline: the scope's unfinished projects, and its work items unless "Projects" is
// chosen, laid out as overdue work, undated work and six months from the current one. The columns
// are made once; a publish, the toggle and the minute's tick (which moves work into the overdue
// column at midnight and the months along at the turn of a month) hand each column its cards,
// whose models update in place.
class TimelinePage final : public QWidget {
    Q_OBJECT

public:
    explicit TimelinePage(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    // Once a minute, and for tests: the columns again at the clock's moment.
    void tick();

    bool projectsOnly() const { return m_projectsOnly; }
    void setProjectsOnly(bool projectsOnly);

    PelmSegmented *toggle() const { return m_toggle; }
    // The columns on show, in order.
    QList<TimelineColumnView *> shownColumns() const;
    PelmEmptyState *emptyState() const { return m_empty; }
    TimelineBoard *board() const { return m_board; }

private:
    void sync();

    WorkspaceModel &m_model;
    const PageClock m_clock;
    // The page's one choice, "All work" whenever the page is made.
    bool m_projectsOnly = false;
    PelmSegmented *m_toggle;
    PelmEmptyState *m_empty;
    TimelineBoard *m_board;
    // Overdue, undated, then the six months.
    QList<TimelineColumnView *> m_columns;
    PageFollower *m_follower;
};

} // namespace Pelmora
