/*
 * Decides from the trimmed title alone whether a follow-up row counts.
 */
#include "PelmCore/meetings/ActionItemDraft.h"

#include "PelmCore/foundation/TextFolding.h"

namespace PelmCore {

bool ActionItemDraft::isBlank() const
{
    return TextFolding::trimmed(title).isEmpty();
}

} // namespace PelmCore
