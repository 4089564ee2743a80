#pragma once

#include "Pelmora/design/AppearanceColor.h"

namespace Pelmora {

// The four fixed status tones; not taken from the brand.
class PelmColor final {
public:
    PelmColor() = delete;

    // Finished or active work.
    static const AppearanceColor &ok();
    // Waiting, paused or proposed work.
    static const AppearanceColor &warn();
    // Blocked or at-risk work.
    static const AppearanceColor &danger();
    // Work in progress.
    static const AppearanceColor &info();
};

} // namespace Pelmora
