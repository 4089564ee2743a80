/*
 * Shows records as a list whose height is the sum of its rows and passes the chosen record to the
 * workspace model. Heights come from the delegate, once per row at the asked width, so a resize
 * has to announce new geometry. Mouse clicks and activation keys both end in select(), which reads
 * the record through its role and so needs no particular model class.
 */
#include "Pelmora/records/RecordListView.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"

#include <QKeyEvent>
#include <QPainter>

namespace Pelmora {

RecordListView::RecordListView(WorkspaceModel &model, QAbstractItemDelegate *delegate, Dividers dividers,
                               QWidget *parent)
    : FittedListView(parent)
    , m_model(model)
    , m_dividers(dividers)
{
    // setItemDelegate does not take ownership, so the view becomes the parent here; the delegate
    // must not be null.
    delegate->setParent(this);
    setItemDelegate(delegate);
    setUniformItemSizes(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    QObject::connect(this, &QListView::clicked, this, &RecordListView::select);
}

int RecordListView::heightForWidth(int width) const
{
    if (!model())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        // Only the width matters to the delegate here; the height is what is being asked for.
        option.rect = QRect(0, 0, width, 0);
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    }
    return height;
}

QSize RecordListView::sizeHint() const
{
    // The floor of 240 keeps a viewport without a real width yet from wrapping titles into very
    // tall rows.
    const int width = std::max(viewport()->width(), 240);
    return QSize(width, heightForWidth(width));
}

void RecordListView::repaintRows()
{
    viewport()->update();
}

void RecordListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    const QColor rule = BrandColors::ink().opacity(0.08).resolved(*this);
    // Five rows get four rules, or five with afterLast; an empty list gives -1 or 0 and the loop
    // does not run.
    const int ruled = m_dividers.afterLast ? model()->rowCount() : model()->rowCount() - 1;
    const qreal width = viewport()->width() - m_dividers.leadingInset - m_dividers.trailingInset;
    for (int row = 0; row < ruled; ++row) {
        const QRect rect = visualRect(model()->index(row, 0));
        // QRect::bottom() is the last pixel inside the row, so the rule covers the row's own
        // bottom pixel and adds no height.
        painter.fillRect(QRectF(m_dividers.leadingInset, rect.bottom(), width, 1), rule);
    }
}

void RecordListView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        select(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void RecordListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Titles wrap anew at another width.
    updateGeometry();
}

void RecordListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Gives keyboard users a row to start from, and leaves an existing current row alone.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

void RecordListView::select(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_model.setSelected(index.data(RecordRoles::record).value<PelmCore::WorkRecord>());
}

} // namespace Pelmora
