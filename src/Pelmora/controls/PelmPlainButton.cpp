/*
 * Paints a text-only button whose colour comes from a function asked at each paint, so a changed
 * brand shows at the next repaint. The stored font, not the widget's own, both measures and draws
 * the text.
 */
#include "Pelmora/controls/PelmPlainButton.h"

#include "Pelmora/controls/ReturnPress.h"
#include "Pelmora/design/FocusRing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Pelmora {

namespace {

constexpr int horizontalPadding = 6;
constexpr int minimumTarget = 24;

} // namespace

PelmPlainButton::PelmPlainButton(const QString &text, const QFont &font, Color color, QWidget *parent)
    : QAbstractButton(parent)
    , m_font(font)
    , m_color(std::move(color))
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PelmPlainButton::sizeHint() const
{
    // Room around the text, so the whole target is at least 24 high and easy to hit.
    const QFontMetricsF metrics(m_font);
    // Text 30.2 wide and 15 high gives 31 + 12 = 43 by 24, the minimum winning over 17; a height
    // of 25.3 gives 26 + 2 = 28.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding,
                 std::max(minimumTarget, int(std::ceil(metrics.height())) + 2));
}

void PelmPlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested first, so it wins over pressed.
    const qreal opacity = !isEnabled() ? 0.45 : isDown() ? 0.6 : 1.0;
    painter.setFont(m_font);
    painter.setPen(m_color().opacity(opacity).resolved(*this));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, 3);
}

void PelmPlainButton::keyPressEvent(QKeyEvent *event)
{
    // A key that pressOnReturn() takes stops here; others keep the base class's handling.
    if (!pressOnReturn(*this, *event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace Pelmora
