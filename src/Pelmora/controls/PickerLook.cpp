/*
 * Draws a combo box by hand: an outlined rounded box, the current text, a double chevron and, when
 * due, the focus ring. The colours are first written to the picker's palette, so parts that Qt
 * draws from the palette match the painted ones. Everything is resolved against the picker at
 * paint time, and the functions keep no state between calls.
 */
#include "Pelmora/controls/PickerLook.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>

namespace Pelmora::PickerLook {

namespace {

constexpr qreal cornerRadius = 7;
constexpr int sideInset = 10;
constexpr int chevronRoom = 18;
// Ties the widths used here to the shared total, 2 * 10 + 18 = 38: changing one without the other
// stops the build.
static_assert(2 * sideInset + chevronRoom == chrome);

} // namespace

void paint(QComboBox &picker)
{
    applyColors(picker);
    QPainter painter(&picker);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picker.isEnabled())
        painter.setOpacity(0.55);
    ContinuousRoundedRect::paintOutlined(painter, QRectF(picker.rect()), cornerRadius,
                                         BrandColors::raised().resolved(picker),
                                         BrandColors::ink().opacity(0.22).resolved(picker));

    // The item's data decides, not its text: an item whose data is missing or an empty string is
    // shown in the muted colour, like a placeholder.
    const bool chosen = !picker.currentData().toString().isEmpty();
    painter.setPen(chosen ? BrandColors::ink().resolved(picker) : BrandColors::muted().resolved(picker));
    painter.setFont(picker.font());
    // In a picker 120 wide the text runs from 10 to 120 - 28 = 92, and longer text is elided
    // there.
    const QRect textBox = picker.rect().adjusted(sideInset, 0, -(sideInset + chevronRoom), 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     picker.fontMetrics().elidedText(picker.currentText(), Qt::ElideRight, textBox.width()));

    // The centre lies at 120 - 10 - 6 = 104 in the same picker, so the chevron spans 101 to 107
    // and stays clear of the text.
    paintChevron(painter, picker, QPointF(picker.width() - sideInset - 6, picker.height() / 2.0));

    if (FocusRing::shows(picker))
        FocusRing::paint(painter, picker, cornerRadius);
}

void paintChevron(QPainter &painter, const QWidget &widget, const QPointF &centre)
{
    const qreal x = centre.x();
    const qreal y = centre.y();
    // One path holds two separate strokes, an upward point above the centre and a downward one
    // below, with a gap of 3 between their open ends.
    QPainterPath chevron;
    chevron.moveTo(x - 3, y - 1.5);
    chevron.lineTo(x, y - 4.5);
    chevron.lineTo(x + 3, y - 1.5);
    chevron.moveTo(x - 3, y + 1.5);
    chevron.lineTo(x, y + 4.5);
    chevron.lineTo(x + 3, y + 1.5);
    painter.setPen(
        QPen(BrandColors::muted().resolved(widget), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

void applyColors(QComboBox &picker)
{
    QPalette colors = picker.palette();
    colors.setColor(QPalette::Base, BrandColors::raised().resolved(picker));
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(picker));
    colors.setColor(QPalette::Window, BrandColors::raised().resolved(picker));
    colors.setColor(QPalette::WindowText, BrandColors::ink().resolved(picker));
    colors.setColor(QPalette::ButtonText, BrandColors::ink().resolved(picker));
    // This runs on every paint, and setting a palette can itself cause a repaint. The comparison
    // lets it settle once the colours are in place.
    if (colors != picker.palette())
        picker.setPalette(colors);
}

} // namespace Pelmora::PickerLook
