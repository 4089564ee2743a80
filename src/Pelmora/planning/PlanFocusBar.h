#pragma once

#include <QWidget>

class QComboBox;

namespace Pelmora {

class PelmLabel;
class PelmSegmented;
class WorkspaceModel;

// The planning area's focus row: the focus chips, a line on what the chosen focus shows, and, in
// the list layout, how the plan is grouped.
class PlanFocusBar final : public QWidget {
    Q_OBJECT

public:
    explicit PlanFocusBar(WorkspaceModel &model, QWidget *parent = nullptr);

    // The chips, the help line and the grouping menu as the model has them.
    void sync();

    PelmSegmented *focusChips() const { return m_focus; }
    // The line on what the chosen focus shows; empty for all work.
    QString helpText() const;
    QComboBox *grouping() const { return m_grouping; }

private:
    WorkspaceModel &m_model;
    PelmSegmented *m_focus;
    PelmLabel *m_help;
    QWidget *m_groupingBox;
    QComboBox *m_grouping;
};

} // namespace Pelmora
