/*
 * Makes a line out of a coloured surface by fixing its thickness at 1 and computing the ink colour
 * in a callback.
 */
#include "Pelmora/controls/HairlineRule.h"

#include "Pelmora/design/BrandColors.h"

namespace Pelmora {

HairlineRule::HairlineRule(qreal opacity, Qt::Orientation orientation, QWidget *parent)
    : PelmSurface([opacity] { return BrandColors::ink().opacity(opacity); }, parent)
{
    if (orientation == Qt::Vertical)
        setFixedWidth(1);
    else
        setFixedHeight(1);
}

} // namespace Pelmora
