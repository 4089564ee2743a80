#pragma once

#include "Pelmora/controls/WorkspaceSheet.h"
#include "Pelmora/pages/PageClock.h"

#include <QWidget>

namespace Pelmora {

class ConnectionCard;
class ContextPanel;
class DeliveryPanel;
class MetricStrip;
class NextActionsCard;
class PageFollower;
class SupportPanel;
class TodayHero;
class WorkspaceModel;

// The landing page: what needs attention now, for the signed-in person or the whole company. It
// keeps nothing of its own: whenever the model publishes, and once a minute for the texts that age
// (the date, freshness, overdue marks and the order they give), it works out the page's figures
// again and hands them to its parts, whose list models update their rows in place. No widget is
// made again, so the scroll position, the focus and the hovered row stay.
class TodayPage final : public QWidget {
    Q_OBJECT

public:
    explicit TodayPage(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    // Once a minute, and for tests and benchmarks: the figures again at the clock's moment.
    void tick();

    TodayHero *hero() const { return m_hero; }
    MetricStrip *metrics() const { return m_metrics; }
    NextActionsCard *nextActions() const { return m_nextActions; }
    DeliveryPanel *delivery() const { return m_delivery; }
    SupportPanel *support() const { return m_support; }
    ContextPanel *context() const { return m_context; }
    ConnectionCard *connection() const { return m_connection; }

Q_SIGNALS:
    // The connection card asks for the connection sheet or the setup guide.
    void sheetRequested(WorkspaceSheet::Sheet sheet);

private:
    void sync();

    WorkspaceModel &m_model;
    const PageClock m_clock;
    TodayHero *m_hero;
    MetricStrip *m_metrics;
    NextActionsCard *m_nextActions;
    DeliveryPanel *m_delivery;
    SupportPanel *m_support;
    ContextPanel *m_context;
    ConnectionCard *m_connection;
    PageFollower *m_follower;
};

} // namespace Pelmora
