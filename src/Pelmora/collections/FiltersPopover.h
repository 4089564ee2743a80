#pragma once

#include "Pelmora/model/WorkspaceArea.h"
#include "Pelmora/records/FilterPopup.h"

class QComboBox;

namespace Pelmora {

class PelmLabel;
class WorkspaceModel;

// The filters panel of a records page, shown as a popup under the Filter button: Status (and, for
// projects and work items, Priority, Owner and Due) as menus over the model's filters, Reset while
// anything narrows the list, and the linked project with its own Clear.
class FiltersPopover final : public FilterPopup {
    Q_OBJECT

public:
    FiltersPopover(WorkspaceModel &model, WorkspaceArea area, QWidget *parent = nullptr);

    // Items, choices and rows again from the model.
    void sync() override;

    QComboBox *statusMenu() const { return m_status; }
    // Absent outside projects and planning, like the next two.
    QComboBox *priorityMenu() const { return m_priority; }
    QComboBox *ownerMenu() const { return m_owner; }
    QComboBox *dueMenu() const { return m_due; }

private:
    WorkspaceModel &m_model;
    QWidget *m_reset;
    QComboBox *m_status;
    QComboBox *m_priority = nullptr;
    QComboBox *m_owner = nullptr;
    QComboBox *m_due = nullptr;
    QWidget *m_projectRow;
    PelmLabel *m_projectTitle;
};

} // namespace Pelmora
