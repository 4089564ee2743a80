#include "Pelmora/header/SyncingIndicator.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal spinnerSide = 10;
constexpr qreal spacing = 6;
constexpr int spokes = 8;
constexpr int stepInterval = 100;

QString label()
{
    return u"Syncing"_s;
}

QFont labelFont()
{
    return PelmFont::mono(9.5, QFont::Normal);
}

} // namespace

SyncingIndicator::SyncingIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label());
    m_timer.setInterval(stepInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

QSize SyncingIndicator::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal width = spinnerSide + spacing + metrics.horizontalAdvance(label());
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(spinnerSide, metrics.height()))));
}

void SyncingIndicator::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void SyncingIndicator::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void SyncingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = BrandColors::muted().resolved(*this);
    const qreal middle = height() / 2.0;

    // Spokes fading behind the leading one, which moves one place each step.
    const QPointF centre(spinnerSide / 2, middle);
    const qreal outer = spinnerSide / 2;
    const qreal inner = outer * 0.45;
    for (int spoke = 0; spoke < spokes; ++spoke) {
        const int age = (m_step - spoke + spokes) % spokes;
        QColor spokeColor = color;
        spokeColor.setAlphaF(color.alphaF() * (1.0 - 0.8 * age / (spokes - 1)));
        painter.setPen(QPen(spokeColor, 1.4, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * std::numbers::pi * spoke / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    const qreal baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(spinnerSide + spacing, baseline), label());
}

} // namespace Pelmora
