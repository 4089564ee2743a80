/*
 * Paints a small filled circle whose colour is resolved at paint time from the stored pair, with
 * no colour kept between paints.
 */
#include "Pelmora/controls/StatusDot.h"

#include <QPainter>

namespace Pelmora {

StatusDot::StatusDot(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(6, 6);
}

void StatusDot::setTone(const AppearanceColor &tone)
{
    // An equal tone costs no repaint.
    if (m_tone == tone)
        return;
    m_tone = tone;
    update();
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_tone.resolved(*this));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace Pelmora
