#pragma once

#include "Pelmora/design/AppearanceColor.h"

namespace Pelmora {

class WorkspaceLayout final {
public:
    WorkspaceLayout() = delete;

    // The one tint of the window, the finder and the sheets: the ink pair of the brand in force
    // at first use (not the theme's accent field), kept for the life of the process.
    static const AppearanceColor &accent();
};

} // namespace Pelmora
