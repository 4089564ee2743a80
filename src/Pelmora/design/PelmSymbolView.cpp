/*
 * Draws one named symbol, centred in a widget that asks for a fixed square. The point size sets
 * the square's side through PelmIcons, for both the size hint and painting, and the colour
 * callback runs again on each paint.
 */
#include "Pelmora/design/PelmSymbolView.h"

#include "Pelmora/design/PelmIcons.h"

#include <QPainter>

#include <cmath>

namespace Pelmora {

PelmSymbolView::PelmSymbolView(const QString &symbol, qreal pointSize, Color color, QFont::Weight weight,
                               QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
    , m_color(std::move(color))
    , m_weight(weight)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize PelmSymbolView::sizeHint() const
{
    // Rounded up so a fractional side is not clipped: 14.3 asks for 15.
    const int side = int(std::ceil(PelmIcons::side(m_pointSize)));
    return QSize(side, side);
}

void PelmSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = PelmIcons::side(m_pointSize);
    // Centres the unrounded side: in 15 pixels, a side of 14.3 leaves 0.35 around it.
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    PelmIcons::paint(painter, box, m_symbol, m_color().resolved(*this), m_weight);
}

} // namespace Pelmora
