/*
 * Paints a dot and a wrapping text whose height depends on the width. textRect() is the one place
 * where the text is measured; the size hints and paintEvent() all build on it, so the space asked
 * for matches what is drawn. setState() is the way new content comes in.
 */
#include "Pelmora/finder/FinderContextLine.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal horizontalPadding = 22;
constexpr qreal verticalPadding = 10;
constexpr qreal dotSide = 5;
constexpr qreal spacing = 7;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont textFont()
{
    return PelmFont::mono(9, QFont::Normal);
}

} // namespace

FinderContextLine::FinderContextLine(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FinderContextLine::setState(const QString &text, bool searching)
{
    // An unchanged state costs neither a new layout nor a repaint.
    if (text == m_text && searching == m_searching)
        return;
    m_text = text;
    m_searching = searching;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QRectF FinderContextLine::textRect(qreal width) const
{
    // The text starts at 22 + 5 + 7 = 34. A width of 300 leaves 300 - 34 - 22 = 244 for it; a very
    // narrow widget still gets 1, never a negative width.
    const qreal left = horizontalPadding + dotSide + spacing;
    const qreal available = std::max<qreal>(1, width - left - horizontalPadding);
    const QRectF bounds =
        QFontMetricsF(textFont()).boundingRect(QRectF(0, 0, available, 1e6), textFlags, m_text);
    // An empty text keeps the height of one line.
    return QRectF(left, verticalPadding, available,
                  std::max(bounds.height(), QFontMetricsF(textFont()).height()));
}

int FinderContextLine::heightForWidth(int width) const
{
    return int(std::ceil(textRect(width).height() + 2 * verticalPadding));
}

QSize FinderContextLine::sizeHint() const
{
    // On one line when there is room.
    const int width = int(std::ceil(2 * horizontalPadding + dotSide + spacing +
                                    QFontMetricsF(textFont()).horizontalAdvance(m_text)));
    return QSize(width, heightForWidth(width));
}

QSize FinderContextLine::minimumSizeHint() const
{
    // Width 0 lets the line shrink freely, while the height follows the current width so wrapped
    // text is not cut.
    return QSize(0, heightForWidth(width()));
}

void FinderContextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF text = textRect(width());
    const QColor dot =
        m_searching ? PelmColor::info().resolved(*this) : BrandColors::subtle().opacity(0.8).resolved(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    // Centred on the whole text block, so beside two lines the dot sits between them.
    painter.drawEllipse(QRectF(horizontalPadding, text.center().y() - dotSide / 2, dotSide, dotSide));
    painter.setFont(textFont());
    painter.setPen(BrandColors::subtle().resolved(*this));
    painter.drawText(text, textFlags, m_text);
}

} // namespace Pelmora
