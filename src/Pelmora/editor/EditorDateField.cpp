/*
 * Sets up a frameless date edit and paints a rounded box of its own beneath the text and controls
 * that Qt draws.
 */
#include "Pelmora/editor/EditorDateField.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/pages/DayFieldLook.h"

#include <QLineEdit>
#include <QPainter>

namespace Pelmora {

EditorDateField::EditorDateField(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    DayFieldLook::apply(*this);
    // Qt's frame is off because paintEvent() draws the outline.
    setFrame(false);
    setFont(PelmFont::sans(12, QFont::Normal));
    setFixedHeight(28);
    lineEdit()->setTextMargins(6, 0, 0, 0);
}

void EditorDateField::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget; two active at once are not allowed.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.55);
        ContinuousRoundedRect::paintOutlined(
            painter, QRectF(rect()), 7, BrandColors::raised().resolved(*this),
            BrandColors::ink().opacity(hasFocus() ? 0.6 : 0.22).resolved(*this));
    }
    QDateEdit::paintEvent(event);
}

} // namespace Pelmora
