/*
 * Draws a priority text behind a small symbol, both in one colour picked from the text. Setting a
 * priority stores it, updates the accessible name and asks for a new layout and a repaint. Sizing
 * and painting both start from the same visibility test and use the same font and symbol side, so
 * the room asked for matches what is drawn.
 */
#include "Pelmora/controls/PelmPriority.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal prioritySymbolPointSize = 7;
constexpr qreal prioritySpacing = 3;

QFont priorityFont()
{
    return PelmFont::mono(9, QFont::Medium);
}

} // namespace

PelmPriority::PelmPriority(const std::optional<QString> &priority, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPriority(priority);
}

void PelmPriority::setPriority(const std::optional<QString> &priority)
{
    m_priority = priority;
    setAccessibleName(isShown() ? *m_priority : QString());
    // The size hint depends on the text, so the layout has to ask for it again; a repaint alone
    // would leave the old width.
    updateGeometry();
    update();
}

bool PelmPriority::isShown() const
{
    // The optional is tested before it is read. The match is case-sensitive, and an empty string
    // still counts as shown.
    return m_priority && *m_priority != "Unspecified"_L1;
}

QSize PelmPriority::sizeHint() const
{
    if (!isShown())
        return QSize(0, 0);
    const QFontMetricsF metrics(priorityFont());
    const qreal side = PelmIcons::side(prioritySymbolPointSize);
    return QSize(int(std::ceil(side + prioritySpacing + metrics.horizontalAdvance(*m_priority))),
                 int(std::ceil(std::max(side, metrics.height()))));
}

void PelmPriority::paintEvent(QPaintEvent *)
{
    if (!isShown())
        return;
    const QString &priority = *m_priority;
    // Only the exact texts P0 and P1 get a warning tone; anything else, such as P2, falls through
    // to the subtle one.
    const QColor color = priority == "P0"_L1   ? PelmColor::danger().resolved(*this)
                         : priority == "P1"_L1 ? PelmColor::warn().resolved(*this)
                                               : BrandColors::subtle().resolved(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    const qreal side = PelmIcons::side(prioritySymbolPointSize);
    PelmIcons::paint(painter, QRectF(0, middle - side / 2, side, side),
                     priority == "P0"_L1 ? u"exclamationmark"_s : u"flag.fill"_s, color, QFont::Bold);

    const QFont font = priorityFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    // drawText takes the baseline, not the top. With a height of 12, ascent 9 and descent 3, it
    // lies at 6 - 6 + 9 = 9.
    painter.drawText(QPointF(side + prioritySpacing,
                             middle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent()),
                     priority);
}

} // namespace Pelmora
