#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/timeline/TimelineRules.h"

#include <optional>

namespace Pelmora {

// What one timeline card shows: the record, and for a project how far its linked work is.
struct TimelineCard {
    PelmCore::WorkRecord record;
    std::optional<LinkedProgress> progress;

    friend bool operator==(const TimelineCard &, const TimelineCard &) = default;
};

} // namespace Pelmora
