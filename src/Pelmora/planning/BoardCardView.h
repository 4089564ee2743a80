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
// saving its record), and then its spinner is kept turning. It takes no drops: its column does. A
// right click on a card, or the menu key or Shift+F10 on the current one, asks for the card's menu
// of statuses, the keyboard's way to move it.
class BoardCardView final : public FittedListView {
    Q_OBJECT

public:
    BoardCardView(WorkspaceModel &model, QAbstractItemDelegate *delegate, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The card whose record a write is saving; invalid when none is.
    QModelIndex savingCard() const { return m_saving; }

Q_SIGNALS:
    // The menu of `card` is to open at `globalPos`.
    void menuRequested(const QModelIndex &card, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void select(const QModelIndex &index);
    // Asks for the current card's menu, over the middle of the card.
    void requestMenuFromKeyboard();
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
