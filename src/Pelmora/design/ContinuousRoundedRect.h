#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace Pelmora {

// A rounded rectangle with continuous corners: each corner eases out of its straight edges
// instead of meeting them with a circular arc, over about 1.53 times the radius.
class ContinuousRoundedRect final {
public:
    ContinuousRoundedRect() = delete;

    static QPainterPath path(const QRectF &rect, qreal radius);
    // A capsule: fully rounded ends along the shorter side.
    static QPainterPath capsule(const QRectF &rect);
    // The path of a 1-pixel outline along the inside of `rect`: half of a line on the edge itself
    // would fall outside the widget, so it is inset by half a pixel and shows whole and crisp.
    static QPainterPath hairline(const QRectF &rect, qreal radius);
    // The filled shape with its hairline outline; leaves the outline's pen set.
    static void paintOutlined(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                              const QColor &outline);
};

} // namespace Pelmora
