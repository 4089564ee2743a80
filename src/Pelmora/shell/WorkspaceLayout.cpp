/*
 * Supplies the workspace's accent colour, which is the brand's ink.
 */
#include "WorkspaceLayout.h"

#include "BrandColors.h"

namespace Pelmora {

const AppearanceColor &WorkspaceLayout::accent()
{
    static const AppearanceColor accent = BrandColors::ink();
    return accent;
}

} // namespace Pelmora
