#pragma once

#include "BrandConfig.h"

namespace PelmCore {

// The one brand in force in the process. Written on the main thread, read from any thread: each
// read returns the whole value and each write swaps the whole value.
namespace Brand {

BrandConfig current();
void use(const BrandConfig &brand);

} // namespace Brand

} // namespace PelmCore
