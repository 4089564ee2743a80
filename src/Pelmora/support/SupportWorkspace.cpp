/*
 * Assembles the support desk and keeps it in step with the model. User actions on the queue,
 * search, filters and selection rule are written to the model, and sync reads the model back into
 * the widgets, so the model stays the one source of truth. A PageFollower calls sync after
 * relevant changes and tick as time passes. sync also reconciles the selection with the listed
 * requests, and shows either the list beside the selected pane or the empty panel in their place.
 */
#include "Pelmora/support/SupportWorkspace.h"

#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/design/AccessibleRole.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/pages/PageFollower.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportDeskTexts.h"
#include "Pelmora/support/SupportEmptyPanel.h"
#include "Pelmora/support/SupportFiltersPopover.h"
#include "Pelmora/support/SupportListView.h"
#include "Pelmora/support/SupportSelectedPane.h"
#include "Pelmora/support/SupportTicketContent.h"

#include <QBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// The raw values serve as option keys: the title and activation callbacks turn them back into a
// SupportQueue with fromRawValue.
QVariantList queueOptions()
{
    QVariantList options;
    for (const SupportQueue queue : SupportQueue::allCases())
        options.append(queue.rawValue());
    return options;
}

} // namespace

// The widgets are made first, then the follower, and the first sync comes last because it touches
// nearly all of them, the follower included.
SupportWorkspace::SupportWorkspace(WorkspaceModel &model, WorkspaceNavigation &navigation, PageClock clock,
                                   QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    setObjectName(u"page-"_s + WorkspaceArea(WorkspaceArea::support).id());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_sourceStatus = new WorkspaceSourceStatus(PelmCollection::tasks);
    column->addWidget(m_sourceStatus);

    m_caution = new QWidget;
    m_caution->setObjectName(u"support-link-caution"_s);
    auto *caution = new QHBoxLayout(m_caution);
    caution->setContentsMargins(0, 0, 0, 0);
    caution->setSpacing(6);
    caution->addWidget(new PelmSymbolView(u"exclamationmark.circle"_s, 11, &BrandColors::muted), 0,
                       Qt::AlignTop);
    caution->addWidget(
        SupportDeskStyle::label(
            u"Client or project links are last-known or unavailable. Refresh to check their context."_s,
            SupportDeskStyle::caption(), &BrandColors::muted),
        1);
    column->addWidget(m_caution);

    // Each segment counts its queue with the filters and search in force.
    m_queues =
        new PelmSegmented(queueOptions(), model.supportQueue().rawValue(), [this](const QVariant &option) {
            // Dereferenced without a check because the options come from queueOptions, whose
            // values are raw values of real queues.
            const SupportQueue queue = *SupportQueue::fromRawValue(option.toString());
            // Without a current source the count is left absent rather than given as 0, which
            // would read as an empty queue.
            return SupportDeskTexts::queueLabel(
                queue, m_queuesCurrent ? std::optional(m_queueCounts.value(queue)) : std::nullopt);
        });
    m_queues->setObjectName(u"support-queue"_s);
    m_queues->setAccessibleName(u"Support queue"_s);
    connect(m_queues, &PelmSegmented::activated, this, [this](const QVariant &option) {
        if (const std::optional<SupportQueue> queue = SupportQueue::fromRawValue(option.toString()))
            m_model.setSupportQueue(*queue);
    });
    column->addWidget(m_queues, 0, Qt::AlignLeft);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(12);
    m_search = new WorkspaceSearch(u"Search requests, clients, or projects"_s);
    m_search->setObjectName(u"workspace-search"_s);
    m_search->setText(model.search());
    // The current request is handed over before connecting, because the signal reports only later
    // changes.
    m_search->setFocusRequest(navigation.searchFocusRequest());
    connect(&navigation, &WorkspaceNavigation::searchFocusRequestChanged, m_search,
            &WorkspaceSearch::setFocusRequest);
    connect(m_search, &WorkspaceSearch::textEdited, &model, &WorkspaceModel::setSearch);
    searchRow->addWidget(m_search, 1);
    m_filtersButton = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Filters"_s, u"support-filters"_s);
    m_filtersButton->setSymbol(u"line.3.horizontal.decrease"_s);
    m_filtersButton->setToolTip(u"Filter by client, project, owner, or priority"_s);
    connect(m_filtersButton, &QAbstractButton::clicked, this, [this] { setFiltersShown(!m_filtersShown); });
    searchRow->addWidget(m_filtersButton);
    column->addLayout(searchRow);
    m_filters = new SupportFiltersPopover(model, this);
    m_filters->hide();
    // Covers a popover that closes by itself: the shown flag and the button's accessible value are
    // brought back in line.
    connect(m_filters, &SupportFiltersPopover::closed, this, [this] { setFiltersShown(false); });

    auto *countRow = new QHBoxLayout;
    m_count = new PelmLabel(QString(), SupportDeskStyle::caption(), &BrandColors::muted);
    m_count->setObjectName(u"support-count"_s);
    countRow->addWidget(m_count);
    m_reset = SupportDeskStyle::button(PelmButtonStyle::link, u"Reset view"_s, u"support-reset"_s);
    m_reset->setLabelFont(SupportDeskStyle::caption());
    // Resets more than the filters: the queue returns to open and the work focus to all as well.
    connect(m_reset, &QAbstractButton::clicked, this, [this] {
        m_model.clearSupportFilters();
        m_model.setSupportQueue(SupportQueue::open);
        m_model.setWorkFocus(WorkFocus::all);
    });
    countRow->addWidget(m_reset);
    countRow->addStretch(1);
    m_source = SupportDeskStyle::button(PelmButtonStyle::link, u"Open shared source"_s, u"support-source"_s);
    m_source->setLabelFont(SupportDeskStyle::caption());
    connect(m_source, &QAbstractButton::clicked, this,
            [this] { m_model.connection().open(PelmCollection(PelmCollection::tasks).databaseURL()); });
    countRow->addWidget(m_source);
    column->addLayout(countRow);

    m_empty = new SupportEmptyPanel;
    // Each action only changes the model or navigates; this handler leaves the panel itself to a
    // later sync.
    connect(m_empty, &SupportEmptyPanel::actionRequested, this,
            [this](SupportDeskTexts::EmptyState::Action action) {
                using Action = SupportDeskTexts::EmptyState::Action;
                switch (action) {
                case Action::connectionSettings:
                    m_model.navigate(WorkspaceArea::settings);
                    break;
                case Action::clearFilters:
                    m_model.clearSupportFilters();
                    break;
                case Action::viewAllRequests:
                    m_model.setSupportQueue(SupportQueue::all);
                    break;
                }
            });
    // The empty panel and the panes below take the same stretch. sync shows one and hides the
    // other, so whichever is visible fills the rest of the page.
    column->addWidget(m_empty, 1);

    m_panes = new QWidget;
    auto *panes = new QHBoxLayout(m_panes);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(16);
    m_listCard = new PelmCard;
    m_listCard->setObjectName(u"support-list-card"_s);
    auto *inside = new QVBoxLayout(m_listCard);
    inside->setContentsMargins(0, 6, 0, 6);
    // The list and the selected pane get the same clock as the page, so the due dates they work
    // out rest on one source of time.
    m_list = new SupportListView(model, m_clock);
    inside->addWidget(m_list);
    panes->addWidget(m_listCard);
    m_pane = new SupportSelectedPane(model, m_clock);
    connect(m_pane, &SupportSelectedPane::briefRequested, this, &SupportWorkspace::briefRequested);
    panes->addWidget(m_pane, 1);
    column->addWidget(m_panes, 1);

    m_follower = new PageFollower(
        model, FieldGroup::supportDesk, [this] { sync(); }, [this] { tick(); }, this);
    connect(&model.lists(), &WorkspaceLists::pageTextsChanged, this, &SupportWorkspace::scheduleSync);
    // Gives the list a width before the first resize event arrives.
    placeList();
    sync();
}

