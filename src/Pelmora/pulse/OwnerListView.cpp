/*
 * Sizes the owner list for its width and draws the rules over the rows that QListView has painted.
 */
#include "Pelmora/pulse/OwnerListView.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/pulse/OwnerCommitmentDelegate.h"

#include <QPainter>

namespace Pelmora {

namespace {

constexpr qreal ruleInset = 18;

} // namespace

OwnerListView::OwnerListView(QWidget *parent)
    : FittedListView(parent)
{
    setItemDelegate(new OwnerCommitmentDelegate(this));
    setFocusPolicy(Qt::NoFocus);
}

QSize OwnerListView::sizeHint() const
{
    // At least 240, so a viewport that is still narrow doesn't shrink the hint.
    const int width = std::max(viewport()->width(), 240);
    return QSize(width, heightForWidth(width));
}

void OwnerListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    const QColor rule = BrandColors::ink().opacity(0.08).resolved(*this);
    // Stops before the last row: three rows get two rules, under rows 0 and 1.
    for (int row = 0; row + 1 < model()->rowCount(); ++row) {
        const QRect rect = visualRect(model()->index(row, 0));
        painter.fillRect(QRectF(ruleInset, rect.bottom(), viewport()->width() - ruleInset, 1), rule);
    }
}

} // namespace Pelmora
