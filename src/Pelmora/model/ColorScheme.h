#pragma once

namespace Pelmora {

// The appearance a colour is drawn in.
enum class ColorScheme { light, dark };

} // namespace Pelmora
