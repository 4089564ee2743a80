#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QPalette>

namespace Pelmora {

// The window's palette for one appearance, from the brand's pairs: what stock widgets inside the
// window (text fields, menus, tool tips) draw with, and what every brand colour resolves against.
class AppearancePalette final {
public:
    AppearancePalette() = delete;

    static QPalette palette(ColorScheme scheme);
};

} // namespace Pelmora
