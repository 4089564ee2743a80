/*
 * Collects what the brief needs from the model and leaves the wording to SupportInvestigation.
 */
#include "Pelmora/support/SupportBrief.h"

#include "PelmCore/records/SourceFreshness.h"
#include "PelmCore/support/SupportInvestigation.h"
#include "Pelmora/model/WorkspaceModel.h"

using namespace PelmCore;

namespace Pelmora::SupportBrief {

QString text(const WorkspaceModel &model, const WorkRecord &record, const QDateTime &now)
{
    const QString context = model.lists().contextNames(record);
    // Stays empty when the model has no tasks snapshot; the brief then gets no check time. A
    // snapshot may also lack one, as its `updatedAt` is itself optional.
    std::optional<CollectionSnapshot> tasks;
    if (const auto found = model.snapshots().constFind(PelmCollection::tasks);
        found != model.snapshots().cend())
        tasks = *found;
    const std::optional<QDateTime> checkedAt = tasks ? tasks->updatedAt : std::nullopt;
    return SupportInvestigation::brief(record, context, checkedAt, SourceFreshness::isCurrent(tasks, now));
}

} // namespace Pelmora::SupportBrief
