/*
 * Draws a status as a capsule holding a dot and a text, and sizes itself to fit them. Setting a
 * status stores the text, which serves as label, accessible name and key to the tone, then asks
 * for a new layout and a repaint. Sizing and painting add up the same paddings and use the same
 * font, so a change to one needs the same change in the other.
 */
#include "Pelmora/controls/PelmStatusBadge.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/StatusTone.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal dotSide = 6;
constexpr qreal badgeSpacing = 6;
constexpr qreal badgeHorizontalPadding = 8;
constexpr qreal badgeVerticalPadding = 3;

QFont badgeFont()
{
    return PelmFont::sans(11, QFont::Medium);
}

} // namespace

PelmStatusBadge::PelmStatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStatus(status);
}

void PelmStatusBadge::setStatus(const QString &status)
{
    m_status = status;
    setAccessibleName(status);
    updateGeometry();
    update();
}

QSize PelmStatusBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    // The parts beside the text come to 8 + 6 + 6 + 8 = 28, so a 40-wide text asks for 68.
    // Rounding up later keeps a fractional width from eliding the text.
    const qreal width = badgeHorizontalPadding + dotSide + badgeSpacing +
                        metrics.horizontalAdvance(m_status) + badgeHorizontalPadding;
    const qreal height = badgeVerticalPadding + std::max(dotSide, metrics.height()) + badgeVerticalPadding;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void PelmStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tone is looked up from the text at each paint, so it cannot lag behind the status.
    const AppearanceColor tone = statusColor(m_status);
    painter.fillPath(ContinuousRoundedRect::capsule(rect()), tone.opacity(0.12).resolved(*this));

    const qreal middle = height() / 2.0;
    // Without a pen the dot keeps its exact side of 6; an outline would widen it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(tone.resolved(*this));
    painter.drawEllipse(QRectF(badgeHorizontalPadding, middle - dotSide / 2, dotSide, dotSide));

    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(BrandColors::ink().resolved(*this));
    // The text starts at 8 + 6 + 6 = 20, and the right padding is left free when eliding.
    const qreal x = badgeHorizontalPadding + dotSide + badgeSpacing;
    // Centres the ascent and descent about the middle, then steps down by the ascent to reach the
    // baseline.
    const qreal baseline = middle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline),
                     metrics.elidedText(m_status, Qt::ElideRight,
                                        std::max<qreal>(0, width() - x - badgeHorizontalPadding)));
}

} // namespace Pelmora
