#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>

class QPainter;

namespace Pelmora {

// A key written in a thin rounded outline, as the finder's "ESC" chip and key hints show it.
struct FinderKeyCap {
    QString key;
    QFont font;
    QMarginsF padding;
    qreal radius = 0;

    QSizeF size() const;
    // Draws the cap with its top-left corner at `origin`.
    void paint(QPainter &painter, const QPointF &origin, const QColor &text, const QColor &outline) const;
};

} // namespace Pelmora
