/*
 * Reads the scoped records once and turns them into the texts, counts and lists the pulse page
 * shows. One pass gathers the unfinished tasks and counts the blocked and overdue ones; owners,
 * attention and the unassigned count are worked out from that gathered list. One reading of the
 * clock is used throughout, so the figures can't disagree about the moment they describe.
 */
#include "Pelmora/pulse/PulseFigures.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/OutsideLink.h"
#include "Pelmora/pages/PageTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

PulseFigures PulseFigures::of(const WorkspaceModel &model, const PageClock &clock)
{
    const QDateTime now = clock.now();
    // The model's open work items of the scope, taken in one pass and pointed at.
    const QList<WorkRecord> scoped = model.lists().personalWorkspace().records(model.scope());
    const DueFilter::Days days = DueFilter::Days::at(now, clock.zone);
    const DueFilter overdueFilter(DueFilter::overdue);
    // These point into scoped, which must stay alive and unchanged while they are used;
    // figures.attention holds records of its own.
    QList<const WorkRecord *> activeTasks;
    qsizetype blocked = 0;
    qsizetype overdue = 0;
    for (const WorkRecord &record : scoped) {
        if (record.collection != PelmCollection::tasks || Planning::isFinished(record))
            continue;
        activeTasks.append(&record);
        // A task can be both blocked and overdue and then counts in each figure.
        blocked += record.status == u"Blocked"_s ? 1 : 0;
        overdue += overdueFilter.matches(record, days) ? 1 : 0;
    }

    PulseFigures figures;
    figures.scopeLine = PulseRules::scopeLine(model.scope());
    figures.blocked = PageTexts::knownCount(model, PelmCollection::tasks, blocked, now);
    figures.overdue = PageTexts::knownCount(model, PelmCollection::tasks, overdue, now);
    figures.unassigned = PageTexts::knownCount(
        model, PelmCollection::tasks, PulseRules::unassignedCount(activeTasks, now, clock.zone), now);
    figures.owners = PulseRules::ownerCommitments(activeTasks);
    figures.tasksEmptyMessage = PageTexts::emptyMessage(model, PelmCollection::tasks, now);
    figures.attention = PulseRules::needsConversation(activeTasks, attentionRows, now, clock.zone);
    const bool tasksCurrent =
        SourceFreshness::isCurrent(ModelValues::snapshotOf(model.snapshots(), PelmCollection::tasks), now);
    // The all-clear is worded only for a current tasks snapshot; otherwise the card says the same
    // as the empty owner card.
    figures.attentionEmptyDetail =
        tasksCurrent
            ? u"No blocker, overdue date, missing owner, or missing support next action in this snapshot."_s
            : figures.tasksEmptyMessage;
    const BrandConfig &brand = Brand::current();
    // Without the finance feature the link stays empty, which hides the page's button.
    if (brand.features.finance)
        figures.financeLink = OutsideLink::parsed(brand.links.financeURL);
    return figures;
}

} // namespace Pelmora
