/*
 * Paints and measures a button with an optional symbol and a label in one of three styles.
 * Measuring and painting both take the font, padding and symbol room from the same helpers and
 * constants, so a button given its size hint shows its whole label. Changes to the symbol or font
 * ask the layout for a new size as well as a repaint. Clicks, the pressed state and the text
 * itself come from QAbstractButton.
 */
#include "Pelmora/controls/PelmButton.h"

#include "Pelmora/controls/ReturnPress.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal buttonHeight = 32;
constexpr qreal cornerRadius = 8;
constexpr qreal symbolSpacing = 5;

} // namespace

PelmButton::PelmButton(PelmButtonStyle style, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    // The hint is the width the layout should not go below, while extra width is accepted; the
    // height stays fixed.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (style == PelmButtonStyle::link)
        setCursor(Qt::PointingHandCursor);
}

void PelmButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    // The symbol takes part in sizeHint(), so a repaint alone would leave the layout using the old
    // width.
    updateGeometry();
    update();
}

void PelmButton::setLabelFont(const QFont &font)
{
    m_labelFont = font;
    updateGeometry();
    update();
}

// The symbol is sized from this font's pixelSize(), which Qt reports as -1 for a font sized in
// points, so a font passed to setLabelFont() needs a pixel size.
QFont PelmButton::labelFont() const
{
    if (m_labelFont)
        return *m_labelFont;
    return PelmFont::sans(m_style == PelmButtonStyle::link ? 11 : 12, QFont::Medium);
}

qreal PelmButton::horizontalPadding() const
{
    switch (m_style) {
    case PelmButtonStyle::primary:
        return 14;
    case PelmButtonStyle::quiet:
        return 12;
    case PelmButtonStyle::link:
        return 0;
    }
    return 0;
}

// The gap counts only when both parts are present: a 12-wide symbol and a 40-wide label give 12 +
// 5 + 40 = 57, the symbol alone 12.
qreal PelmButton::contentWidth() const
{
    const QFont font = labelFont();
    qreal width = QFontMetricsF(font).horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += PelmIcons::side(font.pixelSize()) + (text().isEmpty() ? 0 : symbolSpacing);
    return width;
}

QSize PelmButton::sizeHint() const
{
    // Rounded up below, because a fraction lost here would make the label elide at its own
    // preferred size. A primary button with 57 of content asks for 57 + 28 = 85.
    const qreal width = contentWidth() + 2 * horizontalPadding();
    if (m_style == PelmButtonStyle::link) {
        const QFontMetricsF metrics(labelFont());
        // Room below the baseline for the underline.
        const qreal height = std::max(metrics.height(), metrics.ascent() + metrics.underlinePos() + 1);
        return QSize(int(std::ceil(width)), int(std::ceil(height)));
    }
    return QSize(int(std::ceil(width)), int(buttonHeight));
}

QSize PelmButton::minimumSizeHint() const
{
    return sizeHint();
}

void PelmButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool enabled = isEnabled();
    const bool pressed = isDown();

    QColor labelColor;
    switch (m_style) {
    case PelmButtonStyle::primary: {
        // The factors multiply: 1.0 at rest, 0.82 while pressed and 0.4 while disabled. The label
        // has its own opacity, so it fades less than the fill.
        const qreal fillOpacity = (pressed ? 0.82 : 1.0) * (enabled ? 1.0 : 0.4);
        painter.fillPath(ContinuousRoundedRect::path(bounds, cornerRadius),
                         BrandColors::ink().opacity(fillOpacity).resolved(*this));
        labelColor = BrandColors::ground().opacity(enabled ? 1.0 : 0.65).resolved(*this);
        break;
    }
    case PelmButtonStyle::quiet: {
        ContinuousRoundedRect::paintOutlined(
            painter, bounds, cornerRadius,
            (pressed ? BrandColors::inset() : BrandColors::raised()).resolved(*this),
            BrandColors::ink().opacity(0.22).resolved(*this));
        labelColor = BrandColors::ink().opacity(enabled ? 1.0 : 0.5).resolved(*this);
        break;
    }
    case PelmButtonStyle::link:
        labelColor = pressed ? BrandColors::muted().resolved(*this)
                             : BrandColors::ink().opacity(enabled ? 1.0 : 0.45).resolved(*this);
        break;
    }

    // The content is centred; a button squeezed below its width elides the label.
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal padding = horizontalPadding();
    // Clamped at zero, since a button narrower than its two paddings would otherwise pass a
    // negative width on. At 100 wide, a primary button has 72 available, and a 12-wide symbol with
    // its gap leaves 55 for the label.
    const qreal available = std::max<qreal>(0, bounds.width() - 2 * padding);
    const qreal symbolSide = m_symbol.isEmpty() ? 0 : PelmIcons::side(font.pixelSize());
    const qreal symbolRoom = m_symbol.isEmpty() ? 0 : symbolSide + (text().isEmpty() ? 0 : symbolSpacing);
    const QString label =
        metrics.elidedText(text(), Qt::ElideRight, std::max<qreal>(0, available - symbolRoom));
    // Measured again after eliding, so that what is really drawn gets centred, not the full text.
    const qreal width = symbolRoom + metrics.horizontalAdvance(label);
    // A link starts at the left edge with its baseline at the ascent, so it has no inset that
    // would shift it within running text; the other styles centre in both directions.
    qreal x = m_style == PelmButtonStyle::link ? 0 : bounds.left() + (bounds.width() - width) / 2;
    const qreal textHeight = metrics.ascent() + metrics.descent();
    const qreal baseline = m_style == PelmButtonStyle::link
                               ? metrics.ascent()
                               : (bounds.height() - textHeight) / 2 + metrics.ascent();

    if (!m_symbol.isEmpty()) {
        // A symbol alone sits in the middle of the button, whatever room the button is given.
        const QPointF centre = text().isEmpty()
                                   ? bounds.center()
                                   : QPointF(x + symbolSide / 2, baseline - metrics.capHeight() / 2);
        PelmIcons::paint(
            painter, QRectF(centre.x() - symbolSide / 2, centre.y() - symbolSide / 2, symbolSide, symbolSide),
            m_symbol, labelColor, QFont::Medium);
        // From here x is the label's left edge, which the underline below relies on to leave the
        // symbol out.
        x += symbolRoom;
    }
    painter.setFont(font);
    painter.setPen(labelColor);
    painter.drawText(QPointF(x, baseline), label);

    if (m_style == PelmButtonStyle::link && enabled && !label.isEmpty()) {
        // The half puts the one-wide line inside a single row: a baseline of 11 with an underline
        // offset of 1.4 rounds to 12 and gives 12.5, covering 12 to 13.
        const qreal y = std::round(baseline + metrics.underlinePos()) + 0.5;
        painter.setPen(QPen(BrandColors::ink().opacity(0.22).resolved(*this), 1));
        painter.drawLine(QPointF(x, y), QPointF(x + metrics.horizontalAdvance(label), y));
    }

    // Painted last so that the fill and label cannot cover it.
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, m_style == PelmButtonStyle::link ? 3 : cornerRadius);
}

void PelmButton::keyPressEvent(QKeyEvent *event)
{
    // The base class, which handles Space, sees the key only when pressOnReturn() has not taken
    // it.
    if (!pressOnReturn(*this, *event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace Pelmora
