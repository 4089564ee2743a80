#pragma once

#include "Pelmora/pages/FittedListView.h"

#include <QPersistentModelIndex>
#include <QPoint>

namespace Pelmora {

class WorkspaceModel;

// The cards of one board column: as tall as its cards, never scrolling itself. Clicking a card, or
// Return or Space on the current one, selects its record; dragging a card carries its record id as
// plain text, shown as the card's title. It takes no drops: its column does.
class BoardCardView final : public FittedListView {
    Q_OBJECT

public:
    BoardCardView(WorkspaceModel &model, QAbstractItemDelegate *delegate, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void select(const QModelIndex &index);
    void drag(const QModelIndex &index);

    WorkspaceModel &m_model;
    QPoint m_pressAt;
    QPersistentModelIndex m_pressed;
};

} // namespace Pelmora
