#pragma once

#include "PelmCore/planning/PlanGroup.h"
#include "PelmCore/planning/PlanGrouping.h"
#include "Pelmora/pages/PageClock.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace Pelmora {

class RecordListView;
class WorkspaceModel;

// The grouped plan of the planning area: one section per group, each a header (a dot, the group's
// title and its count) over the group's records in one card. New groups update each section's rows
// in place; a section is made or removed only when its group comes or goes.
class TeamPlan final : public QWidget {
    Q_OBJECT

public:
    TeamPlan(WorkspaceModel &model, PageClock clock, QWidget *parent = nullptr);

    void setGroups(const QList<PelmCore::PlanGroup> &groups, PelmCore::PlanGrouping grouping);
    // The sections' group ids, in order.
    QStringList groupIDs() const;
    RecordListView *list(const QString &groupID) const;
    void repaintRows();

private:
    class Section;

    WorkspaceModel &m_model;
    const PageClock m_clock;
    QVBoxLayout *m_column;
    QList<Section *> m_sections;
};

} // namespace Pelmora
