#pragma once

#include <QPainterPath>
#include <QRectF>

namespace Pelmora {

// A rounded rectangle with continuous corners: each corner eases out of its straight edges
// instead of meeting them with a circular arc, over about 1.53 times the radius.
class ContinuousRoundedRect final {
public:
    ContinuousRoundedRect() = delete;

    static QPainterPath path(const QRectF &rect, qreal radius);
    // A capsule: fully rounded ends along the shorter side.
    static QPainterPath capsule(const QRectF &rect);
};

} // namespace Pelmora
