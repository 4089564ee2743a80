/*
 * Measures a key's text plus its padding and draws the outline around a box of that same size, so
 * a caller can step past a cap by the size it reports.
 */
#include "Pelmora/finder/FinderKeyCap.h"

#include "Pelmora/design/ContinuousRoundedRect.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Pelmora {

QSizeF FinderKeyCap::size() const
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(key) + padding.left() + padding.right(),
                  metrics.ascent() + metrics.descent() + padding.top() + padding.bottom());
}

void FinderKeyCap::paint(QPainter &painter, const QPointF &origin, const QColor &text,
                         const QColor &outline) const
{
    const QRectF box(origin, size());
    // The painter is the caller's, so its pen, font and hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(ContinuousRoundedRect::hairline(box, radius));
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(
        QPointF(box.left() + padding.left(), box.top() + padding.top() + QFontMetricsF(font).ascent()), key);
    painter.restore();
}

} // namespace Pelmora
