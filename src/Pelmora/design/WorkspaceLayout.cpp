/*
 * Hands out one shared accent pair, built on first call and then reused.
 */
#include "Pelmora/design/WorkspaceLayout.h"

#include "Pelmora/design/BrandColors.h"

namespace Pelmora {

const AppearanceColor &WorkspaceLayout::accent()
{
    static const AppearanceColor accent = BrandColors::ink();
    return accent;
}

} // namespace Pelmora
