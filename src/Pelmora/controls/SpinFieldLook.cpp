#include "Pelmora/controls/SpinFieldLook.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"

#include <QAbstractSpinBox>
#include <QPainter>
#include <QPainterPath>

namespace Pelmora::SpinFieldLook {

void paint(QAbstractSpinBox &field, End end)
{
    // The text is drawn by the field's own line edit, from the palette, over the ground below.
    QPalette colors = field.palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(field));
    if (colors != field.palette())
        field.setPalette(colors);

    QPainter painter(&field);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!field.isEnabled())
        painter.setOpacity(0.55);
    ContinuousRoundedRect::paintOutlined(
        painter, QRectF(field.rect()), 7, BrandColors::raised().resolved(field),
        BrandColors::ink().opacity(field.hasFocus() ? 0.6 : 0.22).resolved(field));

    // In the middle of the buttons' room: a calendar's is wider than the steppers'.
    const qreal y = field.height() / 2.0;
    if (end == End::stepper) {
        PickerLook::paintChevron(painter, field, QPointF(field.width() - 11, y));
        return;
    }
    const qreal x = field.width() - 16;
    QPainterPath chevron;
    chevron.moveTo(x - 3.5, y - 1.5);
    chevron.lineTo(x, y + 2);
    chevron.lineTo(x + 3.5, y - 1.5);
    painter.setPen(
        QPen(BrandColors::muted().resolved(field), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

} // namespace Pelmora::SpinFieldLook
