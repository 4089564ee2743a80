#pragma once

#include "Pelmora/design/AppearanceColor.h"

namespace Pelmora {

// The pairs of the brand theme in force, light member first: each call reads the current brand,
// so a brand change shows at the next paint.
class BrandColors final {
public:
    BrandColors() = delete;

    // (ink, offWhite): primary text and marks, rules, outlines, the primary button's fill.
    static AppearanceColor ink();
    // (offWhite, ink): grounds, and text on an ink fill.
    static AppearanceColor ground();
    // (raisedLight, raisedDark): cards, fields, quiet buttons at rest.
    static AppearanceColor raised();
    // (sunkenLight, sunkenDark): the sidebar, banners, the segmented control's track.
    static AppearanceColor sunken();
    // (insetLight, insetDark): pressed quiet buttons, avatar discs.
    static AppearanceColor inset();
    // (mutedLight, mutedDark): secondary text.
    static AppearanceColor muted();
    // (subtleLight, subtleDark): hints and idle marks.
    static AppearanceColor subtle();
    // A control's mark at rest: the track of a switch that is off, the outline of an empty check
    // box. The subtle pair, the faintest one that still stands 3:1 from every ground and card.
    static AppearanceColor controlMark();
    // The theme's accent, the same in both appearances.
    static AppearanceColor accent();
};

} // namespace Pelmora
