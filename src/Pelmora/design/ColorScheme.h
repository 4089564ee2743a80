#pragma once

class QPalette;
class QWidget;

namespace Pelmora {

// The appearance a colour is drawn in.
enum class ColorScheme { light, dark };

// Qt 6.4 has no colour-scheme query: the appearance is read from the palette in force, dark when
// its window colour is dark (the appearance setting puts a light or dark palette in place).
ColorScheme colorScheme(const QPalette &palette);
ColorScheme colorScheme(const QWidget &widget);

} // namespace Pelmora
