/*
 * Puts the Today page together and keeps it up to date. The constructor makes each part once; from
 * then on sync works out a single set of figures and hands it to them all, so the parts agree with
 * each other. The follower calls sync or tick, and tick adds a repaint of the list rows.
 */
#include "Pelmora/today/TodayPage.h"

#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/ConnectionCard.h"
#include "Pelmora/pages/PageFollower.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/today/MetricStrip.h"
#include "Pelmora/today/TodayFigures.h"
#include "Pelmora/today/TodayHero.h"
#include "Pelmora/today/TodayPanels.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int panelMinimumHeight = 220;

} // namespace

// The clock parameter has been moved from by the time the body runs, so the parts are given
// m_clock.
TodayPage::TodayPage(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    setObjectName(u"page-"_s + WorkspaceArea(WorkspaceArea::overview).id());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    m_hero = new TodayHero(model);
    column->addWidget(m_hero);
    m_metrics = new MetricStrip(model);
    column->addWidget(m_metrics);
    m_nextActions = new NextActionsCard(model, m_clock);
    column->addWidget(m_nextActions);

    auto *panels = new QHBoxLayout;
    panels->setSpacing(18);
    m_delivery = new DeliveryPanel(model);
    m_support = new SupportPanel(model, m_clock);
    m_context = new ContextPanel(model, m_clock);
    // The casts give the braced list one element type; three different pointer types would not
    // compile. Equal stretch lets the remaining panels share the row when support is hidden.
    for (QWidget *panel : {static_cast<QWidget *>(m_delivery), static_cast<QWidget *>(m_support),
                           static_cast<QWidget *>(m_context)}) {
        panel->setMinimumHeight(panelMinimumHeight);
        panels->addWidget(panel, 1);
    }
    column->addLayout(panels);
    // The settings area's card, last, while an enabled source has no complete snapshot.
    m_connection = new ConnectionCard(model);
    QObject::connect(m_connection, &ConnectionCard::sheetRequested, this, &TodayPage::sheetRequested);
    column->addWidget(m_connection);

    // Has to exist before the first sync, which calls cancelPending on it.
    m_follower = new PageFollower(
        model, FieldGroup::pageFigures, [this] { sync(); }, [this] { tick(); }, this);
    sync();
}

void TodayPage::tick()
{
    sync();
    // The rows' overdue marks and reasons follow the clock though their records did not change.
    for (RecordListView *list :
         {m_nextActions->list(), m_delivery->list(), m_support->list(), m_context->list()})
        list->repaintRows();
}

void TodayPage::sync()
{
    m_follower->cancelPending();
    const TodayFigures figures = TodayFigures::of(m_model, m_clock);
    m_hero->show(figures);
    m_metrics->show(figures);
    m_nextActions->show(figures);
    m_delivery->show(figures);
    m_support->setVisible(figures.supportShown);
    m_support->show(figures);
    m_context->show(figures);
    // Read from the model directly, as the figures do not carry it.
    m_connection->setVisible(m_model.lists().unavailableSources() > 0);
}

} // namespace Pelmora
