/*
 * Sets up a frameless QSpinBox at the pickers' height and hands its whole painting to the shared
 * spin field look.
 */
#include "Pelmora/controls/PelmNumberField.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/controls/SpinFieldLook.h"
#include "Pelmora/design/PelmFont.h"

#include <QLineEdit>

namespace Pelmora {

PelmNumberField::PelmNumberField(QWidget *parent)
    : QSpinBox(parent)
{
    setFrame(false);
    setFont(PelmFont::sans(12, QFont::Normal));
    setFixedHeight(PickerLook::height);
    // Insets the number from the left edge, as PelmDateField does.
    lineEdit()->setTextMargins(6, 0, 0, 0);
}

void PelmNumberField::paintEvent(QPaintEvent *)
{
    SpinFieldLook::paint(*this, SpinFieldLook::End::stepper);
}

} // namespace Pelmora
