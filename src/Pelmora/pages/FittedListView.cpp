/*
 * Makes a list view report the summed height of its rows as its own height, so the layout around
 * it does the scrolling. Each model signal that can alter a row's height calls updateGeometry,
 * which makes the layout ask heightForWidth again.
 */
#include "Pelmora/pages/FittedListView.h"

namespace Pelmora {

FittedListView::FittedListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    // The layout grants exactly the hinted height, and works it out from the width it has given.
    setSizePolicy(policy);
}

void FittedListView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    const auto follow = [this] { updateGeometry(); };
    connect(model, &QAbstractItemModel::modelReset, this, follow);
    connect(model, &QAbstractItemModel::rowsInserted, this, follow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(model, &QAbstractItemModel::dataChanged, this, follow);
    connect(model, &QAbstractItemModel::layoutChanged, this, follow);
    updateGeometry();
}

int FittedListView::heightForWidth(int width) const
{
    if (!model())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Only the width matters here: a delegate that wraps text measures against it, so a narrower
    // list can come out taller.
    option.rect = QRect(0, 0, width, 0);
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    return height;
}

QSize FittedListView::sizeHint() const
{
    return QSize(width(), heightForWidth(width()));
}

QSize FittedListView::minimumSizeHint() const
{
    // Zero width lets the list be squeezed sideways, while the height stays that of the rows.
    return QSize(0, heightForWidth(width()));
}

} // namespace Pelmora
