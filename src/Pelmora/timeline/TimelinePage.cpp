/*
 * Lays out the timeline page, a heading with a toggle over either an empty state or a board of
 * columns, and refills it when something changes. The follower's callbacks, tick() and a changed
 * toggle all end in sync(), which reads the records from the model, lets TimelineRules filter them
 * and split them into columns, and hands each column to a view. The views are made once in the
 * constructor; after that they are only filled, shown or hidden. The current choice of the toggle
 * is the one piece of content state kept here.
 */
#include "Pelmora/timeline/TimelinePage.h"

#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/PageFollower.h"
#include "Pelmora/timeline/TimelineBoard.h"
#include "Pelmora/timeline/TimelineColumnView.h"
#include "Pelmora/timeline/TimelineRules.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

constexpr int toggleWidth = 210;
// Positions in m_columns. A view keeps its place in the row even while hidden, so overdue work
// stays leftmost and the months stay in order.
constexpr qsizetype overdueColumn = 0;
constexpr qsizetype undatedColumn = 1;
constexpr qsizetype firstMonthColumn = 2;

} // namespace

TimelinePage::TimelinePage(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    setObjectName(u"page-"_s + WorkspaceArea(WorkspaceArea::timeline).id());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(20);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(new PelmKicker(u"Delivery"_s));
    QFont titleFont = PelmFont::sans(26, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    heading->addWidget(new PelmLabel(u"Timeline"_s, titleFont, &BrandColors::ink));
    auto *subtitle =
        new PelmLabel(u"Due dates are commitments. Undated work stays visible instead of disappearing."_s,
                      PelmFont::sans(12, QFont::Normal), &BrandColors::muted);
    subtitle->setWordWrap(true);
    heading->addWidget(subtitle);
    header->addLayout(heading, 1);
    // The options are the values of "projects only" themselves. The second argument, false,
    // matches the initial m_projectsOnly, so the toggle and the first layout agree.
    m_toggle = new PelmSegmented(QVariantList{true, false}, false, [](const QVariant &option) {
        return option.toBool() ? u"Projects"_s : u"All work"_s;
    });
    m_toggle->setObjectName(u"timeline-projects-only"_s);
    m_toggle->setAccessibleName(u"Projects or all work"_s);
    m_toggle->setFixedWidth(toggleWidth);
    header->addWidget(m_toggle, 0, Qt::AlignBottom);
    column->addLayout(header);
    QObject::connect(m_toggle, &PelmSegmented::activated, this,
                     [this](const QVariant &option) { setProjectsOnly(option.toBool()); });

    m_empty = new PelmEmptyState(u"calendar.badge.clock"_s, u"Nothing on the timeline yet"_s,
                                 u"Add a due date to a project or work item and it will appear here."_s);
    column->addWidget(m_empty);

    auto *row = new QWidget;
    auto *columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 6);
    columns->setSpacing(14);
    // Makes 2 + 6 = 8 views. The danger look is fixed when a view is made, so only slot 0 can hold
    // the overdue column.
    for (qsizetype n = 0; n < firstMonthColumn + TimelineRules::monthColumns; ++n) {
        auto *view = new TimelineColumnView(model, n == overdueColumn);
        columns->addWidget(view, 0, Qt::AlignTop);
        m_columns.append(view);
    }
    columns->addStretch(1);
    m_board = new TimelineBoard(row);
    m_board->setObjectName(u"timeline-board"_s);
    column->addWidget(m_board);
    column->addStretch(1);

    // Made after the widgets its callbacks use, and before the first sync(), which calls it.
    m_follower = new PageFollower(
        model, FieldGroup::pageFigures, [this] { sync(); }, [this] { tick(); }, this);
    sync();
}

void TimelinePage::tick()
{
    sync();
}

void TimelinePage::setProjectsOnly(bool projectsOnly)
{
    // Done before the early return, so a call from code moves the toggle too; an unchanged choice
    // then skips the new layout.
    m_toggle->setSelection(projectsOnly);
    if (m_projectsOnly == projectsOnly)
        return;
    m_projectsOnly = projectsOnly;
    sync();
}

QList<TimelineColumnView *> TimelinePage::shownColumns() const
{
    QList<TimelineColumnView *> shown;
    for (TimelineColumnView *view : m_columns) {
        // Goes by the flag that sync() sets on each view, which can be read even while the page
        // itself is not on screen.
        if (!view->isHidden())
            shown.append(view);
    }
    return shown;
}

void TimelinePage::sync()
{
    // This run reads the model as it is now, so an update still waiting would only repeat it.
    m_follower->cancelPending();
    const PersonalWorkspace workspace = m_model.lists().personalWorkspace();
    // The filtered records and the columns below point into this list, so it must stay alive and
    // unchanged until the last setColumn().
    const QList<WorkRecord> scoped = workspace.records(m_model.scope());
    const QList<const WorkRecord *> records = TimelineRules::records(scoped, m_projectsOnly);
    // Tested before finished records are dropped. A scope holding nothing but finished projects
    // therefore shows the board with six clear months, not the empty state.
    m_empty->setVisible(records.isEmpty());
    m_board->setVisible(!records.isEmpty());
    if (records.isEmpty())
        return;

    const QList<TimelineColumn> columns =
        TimelineRules::columns(records, m_clock.now(), m_clock.zone, m_clock.locale);
    // Linked work counts whatever the scope: every loaded work item but the machine-readable ones,
    // which is what the team scope holds.
    const QHash<QString, LinkedProgress> progress =
        TimelineRules::linkedProgress(workspace.records(WorkspaceScope::team));

    // Each view shown or hidden once, so a tick that changes nothing lays nothing out again.
    QList<bool> shown(m_columns.size(), false);
    // The next free month slot. Months carry no fixed id to match, so they fill slots 2 to 7 in
    // the order they arrive. With undated but no overdue work, the columns go to slots 1, 2, 3 and
    // so on, and slot 0 stays false and is hidden.
    qsizetype month = firstMonthColumn;
    for (const TimelineColumn &column : columns) {
        const qsizetype slot = column.id == u"overdue"_s   ? overdueColumn
                               : column.id == u"undated"_s ? undatedColumn
                                                           : month++;
        m_columns.at(slot)->setColumn(column, progress);
        shown[slot] = true;
    }
    for (qsizetype slot = 0; slot < m_columns.size(); ++slot)
        m_columns.at(slot)->setVisible(shown.at(slot));
}

} // namespace Pelmora
