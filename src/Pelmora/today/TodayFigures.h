#pragma once

#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"
#include "Pelmora/today/ProjectPulse.h"

#include <QList>
#include <QString>

namespace Pelmora {

class WorkspaceModel;

// Everything the Today page shows, worked out from the model and the clock at one moment: the
// page reads nothing else, so a publish and the minute's tick both come down to working these out
// again and handing them to the page's parts.
struct TodayFigures {
    // Up to this many rows per list.
    static constexpr qsizetype nextActionRows = 7;
    static constexpr qsizetype projectLines = 4;
    static constexpr qsizetype supportRows = 3;
    static constexpr qsizetype contextRows = 4;

    // "Tuesday · March 10", in the clock's locale.
    QString dateLine;
    PelmCore::WorkspaceScope scope = PelmCore::WorkspaceScope::mine;
    bool verified = false;
    // Whether the four tiles' counts are numbers: the projects and tasks sources are current.
    bool countsCurrent = false;
    bool supportShown = false;

    // The four tiles' guarded counts.
    QString activeProjects;
    QString openWork;
    QString blocked;
    QString overdue;

    // All loaded open work, trusted or not, and the first of it by priority.
    qsizetype openWorkLoaded = 0;
    QList<PelmCore::WorkRecord> nextActions;
    QString tasksEmptyMessage;

    qsizetype activeProjectCount = 0;
    int projectsNeedingAttention = 0;
    QList<ProjectPulse> projectPulses;
    QString projectsEmptyMessage;

    QList<PelmCore::WorkRecord> supportRequests;
    bool tasksCurrent = false;

    QList<PelmCore::WorkRecord> contextRecords;

    static TodayFigures of(const WorkspaceModel &model, const PageClock &clock);
    // The date line alone, for the minute's tick.
    static QString dateLineOf(const PageClock &clock);
};

} // namespace Pelmora
