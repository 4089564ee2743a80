/*
 * Paints a button by hand as two rows: a symbol with an elided title, and a large count below. The
 * size hints and the painting share the same insets, fonts and first-line height, so a change to
 * one of these reaches both. Colours are resolved on every paint, which lets them follow the
 * widget's state at that moment.
 */
#include "Pelmora/pages/MetricTile.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal horizontalInset = 18;
constexpr qreal verticalInset = 13;
constexpr qreal spacing = 6;
constexpr qreal symbolPointSize = 10;

QFont titleFont()
{
    QFont font = PelmFont::mono(10, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return font;
}

QFont countFont()
{
    QFont font = PelmFont::sans(30, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    return font;
}

// The taller of title and symbol sets the row, so neither spills into the count below.
qreal firstLineHeight()
{
    return std::max(QFontMetricsF(titleFont()).height(), PelmIcons::side(symbolPointSize));
}

} // namespace

// The tone must hold a callable: painting calls it without a check, and an empty std::function
// would throw.
MetricTile::MetricTile(const QString &title, const QString &icon, Tone tone, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_icon(icon)
    , m_tone(std::move(tone))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void MetricTile::setCount(const QString &count)
{
    // An unchanged count causes no repaint. The size hint does not depend on the count, so a new
    // one needs only a repaint and no new layout.
    if (m_count == count)
        return;
    m_count = count;
    setAccessibleDescription(count);
    update();
}

QSize MetricTile::sizeHint() const
{
    // The rows stack as 13 above, the first line, 6 between, the count's line and 13 below. The
    // sum is rounded up so that a fractional font height is not cut.
    const qreal height =
        2 * verticalInset + firstLineHeight() + spacing + QFontMetricsF(countFont()).height();
    const qreal width = 2 * horizontalInset + PelmIcons::side(symbolPointSize) + spacing +
                        QFontMetricsF(titleFont()).horizontalAdvance(m_title.toUpper());
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize MetricTile::minimumSizeHint() const
{
    // Room for the insets and the symbol is enough, because the title and the count are elided
    // when space runs short.
    return QSize(int(2 * horizontalInset + PelmIcons::side(symbolPointSize)), sizeHint().height());
}

void MetricTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    const qreal left = horizontalInset;
    const qreal right = width() - horizontalInset;
    const qreal lineHeight = firstLineHeight();
    const qreal side = PelmIcons::side(symbolPointSize);
    PelmIcons::paint(painter, QRectF(left, verticalInset + (lineHeight - side) / 2, side, side), m_icon,
                     m_tone().resolved(*this), QFont::Medium);

    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    const qreal titleLeft = left + side + spacing;
    painter.setFont(title);
    painter.setPen(BrandColors::muted().resolved(*this));
    // In a tile 120 wide the text ends at 102; the clamp to 0 keeps a very narrow tile from asking
    // for a negative width.
    painter.drawText(
        QPointF(titleLeft, verticalInset + PelmFont::baselineIn(lineHeight, titleMetrics)),
        titleMetrics.elidedText(m_title.toUpper(), Qt::ElideRight, std::max<qreal>(0, right - titleLeft)));

    const QFont count = countFont();
    const QFontMetricsF countMetrics(count);
    painter.setFont(count);
    painter.setPen(m_count == "0"_L1 ? BrandColors::muted().resolved(*this)
                                     : BrandColors::ink().resolved(*this));
    // Text is drawn from its baseline, hence the ascent added to the top of the count's row.
    painter.drawText(QPointF(left, verticalInset + lineHeight + spacing + countMetrics.ascent()),
                     countMetrics.elidedText(m_count, Qt::ElideRight, std::max<qreal>(0, right - left)));
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, 10);
}

} // namespace Pelmora
