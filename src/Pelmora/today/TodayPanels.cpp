/*
 * Defines the four cards of the Today page on top of the shared panel. Each constructor builds a
 * list view with its model and wires the footer to a navigation or scope change. Each show method
 * passes the rows to the model first, then picks the list or an empty state by whether there are
 * any rows. The cards work out no figures themselves, so they show what the last call to show gave
 * them.
 */
#include "Pelmora/today/TodayPanels.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/FooterLink.h"
#include "Pelmora/pages/PanelTitle.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRowDelegate.h"
#include "Pelmora/today/ProjectPulseDelegate.h"
#include "Pelmora/today/ProjectPulseModel.h"
#include "Pelmora/today/TodayFigures.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// A compact record list over `records`, its rows ruled as `dividers` say.
RecordListView *compactList(WorkspaceModel &model, const PageClock &clock, RecordListModel *records,
                            RecordListView::Dividers dividers, const QString &id)
{
    auto *view =
        new RecordListView(model, new RecordRowDelegate(model, RecordRow::Form::compact, clock), dividers);
    // The model was made without a parent in the card's initializer list; this ties its lifetime
    // to the view that uses it.
    records->setParent(view);
    view->setModel(records);
    view->setObjectName(id);
    return view;
}

} // namespace

NextActionsCard::NextActionsCard(WorkspaceModel &model, const PageClock &clock, QWidget *parent)
    : TodayPanel(u"Next actions"_s, u"Attention queue"_s, u"Open team planning"_s, parent)
    , m_records(new RecordListModel)
{
    setObjectName(u"today-next-actions"_s);
    m_list = compactList(model, clock, m_records, {16, 0, false}, u"today-next-actions-list"_s);
    m_list->setAccessibleName(u"Next actions"_s);
    addContent(m_list);
    // Capturing the reference parameter refers to the model itself, not to the constructor's
    // argument, so it holds for as long as the model lives. With the card as context object, the
    // connection ends when the card is destroyed.
    QObject::connect(footer(), &FooterLink::clicked, this, [&model] { model.navigate(WorkspaceArea::plan); });
}

void NextActionsCard::show(const TodayFigures &figures)
{
    // Counts all loaded open work, not the rows below: 23 open tasks give the figure 23 over a
    // list of at most seven.
    heading()->setFigure(QString::number(figures.openWorkLoaded));
    m_records->setRecords(figures.nextActions);
    if (figures.nextActions.isEmpty())
        showEmpty(u"checkmark.circle"_s, u"Nothing is on fire"_s, figures.tasksEmptyMessage);
    else
        showContent();
}

DeliveryPanel::DeliveryPanel(WorkspaceModel &model, QWidget *parent)
    : TodayPanel(u"Project focus"_s, u"Delivery"_s, u"Open projects"_s, parent)
    , m_pulses(new ProjectPulseModel)
{
    setObjectName(u"today-delivery"_s);
    auto *summary = new QWidget;
    auto *row = new QHBoxLayout(summary);
    row->setContentsMargins(18, 8, 18, 8);
    row->setSpacing(6);
    const QFont caption = PelmFont::mono(9.5, QFont::Normal);
    m_activeCount = new PelmLabel(QString(), caption, &BrandColors::muted);
    m_activeCount->setObjectName(u"today-delivery-active"_s);
    row->addWidget(m_activeCount);
    row->addWidget(new PelmLabel(u"·"_s, caption, [] { return BrandColors::subtle().opacity(0.8); }));
    m_attentionCount = new PelmLabel(QString(), caption, &BrandColors::muted);
    m_attentionCount->setObjectName(u"today-delivery-attention"_s);
    row->addWidget(m_attentionCount);
    row->addStretch(1);
    // The summary line is part of the content, so it disappears together with the list when the
    // empty state is shown.
    addContent(summary);

    m_list = new RecordListView(model, new ProjectPulseDelegate, {16, 16, true});
    m_pulses->setParent(m_list);
    m_list->setModel(m_pulses);
    m_list->setObjectName(u"today-delivery-list"_s);
    m_list->setAccessibleName(u"Project focus"_s);
    addContent(m_list);
    QObject::connect(footer(), &FooterLink::clicked, this,
                     [&model] { model.navigate(WorkspaceArea::projects); });
}

