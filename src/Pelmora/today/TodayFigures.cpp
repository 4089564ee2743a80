/*
 * Works out the Today page's figures from the model and one reading of the clock. A single pass
 * over the scope's records sorts them into lists of pointers and counts, which then become guarded
 * texts, the first few rows by priority and the project pulses. The pointers refer into a local
 * list, so whatever outlives the call has to be held by value in the returned struct.
 */
#include "Pelmora/today/TodayFigures.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/SourceFreshness.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/DateTexts.h"
#include "Pelmora/pages/PageTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

QString TodayFigures::dateLineOf(const PageClock &clock)
{
    // The day is the one in the clock's zone: 23:30 UTC on March 10 is already March 11 at UTC+2.
    const QDate today = clock.now().toTimeZone(clock.zone).date();
    return DateTexts::dayHeading(today, clock.locale);
}

TodayFigures TodayFigures::of(const WorkspaceModel &model, const PageClock &clock)
{
    // Read once, so that counts, order and freshness are all judged at the same moment.
    const QDateTime now = clock.now();
    const WorkspaceLists &lists = model.lists();
    TodayFigures figures;
    figures.dateLine = dateLineOf(clock);
    figures.scope = model.scope();
    figures.verified = model.verifiedIdentity().has_value();
    figures.supportShown = Brand::current().features.support;

    // The model's record sets (work items and projects of the scope, the open ones, blocked,
    // overdue and open support requests) taken in one pass over the scope's records, which are
    // pointed at rather than copied: the page shows only a few of thousands.
    const QList<WorkRecord> scoped = lists.personalWorkspace().records(model.scope());
    const DueFilter::Days days = DueFilter::Days::at(now, clock.zone);
    const DueFilter overdueFilter(DueFilter::overdue);
    QList<const WorkRecord *> workspaceTasks;
    QList<const WorkRecord *> activeTasks;
    QList<const WorkRecord *> openSupport;
    QList<const WorkRecord *> activeProjects;
    qsizetype blocked = 0;
    qsizetype overdue = 0;
    // The list is const, so iterating never detaches it and the addresses taken here stay good
    // until the function returns.
    for (const WorkRecord &record : scoped) {
        const bool finished = Planning::isFinished(record);
        if (record.collection == PelmCollection::projects && !finished)
            activeProjects.append(&record);
        if (record.collection != PelmCollection::tasks)
            continue;
        // Finished tasks are kept here too, because the project pulses set finished work against
        // the total.
        workspaceTasks.append(&record);
        if (finished)
            continue;
        activeTasks.append(&record);
        // Blocked and overdue are counted independently: an open task that is both adds one to
        // each, and one to the open work.
        blocked += record.status == u"Blocked"_s ? 1 : 0;
        overdue += overdueFilter.matches(record, days) ? 1 : 0;
        if (WorkSupport::isSupport(record))
            openSupport.append(&record);
    }
    figures.activeProjects =
        PageTexts::knownCount(model, PelmCollection::projects, activeProjects.size(), now);
    figures.openWork = PageTexts::knownCount(model, PelmCollection::tasks, activeTasks.size(), now);
    figures.blocked = PageTexts::knownCount(model, PelmCollection::tasks, blocked, now);
    figures.overdue = PageTexts::knownCount(model, PelmCollection::tasks, overdue, now);

    figures.openWorkLoaded = activeTasks.size();
    figures.nextActions = WorkspaceInsights::firstPrioritized(activeTasks, nextActionRows, now, clock.zone);
    figures.tasksEmptyMessage = PageTexts::emptyMessage(model, PelmCollection::tasks, now);

    const QList<ProjectPulse> pulses = ProjectPulse::of(activeProjects, workspaceTasks, now, clock.zone);
    figures.activeProjectCount = activeProjects.size();
    // Summed over every pulse before the cut to projectLines, so a project beyond the fourth line
    // still counts.
    for (const ProjectPulse &pulse : pulses)
        figures.projectsNeedingAttention += pulse.flagged;
    figures.projectPulses = pulses.mid(0, projectLines);
    figures.projectsEmptyMessage = PageTexts::emptyMessage(model, PelmCollection::projects, now);

    if (figures.supportShown)
        figures.supportRequests =
            WorkspaceInsights::firstPrioritized(openSupport, supportRows, now, clock.zone);
    // Kept apart from countsCurrent: with tasks current but projects stale, this is true and
    // countsCurrent is false.
    figures.tasksCurrent =
        SourceFreshness::isCurrent(ModelValues::snapshotOf(model.snapshots(), PelmCollection::tasks), now);
    figures.countsCurrent =
        figures.verified && figures.tasksCurrent &&
        SourceFreshness::isCurrent(ModelValues::snapshotOf(model.snapshots(), PelmCollection::projects), now);

    figures.contextRecords = lists.contextRecords().mid(0, contextRows);
    return figures;
}

} // namespace Pelmora
