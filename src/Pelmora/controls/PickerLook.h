#pragma once

class QComboBox;
class QPainter;
class QPointF;
class QWidget;

namespace Pelmora::PickerLook {

// The height every menu picker of a form keeps.
inline constexpr int height = 28;
// The width a picker takes beside its text: the insets and the chevron.
inline constexpr int chrome = 38;

// A menu picker as the forms draw it: a raised, outlined box with the current choice (muted while
// its value is empty), an up-and-down chevron and the focus ring; dimmed while disabled.
void paint(QComboBox &picker);

// The up-and-down chevron of a picker or stepper, centred at `centre`, in the muted pair of `widget`.
void paintChevron(QPainter &painter, const QWidget &widget, const QPointF &centre);

// The popup list draws from the palette: the brand pairs are put there before every paint.
void applyColors(QComboBox &picker);

} // namespace Pelmora::PickerLook
