/*
 * Classifies a palette as light or dark by its window colour alone; the widget overload passes its
 * own palette.
 */
#include "Pelmora/design/ColorScheme.h"

#include <QPalette>
#include <QWidget>

namespace Pelmora {

ColorScheme colorScheme(const QPalette &palette)
{
    // Window #16181D has lightness (22 + 29) / 2 / 255, about 0.1, hence dark; exactly 0.5 counts
    // as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme colorScheme(const QWidget &widget)
{
    return colorScheme(widget.palette());
}

} // namespace Pelmora
