#pragma once

#include "PelmCore/brand/BrandConfig.h"

#include <memory>

namespace PelmCore {

struct WorkspaceBinding;

// The one brand in force in the process. Written on the main thread, read from any thread: each
// read returns the whole value and each write swaps the whole value.
namespace Brand {

BrandConfig current();
// The same brand without a copy: the published value itself, which a later write replaces rather
// than changes. For readers that ask often and read a member or two (painting asks per colour).
std::shared_ptr<const BrandConfig> shared();
void use(const BrandConfig &brand);
// Lays this Mac's workspace binding over the current brand: its collections replace or join the
// brand's, its workspace pages replace the brand's as a whole. A binding of another schema
// version changes nothing.
void apply(const WorkspaceBinding &binding);

} // namespace Brand

} // namespace PelmCore
