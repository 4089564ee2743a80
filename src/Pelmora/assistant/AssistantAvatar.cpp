/*
 * Paints a filled circle in a fixed square and centres a symbol on it, resolving both colours
 * against the widget at each paint.
 */
#include "Pelmora/assistant/AssistantAvatar.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmIcons.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

AssistantAvatar::AssistantAvatar(int side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    setFixedSize(side, side);
}

void AssistantAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandColors::ink().resolved(*this));
    painter.drawEllipse(QRectF(rect()));
    // The symbol takes two fifths of the side: at 30 it is 12 wide and starts 9 in.
    const qreal symbol = m_side * 0.4;
    PelmIcons::paint(painter, QRectF((m_side - symbol) / 2, (m_side - symbol) / 2, symbol, symbol),
                     u"sparkles"_s, BrandColors::ground().resolved(*this), QFont::Medium);
}

} // namespace Pelmora
