#include "Pelmora/today/ProjectPulse.h"

#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkFocus.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

QString ProjectPulse::countText() const
{
    if (total == 0)
        return u"—"_s;
    return QString::number(finished) + u'/' + QString::number(total);
}

QList<ProjectPulse> ProjectPulse::of(const QList<WorkRecord> &projects, const QList<WorkRecord> &tasks,
                                     const QDateTime &now, const QTimeZone &zone)
{
    // One pass over the work items, whatever the number of projects.
    struct Figures {
        int total = 0;
        int finished = 0;
        int flagged = 0;
    };
    QHash<QString, Figures> byProject;
    const WorkFocus attention(WorkFocus::attention);
    for (const WorkRecord &task : tasks) {
        if (task.projectIDs.isEmpty())
            continue;
        const bool finished = Planning::isFinished(task);
        const bool flagged = !finished && attention.matches(task, now, zone);
        const QSet<QString> linked(task.projectIDs.cbegin(), task.projectIDs.cend());
        for (const QString &projectID : linked) {
            Figures &figures = byProject[projectID];
            ++figures.total;
            figures.finished += finished ? 1 : 0;
            figures.flagged += flagged ? 1 : 0;
        }
    }
    QList<ProjectPulse> pulses;
    pulses.reserve(projects.size());
    for (const WorkRecord &project : projects) {
        const Figures figures = byProject.value(project.id);
        pulses.append({project, figures.total, figures.finished, figures.flagged});
    }
    return pulses;
}

} // namespace Pelmora
