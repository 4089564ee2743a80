/*
 * Decides whether a widget shows its focus ring and draws it, leaving the painter's state as it
 * was.
 */
#include "Pelmora/design/FocusRing.h"

#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmColor.h"

#include <QPainter>
#include <QWidget>

namespace Pelmora {

bool FocusRing::shows(const QWidget &widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void FocusRing::paint(QPainter &painter, const QWidget &widget, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PelmColor::info().resolved(widget), 2));
    // The 2-pixel pen is centred on the path, so an inset of 1 keeps its full width inside the
    // widget.
    painter.drawPath(ContinuousRoundedRect::path(QRectF(widget.rect()).adjusted(1, 1, -1, -1), radius));
    painter.restore();
}

} // namespace Pelmora
