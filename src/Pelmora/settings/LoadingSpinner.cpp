/*
 * Draws a 270 degree arc that a timer turns one step at a time; showing the widget starts the
 * timer and hiding it stops it.
 */
#include "Pelmora/settings/LoadingSpinner.h"

#include "Pelmora/design/BrandColors.h"

#include <QPainter>

namespace Pelmora {

namespace {

constexpr int steps = 12;

} // namespace

LoadingSpinner::LoadingSpinner(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Loading"));
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % steps;
        update();
    });
}

void LoadingSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(BrandColors::muted().resolved(*this), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // the arc clockwise: step 3 starts at -3 * 30 * 16 = -1440, which is -90 degrees.
    painter.drawArc(box, -m_step * (360 / steps) * 16, 270 * 16);
}

void LoadingSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void LoadingSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace Pelmora
