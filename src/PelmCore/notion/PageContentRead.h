#pragma once

#include "PelmCore/notion/IdentityCheck.h"
#include "PelmCore/records/NotionPageContent.h"

namespace PelmCore {

// One page's content with the identity check that ended its read, which the next read may let
// stand for its first check.
struct PageContentRead {
    NotionPageContent content;
    IdentityCheck lastCheck;
};

} // namespace PelmCore
