#pragma once

#include "Pelmora/model/WorkspaceArea.h"

#include <QAbstractButton>

#include <optional>

namespace Pelmora {

// One row of the sidebar's navigation list: the area's symbol and title, an optional count at the
// trailing edge, and the selected look of the appearance in force. Assistive technology hears it
// as an item of its section's list, selected when its area is the one shown. Space presses it;
// Return opens its area and takes the keyboard on into the page.
class SidebarNavItem final : public QAbstractButton {
    Q_OBJECT

public:
    explicit SidebarNavItem(WorkspaceArea area, QWidget *parent = nullptr);

    WorkspaceArea area() const { return m_area; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The count drawn at the trailing edge; absent when none is drawn.
    std::optional<int> badge() const { return m_badge; }
    // Counts below 1 draw nothing.
    void setBadge(std::optional<int> count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void returnPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    WorkspaceArea m_area;
    bool m_selected = false;
    std::optional<int> m_badge;
};

} // namespace Pelmora
