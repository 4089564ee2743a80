#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

namespace Pelmora {

// How one active project is doing, from the work items linked to it: how many there are, how many
// are finished and how many need attention now.
struct ProjectPulse {
    PelmCore::WorkRecord project;
    int total = 0;
    int finished = 0;
    int flagged = 0;

    // Finished over total; 0 without linked work.
    double progress() const { return total > 0 ? double(finished) / total : 0.0; }
    // "3/5", or "—" without linked work.
    QString countText() const;

    // The pulse of each project, in their order. A work item is linked to a project when its
    // project ids hold the project's id exactly; one linked to two projects counts for both.
    static QList<ProjectPulse> of(const QList<const PelmCore::WorkRecord *> &projects,
                                  const QList<const PelmCore::WorkRecord *> &tasks, const QDateTime &now,
                                  const QTimeZone &zone);

    friend bool operator==(const ProjectPulse &, const ProjectPulse &) = default;
};

} // namespace Pelmora
