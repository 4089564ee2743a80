/*
 * Draws a ring of spokes whose brightness trails off behind a leading one. The drawing is a static
 * function that takes the step as an argument, so it serves both the widget, which counts steps
 * with its own timer, and other views, which take the step from the clock. The timer runs between
 * the show and hide events, and the step is kept while hidden.
 */
#include "Pelmora/controls/PelmSpinner.h"

#include "Pelmora/design/BrandColors.h"

#include <QPainter>

#include <chrono>
#include <cmath>
#include <numbers>

namespace Pelmora {

namespace {

constexpr int spokes = 8;

} // namespace

void PelmSpinner::paint(QPainter &painter, const QRectF &bounds, int step, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = bounds.center();
    const qreal outer = std::min(bounds.width(), bounds.height()) / 2.0;
    const qreal inner = outer * 0.45;
    // Spokes fading behind the leading one, which moves one place each step.
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // Counts the steps since a spoke led. At step 2, spoke 1 has age 1 and spoke 3 has (2 - 3
        // + 8) % 8 = 7, the oldest; adding the count keeps the result from going negative.
        const int age = (step - spoke + spokes) % spokes;
        QColor spokeColor = color;
        // Fades evenly from the colour's full alpha at age 0 to a fifth of it at age 7.
        spokeColor.setAlphaF(color.alphaF() * (1.0 - 0.8 * age / (spokes - 1)));
        const qreal angle = 2 * std::numbers::pi * spoke / spokes;
        // As y grows downwards, the negated cosine puts spoke 0 at the top and the following ones
        // clockwise.
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.setPen(QPen(spokeColor, 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
    painter.restore();
}

int PelmSpinner::currentStep()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // At 1250 ms this gives 12 % 8 = 4. The remainder is taken before narrowing to int, so a large
    // clock value cannot overflow it.
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / stepInterval % spokes);
}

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
    paint(painter, QRectF(rect()), m_step, BrandColors::muted().resolved(*this));
}

} // namespace Pelmora
