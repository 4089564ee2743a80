/*
 * Fills the widget with a colour asked from a callback at each paint, then lays the optional rule
 * over the top row of that fill.
 */
#include "Pelmora/controls/PelmSurface.h"

#include <QPainter>

namespace Pelmora {

PelmSurface::PelmSurface(Color fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
{}

void PelmSurface::setTopRule(Color rule)
{
    m_topRule = std::move(rule);
    update();
}

void PelmSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill().resolved(*this));
    if (m_topRule)
        painter.fillRect(QRect(0, 0, width(), 1), (*m_topRule)().resolved(*this));
}

} // namespace Pelmora
