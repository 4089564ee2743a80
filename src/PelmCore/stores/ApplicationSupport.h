#pragma once

#include <QString>

namespace PelmCore::ApplicationSupport {

// The folder every store keeps its files in: the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share) followed by the running bundle's identifier, or the current brand's when the
// bundle has none. Computed afresh at each call; not created here.
QString folder();

} // namespace PelmCore::ApplicationSupport
