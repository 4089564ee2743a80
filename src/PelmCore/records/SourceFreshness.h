#pragma once

#include "PelmCore/records/CollectionSnapshot.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace PelmCore::SourceFreshness {

// The longest age at which a snapshot still counts as current.
inline constexpr std::chrono::seconds maximumAge{900};
// How far a snapshot's update time may lie after `now` (clocks of two machines disagree).
inline constexpr std::chrono::seconds allowedClockSkew{60};

// Whether the snapshot may be shown as the current state of its source: present, complete, not
// stale, without error (an empty text counts as one), read at a known time between
// `allowedClockSkew` after `now` and `maximumAge` before it, both bounds included. A synthetic
// snapshot has no source to fall behind: its age does not count.
bool isCurrent(const std::optional<CollectionSnapshot> &snapshot, const QDateTime &now);

} // namespace PelmCore::SourceFreshness
