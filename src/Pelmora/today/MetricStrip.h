#pragma once

#include <QWidget>

namespace Pelmora {

class MetricTile;
class WorkspaceModel;
struct TodayFigures;

// The four counted signals of Today on the metric panel surface; each tile opens the page it counts, with
// exactly its one filter set.
class MetricStrip final : public QWidget {
    Q_OBJECT

public:
    explicit MetricStrip(WorkspaceModel &model, QWidget *parent = nullptr);

    void show(const TodayFigures &figures);

    MetricTile *activeProjects() const { return m_activeProjects; }
    MetricTile *openWork() const { return m_openWork; }
    MetricTile *blocked() const { return m_blocked; }
    MetricTile *overdue() const { return m_overdue; }

private:
    MetricTile *m_activeProjects;
    MetricTile *m_openWork;
    MetricTile *m_blocked;
    MetricTile *m_overdue;
};

} // namespace Pelmora