// About a third of the room, held between 250 and 320: a room of 600 gives 192 and is raised to
// 250, 900 gives 288, and 1200 gives 384 and is cut to 320.
int SupportWorkspace::listWidth(int room)
{
    return std::min(std::max(int(0.32 * room), 250), 320);
}

void SupportWorkspace::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange marks the desk as shown and returns the earlier value, so the rest runs on the
    // first show and not when the page is shown again.
    if (std::exchange(m_shownBefore, true))
        return;
    // Entering the area clears the selection after the desk is made: the rule runs again as the
    // desk first comes on screen.
    m_listedIDs.reset();
    sync();
}

void SupportWorkspace::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeList();
}

void SupportWorkspace::placeList()
{
    m_listCard->setFixedWidth(listWidth(width()));
}

// Runs as time passes, when no record need have changed. sync comes first so that the list and the
// pane hold the current records before they are redrawn.
void SupportWorkspace::tick()
{
    sync();
    m_sourceStatus->refresh();
    // Overdue marks and reasons follow the clock though their requests did not change.
    m_list->repaintRows();
    // Needed on top of sync, because the pane passes on an equal record and the ticket then
    // returns before it looks at the clock. With no request selected there is no ticket.
    if (m_pane->ticket())
        m_pane->ticket()->sync();
}

