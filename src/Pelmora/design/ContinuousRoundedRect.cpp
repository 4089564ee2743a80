#include "Pelmora/design/ContinuousRoundedRect.h"

#include <QPainter>

#include <algorithm>

namespace Pelmora {

namespace {

// How far along each edge a continuous corner reaches, in radii.
constexpr qreal reach = 1.52866483;

// One corner from the end of one edge to the start of the next, in a frame where the corner
// lies at the origin, `along` points back along the incoming edge and `across` along the
// outgoing one. The coefficients are the usual approximation of the continuous curve by three
// cubic segments.
void addCorner(QPainterPath &path, QPointF corner, QPointF along, QPointF across, qreal r)
{
    const auto at = [&](qreal a, qreal b) { return corner + along * (a * r) + across * (b * r); };
    path.cubicTo(at(1.08849323, 0), at(0.86840689, 0), at(0.66993427, 0.06549600));
    path.lineTo(at(0.63149399, 0.07491100));
    path.cubicTo(at(0.37282392, 0.16905899), at(0.16906013, 0.37282401), at(0.07491176, 0.63149399));
    path.lineTo(at(0.06549569, 0.66993398));
    path.cubicTo(at(0, 0.86840701), at(0, 1.08849299), at(0, reach));
}

} // namespace

QPainterPath ContinuousRoundedRect::path(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    const qreal shorter = std::min(rect.width(), rect.height());
    if (radius * reach * 2 > shorter) {
        // Too small a rectangle for the eased corners: plain arcs, as round as it allows.
        const qreal r = std::min(radius, shorter / 2);
        path.addRoundedRect(rect, r, r);
        return path;
    }
    const qreal r = radius;
    const qreal left = rect.left();
    const qreal top = rect.top();
    const qreal right = rect.right();
    const qreal bottom = rect.bottom();
    path.moveTo(left + reach * r, top);
    path.lineTo(right - reach * r, top);
    addCorner(path, {right, top}, {-1, 0}, {0, 1}, r);
    path.lineTo(right, bottom - reach * r);
    addCorner(path, {right, bottom}, {0, -1}, {-1, 0}, r);
    path.lineTo(left + reach * r, bottom);
    addCorner(path, {left, bottom}, {1, 0}, {0, -1}, r);
    path.lineTo(left, top + reach * r);
    addCorner(path, {left, top}, {0, 1}, {1, 0}, r);
    path.closeSubpath();
    return path;
}

QPainterPath ContinuousRoundedRect::capsule(const QRectF &rect)
{
    const qreal r = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath ContinuousRoundedRect::hairline(const QRectF &rect, qreal radius)
{
    return path(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius);
}

void ContinuousRoundedRect::paintOutlined(QPainter &painter, const QRectF &rect, qreal radius,
                                          const QColor &fill, const QColor &outline)
{
    painter.fillPath(path(rect, radius), fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(hairline(rect, radius));
}

} // namespace Pelmora
