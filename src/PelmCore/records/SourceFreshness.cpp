#include "PelmCore/records/SourceFreshness.h"

namespace PelmCore::SourceFreshness {

bool isCurrent(const std::optional<CollectionSnapshot> &snapshot, const QDateTime &now)
{
    if (!snapshot || !snapshot->complete || snapshot->stale || snapshot->error || !snapshot->updatedAt)
        return false;
    if (snapshot->synthetic)
        return true;
    // A date that is not a moment would otherwise read as zero seconds old.
    if (!snapshot->updatedAt->isValid())
        return false;
    const std::chrono::milliseconds age{snapshot->updatedAt->msecsTo(now)};
    return age >= -allowedClockSkew && age <= maximumAge;
}

} // namespace PelmCore::SourceFreshness
