#include "ActionItemDraft.h"

#include "TextFolding.h"

namespace PelmCore {

bool ActionItemDraft::isBlank() const
{
    return TextFolding::trimmed(title).isEmpty();
}

} // namespace PelmCore
