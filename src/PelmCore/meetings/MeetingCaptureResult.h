#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace PelmCore {

// What a meeting save wrote and confirmed, and why it stopped when it stopped early.
struct MeetingCaptureResult {
    std::optional<WorkRecord> meeting;
    QList<WorkRecord> decisions;
    QList<WorkRecord> actions;
    // Absent when every record was confirmed.
    std::optional<QString> failure;

    // The meeting (when written), then the decisions, then the follow-ups.
    QList<WorkRecord> saved() const;
    // The meeting was written and nothing failed after it.
    bool isComplete() const;
};

} // namespace PelmCore
