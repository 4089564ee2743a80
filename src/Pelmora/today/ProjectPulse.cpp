/*
 * Counts the linked, finished and flagged work items of each given project. The work items are
 * walked once to gather figures by project id, then the projects are walked and their figures
 * looked up, so the cost follows the sum of both lists rather than their product. Each pulse holds
 * its own copy of the project record and does not depend on the lists afterwards.
 */
#include "Pelmora/today/ProjectPulse.h"

#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkAttention.h"

#include <QHash>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

QString ProjectPulse::countText() const
{
    if (total == 0)
        return u"—"_s;
    return QString::number(finished) + u'/' + QString::number(total);
}

QList<ProjectPulse> ProjectPulse::of(const QList<const WorkRecord *> &projects,
                                     const QList<const WorkRecord *> &tasks, const QDateTime &now,
                                     const QTimeZone &zone)
{
    // One pass over the work items, whatever the number of projects.
    struct Figures {
        int total = 0;
        int finished = 0;
        int flagged = 0;
    };
    QHash<QString, Figures> byProject;
    // Worked out once, so that every item is judged against the same moment.
    const DueFilter::Days days = DueFilter::Days::at(now, zone);
    for (const WorkRecord *task : tasks) {
        if (task->projectIDs.isEmpty())
            continue;
        const bool finished = Planning::isFinished(*task);
        // Needs attention: unfinished with at least one reason.
        const bool flagged = !finished && WorkAttention::any(*task, days);
        // An id counts only at its first position: in A, B, A the third entry is found at 0, not
        // 2, and is skipped.
        for (qsizetype at = 0; at < task->projectIDs.size(); ++at) {
            const QString &projectID = task->projectIDs.at(at);
            // A project listed twice is one link.
            if (task->projectIDs.indexOf(projectID) != at)
                continue;
            Figures &figures = byProject[projectID];
            ++figures.total;
            figures.finished += finished ? 1 : 0;
            figures.flagged += flagged ? 1 : 0;
        }
    }
    QList<ProjectPulse> pulses;
    pulses.reserve(projects.size());
    for (const WorkRecord *project : projects) {
        // value() gives zeros for a project without linked work and adds no entry.
        const Figures figures = byProject.value(project->id);
        pulses.append({*project, figures.total, figures.finished, figures.flagged});
    }
    return pulses;
}

} // namespace Pelmora
