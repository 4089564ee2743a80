/*
 * Draws a header button as a fixed square tile with a symbol in its middle, while QAbstractButton
 * supplies the clicks, the pressed state and the keyboard handling. Each paint reads the button's
 * current state, so nothing about its look is stored beyond the symbol and its size.
 */
#include "Pelmora/header/HeaderIconButton.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmIcons.h"

#include <QPainter>

namespace Pelmora {

namespace {

constexpr int tileSide = 32;
constexpr qreal cornerRadius = 8;

} // namespace

HeaderIconButton::HeaderIconButton(const QString &symbol, qreal pointSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
{
    // Lets both Tab and a click give the button focus.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HeaderIconButton::sizeHint() const
{
    return QSize(tileSide, tileSide);
}

void HeaderIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    ContinuousRoundedRect::paintOutlined(painter, bounds, cornerRadius, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(0.12).resolved(*this));

    // A plain button: only the glyph dims, while pressed or disabled.
    const qreal glyphOpacity = !isEnabled() ? 0.4 : isDown() ? 0.6 : 1.0;
    const qreal side = PelmIcons::side(m_pointSize);
    // Centres the symbol's square on the tile: if the side were 14, it would start at 16 - 7 = 9
    // both ways.
    const QRectF box(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    PelmIcons::paint(painter, box, m_symbol, BrandColors::muted().opacity(glyphOpacity).resolved(*this),
                     QFont::Medium);

    // Painted last, so that the tile and the symbol do not cover the ring.
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, cornerRadius);
}

} // namespace Pelmora