void SupportWorkspace::setFiltersShown(bool shown)
{
    // Hiding the popover may report back through its closed signal. The flag is set before the
    // popover is touched, so such a call finds nothing to change and stops here.
    if (m_filtersShown == shown)
        return;
    m_filtersShown = shown;
    if (shown)
        m_filters->popUp(*m_filtersButton);
    else
        m_filters->hide();
    AccessibleRole::setValue(*m_filtersButton, shown ? u"Expanded"_s : u"Collapsed"_s);
}

void SupportWorkspace::scheduleSync()
{
    m_follower->schedule();
}

void SupportWorkspace::sync()
{
    // A direct call does the work of a waiting one, so the waiting one is dropped.
    m_follower->cancelPending();
    const WorkspaceLists &lists = m_model.lists();
    // One moment is taken for the whole pass, so the three freshness checks cannot disagree about
    // the time.
    const QDateTime now = m_clock.now();
    const std::optional<CollectionSnapshot> tasks = m_model.snapshot(PelmCollection::tasks);
    const bool current = SourceFreshness::isCurrent(tasks, now);

    m_sourceStatus->setSnapshot(tasks);
    m_sourceStatus->setSyncing(m_model.syncing());
    // One stale or absent collection is enough for the caution. The freshness of the requests
    // themselves is left to the source status above it.
    m_caution->setVisible(!SourceFreshness::isCurrent(m_model.snapshot(PelmCollection::projects), now) ||
                          !SourceFreshness::isCurrent(m_model.snapshot(PelmCollection::clients), now));
    // The flag and the counts are set before retitle, because the title callback reads both.
    m_queuesCurrent = current;
    m_queueCounts = current ? lists.supportCounts() : QHash<SupportQueue, qsizetype>();
    m_queues->retitle();
    m_queues->setSelection(m_model.supportQueue().rawValue());
    // While the user types, the field already holds the model's text; leaving it alone then avoids
    // disturbing the edit.
    if (m_search->text() != m_model.search())
        m_search->setText(m_model.search());
    const int filterCount = SupportDeskTexts::filterCount(m_model);
    m_filtersButton->setText(SupportDeskTexts::filtersTitle(filterCount));
    m_filtersButton->setAccessibleName(m_filtersButton->text());
    AccessibleRole::setValue(*m_filtersButton, m_filtersShown ? u"Expanded"_s : u"Collapsed"_s);
    // A hidden popover is skipped, so it does no work while closed.
    if (m_filters->isVisible())
        m_filters->sync();

    const QList<WorkRecord> visible = lists.visibleRecords();
    m_count->setText(SupportDeskTexts::countLine(visible.size(), current));
    m_reset->setVisible(lists.hasActiveFilters());

    // The selection rule runs when the listed requests change, never on a selection alone.
    QStringList ids;
    ids.reserve(visible.size());
    for (const WorkRecord &record : visible)
        ids.append(record.id);
    // The lists are compared in order, so a new sorting counts as a change too. The unset state
    // differs from an empty list, which makes the rule run on the first pass and after showEvent
    // clears it. If a selection is cleared while the ids stay the same, it stays cleared.
    if (!m_listedIDs || *m_listedIDs != ids) {
        // Stored before the write below, so a sync set off by that write does not run the rule
        // again.
        m_listedIDs = ids;
        // Writing the selection publishes it; the follow-up sync finds the list unchanged.
        m_model.setSupportSelection(SupportDeskTexts::keptSelection(m_model.supportSelection(), ids));
    }

    const bool empty = visible.isEmpty();
    m_empty->setVisible(empty);
    m_panes->setVisible(!empty);
    if (empty) {
        m_empty->show(SupportDeskTexts::emptyState(current, lists.hasSupportFilters(), m_model.scope(),
                                                   m_model.supportQueue()));
        // Both are emptied although hidden, so no row or detail of an earlier list is left when
        // the panes return.
        m_list->setRecords({});
        m_pane->setRecord(std::nullopt);
        return;
    }
    m_list->setRecords(visible);
    // Read after the rule above has run, so it is the reconciled selection and not the one this
    // pass began with.
    const std::optional<QString> &selection = m_model.supportSelection();
    m_list->showSelection(selection);
    std::optional<WorkRecord> selected;
    // The record is looked up among the visible ones, which gives the pane its newest version. An
    // id that is not listed leaves the result absent, and the pane shows its placeholder.
    if (selection) {
        for (const WorkRecord &record : visible) {
            if (record.id == *selection) {
                selected = record;
                break;
            }
        }
    }
    m_pane->setRecord(selected);
}

} // namespace Pelmora
