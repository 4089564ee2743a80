#include "Pelmora/pulse/OwnerListView.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/pulse/OwnerCommitmentDelegate.h"

#include <QPainter>

namespace Pelmora {

namespace {

constexpr qreal ruleInset = 18;

} // namespace

OwnerListView::OwnerListView(QWidget *parent)
    : QListView(parent)
{
    setItemDelegate(new OwnerCommitmentDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OwnerListView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    const auto follow = [this] { updateGeometry(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, this, follow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
    updateGeometry();
}

int OwnerListView::heightForWidth(int width) const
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

QSize OwnerListView::sizeHint() const
{
    const int width = std::max(viewport()->width(), 240);
    return QSize(width, heightForWidth(width));
}

QSize OwnerListView::minimumSizeHint() const
{
    return QSize(0, heightForWidth(width()));
}

void OwnerListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    const QColor rule = BrandColors::ink().opacity(0.08).resolved(*this);
    for (int row = 0; row + 1 < model()->rowCount(); ++row) {
        const QRect rect = visualRect(model()->index(row, 0));
        painter.fillRect(QRectF(ruleInset, rect.bottom(), viewport()->width() - ruleInset, 1), rule);
    }
}

} // namespace Pelmora
