#pragma once

#include "Pelmora/records/FilterPopup.h"

class QComboBox;

namespace Pelmora {

class PelmButton;
class WorkspaceModel;

// The support desk's filter panel, a popup under the Filters button: Client, Project, Owner and
// Priority menus over the model's filters, which apply as soon as a choice is made, and "Done"
// (Escape) to close it.
class SupportFiltersPopover final : public FilterPopup {
    Q_OBJECT

public:
    static constexpr int panelWidth = 520;

    explicit SupportFiltersPopover(WorkspaceModel &model, QWidget *parent = nullptr);

    // Choices and current values again from the model.
    void sync() override;

    QComboBox *clientMenu() const { return m_client; }
    QComboBox *projectMenu() const { return m_project; }
    QComboBox *ownerMenu() const { return m_owner; }
    QComboBox *priorityMenu() const { return m_priority; }
    PelmButton *doneButton() const { return m_done; }

private:
    QComboBox *addMenu(QGridLayout &grid, const QString &title, const QString &identifier, int index,
                       void (WorkspaceModel::*write)(const QString &));
    QComboBox *addFilterMenu(QGridLayout &grid, const QString &title, const QString &identifier, int index,
                             void (WorkspaceModel::*write)(const FieldFilter &));

    WorkspaceModel &m_model;
    QComboBox *m_client;
    QComboBox *m_project;
    QComboBox *m_owner;
    QComboBox *m_priority;
    PelmButton *m_done;
};

} // namespace Pelmora
