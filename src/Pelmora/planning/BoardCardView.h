#pragma once

#include "Pelmora/pages/FittedListView.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>

namespace Pelmora {

class WorkspaceModel;

// The cards of one board column: as tall as its cards, never scrolling itself. Clicking a card, or
// Return or Space on the current one, selects its record; dragging a card carries its record id as
// plain text, shown as the card's title, unless the card's item is not drag-enabled (a write is
// saving its record), and then its spinner is kept turning. It takes no drops: its column does.
class BoardCardView final : public FittedListView {
    Q_OBJECT

public:
    BoardCardView(WorkspaceModel &model, QAbstractItemDelegate *delegate, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The card whose record a write is saving; invalid when none is.
    QModelIndex savingCard() const { return m_saving; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void select(const QModelIndex &index);
    void drag(const QModelIndex &index);
    // Finds the saving card among `first` to `last`, or among all rows.
    void followSaving(int first, int last);
    void followSaving();

    WorkspaceModel &m_model;
    QPoint m_pressAt;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_saving;
    QTimer m_spinner;
};

} // namespace Pelmora