void DeliveryPanel::show(const TodayFigures &figures)
{
    // Both numbers cover all active projects, while the list holds at most four: nine projects
    // read "9 active" above four lines.
    m_activeCount->setText(QString::number(figures.activeProjectCount) + u" active"_s);
    m_attentionCount->setText(QString::number(figures.projectsNeedingAttention) + u" need attention"_s);
    // Passing the lines on rather than replacing the model lets it update single rows when the
    // projects and their order are the same.
    m_pulses->setPulses(figures.projectPulses);
    if (figures.projectPulses.isEmpty())
        showEmpty(u"square.stack.3d.up"_s, u"No active projects"_s, figures.projectsEmptyMessage);
    else
        showContent();
}

SupportPanel::SupportPanel(WorkspaceModel &model, const PageClock &clock, QWidget *parent)
    : TodayPanel(u"Support queue"_s, u"Support"_s, u"Open support"_s, parent)
    , m_records(new RecordListModel)
{
    setObjectName(u"today-support"_s);
    m_list = compactList(model, clock, m_records, {16, 0, true}, u"today-support-list"_s);
    m_list->setAccessibleName(u"Support queue"_s);
    addContent(m_list);
    QObject::connect(footer(), &FooterLink::clicked, this,
                     [&model] { model.navigate(WorkspaceArea::support); });
}

// The page calls this even while the panel is hidden; the requests are then empty and the empty
// state is prepared out of sight.
void SupportPanel::show(const TodayFigures &figures)
{
    m_records->setRecords(figures.supportRequests);
    // Support requests are drawn from the tasks source. While that source is current, an empty
    // list really means no open requests; otherwise the detail gives the tasks source's own
    // message instead of claiming so.
    if (!figures.supportRequests.isEmpty())
        showContent();
    else
        showEmpty(u"lifepreserver"_s, u"Support is clear"_s,
                  figures.tasksCurrent ? u"No open requests in this snapshot."_s : figures.tasksEmptyMessage);
}

ContextPanel::ContextPanel(WorkspaceModel &model, const PageClock &clock, QWidget *parent)
    : TodayPanel(u"Context for your work"_s, u"Context"_s, u"Explore relevant"_s, parent)
    , m_model(model)
    , m_records(new RecordListModel)
{
    setObjectName(u"today-context"_s);
    m_list = compactList(model, clock, m_records, {16, 0, true}, u"today-context-list"_s);
    m_list->setAccessibleName(u"Context"_s);
    addContent(m_list);
    // The footer follows the scope at the moment it is pressed.
    QObject::connect(footer(), &FooterLink::clicked, this, [this] {
        // The first press in the "mine" scope widens it to "relevant" and stays on the page; a
        // press in any other scope goes to the library.
        if (m_model.scope() == WorkspaceScope::mine)
            m_model.setScope(WorkspaceScope::relevant);
        else
            m_model.navigate(WorkspaceArea::library);
    });
}

void ContextPanel::show(const TodayFigures &figures)
{
    // Title and footer test different scopes, so "relevant" combines the personal title with the
    // library link: "Context for your work" over "Open library".
    heading()->setTitle(figures.scope == WorkspaceScope::team ? u"Shared company context"_s
                                                              : u"Context for your work"_s);
    // Uses the same test as the click handler, so label and action agree once the figures for the
    // current scope have been shown.
    footer()->setLabel(figures.scope == WorkspaceScope::mine ? u"Explore relevant"_s : u"Open library"_s);
    m_records->setRecords(figures.contextRecords);
    if (figures.contextRecords.isEmpty())
        showEmpty(u"books.vertical"_s, u"No context yet"_s,
                  u"Meetings, decisions, knowledge, documents, and clients will appear here."_s);
    else
        showContent();
}

} // namespace Pelmora
