/*
 * Draws a button with a magnifier, a label and, at the right edge, the text of the finder's
 * shortcut, leaving click handling to QAbstractButton. The size hint and the painting use the same
 * fonts, insets and gaps. Painting places the shortcut from the right first and gives the label
 * the room left between it and the symbol.
 */
#include "Pelmora/sidebar/SidebarFindButton.h"

#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal buttonHeight = 32;
constexpr qreal cornerRadius = 7;
constexpr qreal inset = 10;
constexpr qreal spacing = 8;
constexpr qreal findSymbolPointSize = 11;

QFont labelFont()
{
    return PelmFont::sans(11.5, QFont::Normal);
}

QFont hintFont()
{
    return PelmFont::mono(9, QFont::Medium);
}

} // namespace

SidebarFindButton::SidebarFindButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setText(u"Find anything"_s);
    setObjectName(u"open-workspace-finder"_s);
    setAccessibleName(text());
    setToolTip(WorkspaceShortcuts::help(u"Find work or jump to a workspace"_s, WorkspaceShortcuts::find()));
    setFocusPolicy(Qt::TabFocus);
    // A layout may stretch the button or squeeze it below its size hint, down to minimumSizeHint;
    // the height stays fixed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SidebarFindButton::hint() const
{
    return WorkspaceShortcuts::text(WorkspaceShortcuts::find());
}

QSize SidebarFindButton::sizeHint() const
{
    // Adds up the parts from left to right. With a symbol of 14, a label of 70 and a shortcut of
    // 20 pixels, that is 10 + 14 + 8 + 70 + 8 + 20 + 10 = 140.
    const qreal width = 2 * inset + PelmIcons::side(findSymbolPointSize) + spacing +
                        QFontMetricsF(labelFont()).horizontalAdvance(text()) + spacing +
                        QFontMetricsF(hintFont()).horizontalAdvance(hint());
    return QSize(int(std::ceil(width)), int(buttonHeight));
}

QSize SidebarFindButton::minimumSizeHint() const
{
    // Counts only the symbol and its insets, so a long label does not keep the sidebar from being
    // narrow.
    return QSize(int(2 * inset + PelmIcons::side(findSymbolPointSize)), int(buttonHeight));
}

void SidebarFindButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plain button style dims the whole label, shape included, when it cannot be used.
    painter.setOpacity(!isEnabled() ? 0.45 : isDown() ? 0.7 : 1.0);
    const QRectF bounds = rect();
    ContinuousRoundedRect::paintOutlined(painter, bounds, cornerRadius, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(0.12).resolved(*this));

    const QColor content = BrandColors::muted().resolved(*this);
    const qreal symbolSide = PelmIcons::side(findSymbolPointSize);
    PelmIcons::paint(painter, QRectF(inset, (bounds.height() - symbolSide) / 2, symbolSide, symbolSide),
                     u"magnifyingglass"_s, content, QFont::Medium);

    const QFont smallFont = hintFont();
    const QFontMetricsF hintMetrics(smallFont);
    const QString shortcut = hint();
    // Right-aligned: the shortcut ends one inset before the edge, and where it starts limits the
    // label.
    const qreal hintX = bounds.width() - inset - hintMetrics.horizontalAdvance(shortcut);
    painter.setFont(smallFont);
    painter.setPen(BrandColors::subtle().resolved(*this));
    painter.drawText(QPointF(hintX, PelmFont::baselineIn(bounds.height(), hintMetrics)), shortcut);

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal x = inset + symbolSide + spacing;
    painter.setFont(font);
    painter.setPen(content);
    // At the 140 pixels of the size hint example, the shortcut starts at 110 and the label at 32,
    // leaving 110 - 8 - 32 = 70, just enough for the full text. A narrower button elides the
    // label, and the lower bound of zero keeps the width from going negative.
    painter.drawText(QPointF(x, PelmFont::baselineIn(bounds.height(), metrics)),
                     metrics.elidedText(text(), Qt::ElideRight, std::max<qreal>(0, hintX - spacing - x)));

    // Drawn last and at full opacity, so neither the shape nor the pressed state weakens the ring.
    if (FocusRing::shows(*this)) {
        painter.setOpacity(1);
        FocusRing::paint(painter, *this, cornerRadius);
    }
}

} // namespace Pelmora
