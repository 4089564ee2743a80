#pragma once

class QAbstractSpinBox;

namespace Pelmora::SpinFieldLook {

// What a spin field's button end shows: a down chevron where a calendar opens, or an up-and-down
// one where the arrows step the value.
enum class End { calendar, stepper };

// A date or number field as the forms draw it: on the raised pair in a rounded outline that
// darkens while it has the keyboard, the brand's chevron in place of the platform's buttons
// (which still take the clicks), dimmed while disabled. The text is the field's own.
void paint(QAbstractSpinBox &field, End end);

} // namespace Pelmora::SpinFieldLook
