/*
 * Draws a symbol and a label without insets or background, and leaves pressing to QAbstractButton.
 * sizeHint and paintEvent use the same font, symbol side and spacing, and must go on doing so: the
 * size is fixed to the hint and the label is drawn without eliding, so a difference between the
 * two would cut the text.
 */
#include "Pelmora/sidebar/SidebarSettingsButton.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/model/WorkspaceArea.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal settingsSpacing = 8;
constexpr qreal settingsSymbolPointSize = 11;

QFont settingsLabelFont()
{
    return PelmFont::sans(11.5, QFont::Normal);
}

} // namespace

SidebarSettingsButton::SidebarSettingsButton(QWidget *parent)
    : QAbstractButton(parent)
{
    const WorkspaceArea settings = WorkspaceArea::settings;
    setText(settings.rawValue());
    // Name and label come from the area itself, in the same "nav-" form as the rows of the list.
    setObjectName(u"nav-"_s + settings.id());
    setAccessibleName(text());
    setFocusPolicy(Qt::TabFocus);
    // Fixed both ways, so the footer's stretch takes the spare width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A symbol 14 wide and a label 45.4 wide give 14 + 8 + 45.4, rounded up to 68.
QSize SidebarSettingsButton::sizeHint() const
{
    const QFontMetricsF metrics(settingsLabelFont());
    const qreal symbolSide = PelmIcons::side(settingsSymbolPointSize);
    return QSize(int(std::ceil(symbolSide + settingsSpacing + metrics.horizontalAdvance(text()))),
                 int(std::ceil(std::max(symbolSide, metrics.ascent() + metrics.descent()))));
}

void SidebarSettingsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims symbol and label alike while the button is pressed.
    painter.setOpacity(isDown() ? 0.7 : 1.0);
    const QColor content = BrandColors::muted().resolved(*this);
    const qreal symbolSide = PelmIcons::side(settingsSymbolPointSize);
    PelmIcons::paint(painter, QRectF(0, (height() - symbolSide) / 2, symbolSide, symbolSide), u"gearshape"_s,
                     content, QFont::Medium);
    const QFont font = settingsLabelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(content);
    painter.drawText(QPointF(symbolSide + settingsSpacing, PelmFont::baselineIn(height(), metrics)), text());
    if (FocusRing::shows(*this)) {
        // The ring is painted last and at full strength, pressed or not.
        painter.setOpacity(1);
        FocusRing::paint(painter, *this, 4);
    }
}

} // namespace Pelmora
