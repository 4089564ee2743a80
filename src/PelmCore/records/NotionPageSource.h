#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/PelmCollection.h"

#include <variant>

namespace PelmCore {

// Where a page that is to be read must live: a row of a collection's data source, or one of the
// shared workspace pages. The page reader checks the page's parent against it.
using NotionPageSource = std::variant<PelmCollection, PelmWorkspacePage>;

} // namespace PelmCore
