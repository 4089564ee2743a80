#pragma once

#include "Pelmora/support/SupportDeskTexts.h"

#include <QFrame>

class QComboBox;
class QGridLayout;

namespace Pelmora {

class PelmButton;
class WorkspaceModel;

// The support desk's filter panel, a popup under the Filters button: Client, Project, Owner and
// Priority menus over the model's filters, which apply as soon as a choice is made, and "Done"
// (Escape) to close it. Refilling a menu never writes a filter back.
class SupportFiltersPopover final : public QFrame {
    Q_OBJECT

public:
    static constexpr int panelWidth = 520;

    explicit SupportFiltersPopover(WorkspaceModel &model, QWidget *parent = nullptr);

    // Choices and current values again from the model.
    void sync();
    // Opens below `anchor`, its leading edge on the anchor's.
    void popUp(const QWidget &anchor);

    QComboBox *clientMenu() const { return m_client; }
    QComboBox *projectMenu() const { return m_project; }
    QComboBox *ownerMenu() const { return m_owner; }
    QComboBox *priorityMenu() const { return m_priority; }
    PelmButton *doneButton() const { return m_done; }

Q_SIGNALS:
    // The panel closed, by "Done", Escape or a click outside it.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QComboBox *addMenu(QGridLayout *grid, const QString &title, const QString &identifier, int index,
                       void (WorkspaceModel::*write)(const QString &));

    WorkspaceModel &m_model;
    QComboBox *m_client;
    QComboBox *m_project;
    QComboBox *m_owner;
    QComboBox *m_priority;
    PelmButton *m_done;
};

} // namespace Pelmora
