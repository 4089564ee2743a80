#include "Pelmora/controls/PelmSpinner.h"

#include "Pelmora/design/BrandColors.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace Pelmora {

namespace {

constexpr int spokes = 8;
constexpr int stepInterval = 100;

} // namespace

PelmSpinner::PelmSpinner(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name);
    m_timer.setInterval(stepInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void PelmSpinner::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void PelmSpinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void PelmSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = BrandColors::muted().resolved(*this);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal outer = std::min(width(), height()) / 2.0;
    const qreal inner = outer * 0.45;
    // Spokes fading behind the leading one, which moves one place each step.
    for (int spoke = 0; spoke < spokes; ++spoke) {
        const int age = (m_step - spoke + spokes) % spokes;
        QColor spokeColor = color;
        spokeColor.setAlphaF(color.alphaF() * (1.0 - 0.8 * age / (spokes - 1)));
        const qreal angle = 2 * std::numbers::pi * spoke / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.setPen(QPen(spokeColor, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

} // namespace Pelmora
