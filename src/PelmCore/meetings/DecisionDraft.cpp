/*
 * Counts a decision row as blank when title and rationale are both empty once trimmed.
 */
#include "PelmCore/meetings/DecisionDraft.h"

#include "PelmCore/foundation/TextFolding.h"

namespace PelmCore {

bool DecisionDraft::isBlank() const
{
    return TextFolding::trimmed(title).isEmpty() && TextFolding::trimmed(rationale).isEmpty();
}

} // namespace PelmCore
