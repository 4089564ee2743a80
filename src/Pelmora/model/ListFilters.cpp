/*
 * Copies the model's filters into a value and tests records against it. The copy is made once for
 * a given time and also holds what the tests share: the days for the due filter and the projects
 * of the chosen client. A record must then pass each filter that is set, while the support queues
 * are a separate test that reads none of them.
 */
#include "Pelmora/model/ListFilters.h"

#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkAttention.h"
#include "Pelmora/model/WorkspaceLists.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <algorithm>

namespace Pelmora {

using namespace PelmCore;

ListFilters ListFilters::of(const WorkspaceModel &model, const QList<WorkRecord> &projects,
                            const QDateTime &now, const QTimeZone &zone)
{
    ListFilters filters;
    if (!model.projectFilter().isEmpty())
        filters.project = NotionID(model.projectFilter());
    // The client's projects are gathered so that work linked only to a project still counts as the
    // client's. Only projects in the given list can be found this way.
    if (!model.clientFilter().isEmpty()) {
        filters.client = NotionID(model.clientFilter());
        for (const WorkRecord &project : projects) {
            if (NotionID::setOf(project.clientIDs).contains(*filters.client))
                filters.clientProjectIDs.insert(NotionID(project.id));
        }
    }
    filters.due = model.dueFilter();
    filters.days = DueFilter::Days::at(now, zone);
    filters.status = model.statusFilter();
    filters.priority = model.priorityFilter();
    filters.owner = model.ownerFilter();
    return filters;
}

bool ListFilters::inQueue(const WorkRecord &record, SupportQueue queue, const DueFilter::Days &days)
{
    const bool finished = Planning::isFinished(record);
    switch (queue.value()) {
    case SupportQueue::open:
        return !finished;
    case SupportQueue::followUp:
        // The one queue that reads the days; it leaves the judgement of finished records to
        // WorkAttention.
        return WorkAttention::any(record, days);
    case SupportQueue::unassigned:
        return !finished && record.ownerIDs.isEmpty() && record.owners.isEmpty();
    case SupportQueue::blocked:
        return !finished && record.status == u"Blocked";
    case SupportQueue::all:
        return true;
    case SupportQueue::finished:
        return finished;
    }
    return false;
}

bool ListFilters::matches(const WorkRecord &record) const
{
    if (project && !NotionID::setOf(record.projectIDs).contains(*project))
        return false;
    // Either link is enough: a record without clients whose project P lists client C passes for C.
    // With no projects either, none_of is true on the empty list and the record is dropped.
    if (client && !NotionID::setOf(record.clientIDs).contains(*client) &&
        std::none_of(record.projectIDs.cbegin(), record.projectIDs.cend(),
                     [this](const QString &id) { return clientProjectIDs.contains(NotionID(id)); }))
        return false;
    // With the filter at all, the record's date plays no part.
    if (due != DueFilter::all && !due.matches(record, days))
        return false;
    return status.matches(record, FieldFilter::Field::status) &&
           priority.matches(record, FieldFilter::Field::priority) &&
           owner.matches(record, FieldFilter::Field::owner);
}

} // namespace Pelmora
