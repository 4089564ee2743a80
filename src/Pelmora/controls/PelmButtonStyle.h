#pragma once

namespace Pelmora {

// The three looks of the application's buttons.
enum class PelmButtonStyle {
    // The main action of a sheet, form or card: label on an ink fill.
    primary,
    // The actions beside it: label on a raised fill with a faint outline.
    quiet,
    // An action inside text: underlined label, no fill or frame.
    link,
};

} // namespace Pelmora
