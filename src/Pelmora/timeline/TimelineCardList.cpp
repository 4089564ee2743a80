/*
 * Turns clicks and key presses on a column's cards into the workspace model's selection. Moving
 * the current row with the arrow keys leaves that selection alone until a card is clicked or
 * confirmed by key.
 */
#include "Pelmora/timeline/TimelineCardList.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/timeline/TimelineCardDelegate.h"

#include <QKeyEvent>

namespace Pelmora {

TimelineCardList::TimelineCardList(WorkspaceModel &model, QWidget *parent)
    : FittedListView(parent)
    , m_model(model)
{
    setItemDelegate(new TimelineCardDelegate(this));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QListView::clicked, this, &TimelineCardList::select);
}

void TimelineCardList::keyPressEvent(QKeyEvent *event)
{
    // Without a current card these keys go on to the base class like any other.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        select(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void TimelineCardList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Gives the keys a card to act on as soon as focus arrives. Here model() is the column's
    // cards, while m_model is the workspace.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

void TimelineCardList::select(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_model.setSelected(index.data(RecordRoles::record).value<PelmCore::WorkRecord>());
}

} // namespace Pelmora
