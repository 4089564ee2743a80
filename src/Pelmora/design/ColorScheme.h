#pragma once

#include "Pelmora/model/ColorScheme.h"

class QPalette;
class QWidget;

namespace Pelmora {

// Qt 6.4 has no colour-scheme query: the appearance is read from the palette in force, dark when
// its window colour is dark (the appearance setting puts a light or dark palette in place).
ColorScheme colorScheme(const QPalette &palette);
ColorScheme colorScheme(const QWidget &widget);

} // namespace Pelmora
