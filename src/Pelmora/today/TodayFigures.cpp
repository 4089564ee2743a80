#include "Pelmora/today/TodayFigures.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/PageTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

QString TodayFigures::dateLineOf(const PageClock &clock)
{
    const QDate today = clock.now().toTimeZone(clock.zone).date();
    return clock.locale.toString(today, u"dddd"_s) + u" · "_s + clock.locale.toString(today, u"MMMM d"_s);
}

TodayFigures TodayFigures::of(const WorkspaceModel &model, const PageClock &clock)
{
    const QDateTime now = clock.now();
    const WorkspaceLists &lists = model.lists();
    TodayFigures figures;
    figures.dateLine = dateLineOf(clock);
    figures.scope = model.scope();
    figures.verified = model.verifiedIdentity().has_value();
    figures.supportShown = Brand::current().features.support;

    const QList<WorkRecord> activeTasks = lists.activeTasks();
    const QList<WorkRecord> activeProjects = lists.activeProjects();
    qsizetype blocked = 0;
    qsizetype overdue = 0;
    for (const WorkRecord &task : activeTasks) {
        blocked += task.status == u"Blocked"_s ? 1 : 0;
        overdue += Planning::isOverdue(task, now, clock.zone) ? 1 : 0;
    }
    figures.activeProjects =
        PageTexts::knownCount(model, PelmCollection::projects, activeProjects.size(), now);
    figures.openWork = PageTexts::knownCount(model, PelmCollection::tasks, activeTasks.size(), now);
    figures.blocked = PageTexts::knownCount(model, PelmCollection::tasks, blocked, now);
    figures.overdue = PageTexts::knownCount(model, PelmCollection::tasks, overdue, now);

    figures.openWorkLoaded = activeTasks.size();
    figures.nextActions = WorkspaceInsights::prioritized(activeTasks, now, clock.zone).mid(0, nextActionRows);
    figures.tasksEmptyMessage = PageTexts::emptyMessage(model, PelmCollection::tasks, now);

    const QList<ProjectPulse> pulses =
        ProjectPulse::of(activeProjects, lists.workspaceTasks(), now, clock.zone);
    figures.activeProjectCount = activeProjects.size();
    for (const ProjectPulse &pulse : pulses)
        figures.projectsNeedingAttention += pulse.flagged;
    figures.projectPulses = pulses.mid(0, projectLines);
    figures.projectsEmptyMessage = PageTexts::emptyMessage(model, PelmCollection::projects, now);

    if (figures.supportShown)
        figures.supportRequests =
            WorkspaceInsights::prioritized(lists.openSupport(), now, clock.zone).mid(0, supportRows);
    figures.tasksCurrent =
        SourceFreshness::isCurrent(ModelValues::snapshotOf(model.snapshots(), PelmCollection::tasks), now);

    figures.contextRecords = lists.contextRecords().mid(0, contextRows);
    return figures;
}

} // namespace Pelmora
