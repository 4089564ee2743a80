/*
 * Draws a single line of text by hand, shortening it to the room inside the margins at each paint.
 * The full text sets the preferred width, while the minimum leaves the text out, so a layout may
 * squeeze the label and elision takes over. Font and colour come from callbacks that must not be
 * empty.
 */
#include "Pelmora/controls/ElidedLabel.h"

#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

ElidedLabel::ElidedLabel(Font font, Color color, QWidget *parent)
    : QWidget(parent)
    , m_font(std::move(font))
    , m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    // Set ahead of the early return, so the accessible name is put right even when the text is
    // unchanged.
    setAccessibleName(text);
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

QString ElidedLabel::fittedText() const
{
    return QFontMetricsF(m_font()).elidedText(m_text, m_elideMode, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font());
    const QMargins margins = contentsMargins();
    // Rounded up, since a width of 41.2 cut to 41 would elide text that was given its full hint.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + margins.left() + margins.right(),
                 int(std::ceil(metrics.ascent() + metrics.descent())) + margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = m_font();
    const QFontMetricsF metrics(font);
    const QRect room = contentsRect();
    const QString shown = metrics.elidedText(m_text, m_elideMode, room.width());
    // QRect::right() is left plus width minus one, hence the added 1: in a room 100 wide starting
    // at 0, text 40 wide begins at 60.
    const qreal x = m_alignment.testFlag(Qt::AlignRight) ? room.right() + 1 - metrics.horizontalAdvance(shown)
                                                         : room.left();
    const qreal baseline =
        room.top() + (m_alignment.testFlag(Qt::AlignVCenter) ? PelmFont::baselineIn(room.height(), metrics)
                                                             : metrics.ascent());
    painter.setFont(font);
    painter.setPen(m_color().resolved(*this));
    painter.drawText(QPointF(x, baseline), shown);
}

} // namespace Pelmora
