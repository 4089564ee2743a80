#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace PelmCore {

// The brief shown before a meeting, worked out from the loaded tasks, meetings and decisions.
struct MeetingPrep {
    // The latest relevant, unarchived meeting dated on or before today.
    std::optional<WorkRecord> lastMeeting;
    // Unfinished tasks that came out of relevant meetings or belong to the chosen projects or
    // clients, in priority order.
    QList<WorkRecord> openFollowUps;
    // Relevant decisions awaiting review, by review date, undated last.
    QList<WorkRecord> decisionsToReview;

    bool isEmpty() const { return !lastMeeting && openFollowUps.isEmpty() && decisionsToReview.isEmpty(); }

    // With no project and no client ids the brief covers the whole workspace. Ids compare as the
    // records hold them.
    static MeetingPrep prepare(const QStringList &projectIDs, const QStringList &clientIDs,
                               const QList<WorkRecord> &tasks, const QList<WorkRecord> &meetings,
                               const QList<WorkRecord> &decisions, const QDateTime &now,
                               const QTimeZone &zone);

    friend bool operator==(const MeetingPrep &, const MeetingPrep &) = default;
};

} // namespace PelmCore
