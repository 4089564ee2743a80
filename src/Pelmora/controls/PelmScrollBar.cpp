/*
 * Replaces the look and the left-button handling of a scroll bar, while range, page step and value
 * stay in the base class. One function turns the value into the thumb's rectangle and another
 * turns a thumb position back into a value, so the two must stay inverses of each other. A press
 * on the thumb records where it was gripped, moves use that offset to set the value, and a release
 * drops it. Grip and hover also decide how strongly the thumb is painted.
 */
#include "Pelmora/controls/PelmScrollBar.h"

#include "Pelmora/design/BrandColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Pelmora {

namespace {

constexpr int thickness = 10;
constexpr qreal thumbWidth = 6;
constexpr qreal minimumThumb = 28;
constexpr qreal margin = 2;

} // namespace

PelmScrollBar::PelmScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    // Only the thumb is painted, so Qt has to redraw what lies behind it first; otherwise pixels
    // of the thumb's old place could remain.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_Hover);
}

QSize PelmScrollBar::sizeHint() const
{
    return orientation() == Qt::Vertical ? QSize(thickness, 48) : QSize(48, thickness);
}

QRectF PelmScrollBar::thumb() const
{
    const bool vertical = orientation() == Qt::Vertical;
    const qreal track = (vertical ? height() : width()) - 2 * margin;
    const qreal range = qreal(maximum() - minimum());
    // The thumb takes the share of the track that one page has of the whole content, but at least
    // 28. With a height of 200, a range of 600 and a page of 200, the track is 196 and the thumb
    // 196 * 200 / 800 = 49.
    const qreal length =
        range <= 0 ? track : std::max(minimumThumb, track * pageStep() / (range + pageStep()));
    // The thumb travels only over the track left beside it: at value 300 of 600 that is 147 / 2 =
    // 73.5.
    const qreal offset = range <= 0 ? 0 : (track - length) * (value() - minimum()) / range;
    const qreal across = ((vertical ? width() : height()) - thumbWidth) / 2;
    return vertical ? QRectF(across, margin + offset, thumbWidth, length)
                    : QRectF(margin + offset, across, length, thumbWidth);
}

// Takes the wanted leading edge of the thumb, not the pointer's place. With 147 of free travel, an
// edge at 75.5 gives (75.5 - 2) / 147 = 0.5, so half the range; positions beyond either end are
// clamped.
int PelmScrollBar::valueAt(qreal position) const
{
    const bool vertical = orientation() == Qt::Vertical;
    const QRectF handle = thumb();
    const qreal track =
        (vertical ? height() : width()) - 2 * margin - (vertical ? handle.height() : handle.width());
    // With no free travel the division below would have no meaning.
    if (track <= 0)
        return minimum();
    const qreal fraction = std::clamp((position - margin) / track, 0.0, 1.0);
    return minimum() + qRound(fraction * (maximum() - minimum()));
}

void PelmScrollBar::paintEvent(QPaintEvent *)
{
    if (maximum() <= minimum())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF handle = thumb();
    QPainterPath path;
    path.addRoundedRect(handle, thumbWidth / 2, thumbWidth / 2);
    // This tests whether a grip exists, not its size, so a thumb held at its very edge, offset 0,
    // still counts as held.
    const qreal opacity = m_grab ? 0.75 : m_hovered ? 0.6 : 0.4;
    painter.fillPath(path, BrandColors::subtle().opacity(opacity).resolved(*this));
}

void PelmScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QScrollBar::mousePressEvent(event);
    const bool vertical = orientation() == Qt::Vertical;
    const qreal at = vertical ? event->position().y() : event->position().x();
    const QRectF handle = thumb();
    const qreal start = vertical ? handle.top() : handle.left();
    const qreal end = vertical ? handle.bottom() : handle.right();
    if (at >= start && at <= end) {
        // Keeping the distance from the thumb's edge stops the thumb from jumping to the pointer
        // on the first move.
        m_grab = at - start;
    } else {
        // A click on the track pages towards it, as the platform does.
        triggerAction(at < start ? SliderPageStepSub : SliderPageStepAdd);
    }
    update();
}

void PelmScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grab)
        return;
    const qreal at = orientation() == Qt::Vertical ? event->position().y() : event->position().x();
    setValue(valueAt(at - *m_grab));
}

void PelmScrollBar::mouseReleaseEvent(QMouseEvent *)
{
    m_grab.reset();
    update();
}

void PelmScrollBar::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void PelmScrollBar::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace Pelmora
