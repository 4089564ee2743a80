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
constexpr qreal spacing = 6;
constexpr qreal horizontalPadding = 8;
constexpr qreal verticalPadding = 3;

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
    const qreal width =
        horizontalPadding + dotSide + spacing + metrics.horizontalAdvance(m_status) + horizontalPadding;
    const qreal height = verticalPadding + std::max(dotSide, metrics.height()) + verticalPadding;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void PelmStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppearanceColor tone = statusColor(m_status);
    painter.fillPath(ContinuousRoundedRect::capsule(rect()), tone.opacity(0.12).resolved(*this));

    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tone.resolved(*this));
    painter.drawEllipse(QRectF(horizontalPadding, middle - dotSide / 2, dotSide, dotSide));

    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(BrandColors::ink().resolved(*this));
    const qreal x = horizontalPadding + dotSide + spacing;
    const qreal baseline = middle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    painter.drawText(
        QPointF(x, baseline),
        metrics.elidedText(m_status, Qt::ElideRight, std::max<qreal>(0, width() - x - horizontalPadding)));
}

} // namespace Pelmora
