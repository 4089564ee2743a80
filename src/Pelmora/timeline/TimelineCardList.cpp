#include "Pelmora/timeline/TimelineCardList.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/timeline/TimelineCardDelegate.h"

#include <QKeyEvent>

namespace Pelmora {

TimelineCardList::TimelineCardList(WorkspaceModel &model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    setItemDelegate(new TimelineCardDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QObject::connect(this, &QListView::clicked, this, &TimelineCardList::select);
}

void TimelineCardList::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    // The column is as tall as its cards, so it follows every change of them.
    const auto follow = [this] { updateGeometry(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, this, follow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
    QObject::connect(model, &QAbstractItemModel::dataChanged, this, follow);
    updateGeometry();
}

int TimelineCardList::heightForWidth(int width) const
{
    if (!model())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, width, 0);
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    return height;
}

QSize TimelineCardList::sizeHint() const
{
    return QSize(width(), heightForWidth(width()));
}

QSize TimelineCardList::minimumSizeHint() const
{
    return QSize(0, heightForWidth(width()));
}

void TimelineCardList::keyPressEvent(QKeyEvent *event)
{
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
