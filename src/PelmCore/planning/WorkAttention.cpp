/*
 * Works out whether an unfinished record needs someone, and why. The overload with a time and zone
 * turns them into days and calls the other one, which runs its checks independently and collects a
 * label for each that holds. The yes-or-no form stops at the first check that holds, so a
 * condition changed in one has to be changed in the other, or counts and labels disagree.
 */
#include "PelmCore/planning/WorkAttention.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"
#include "PelmCore/support/WorkSupport.h"

namespace PelmCore::WorkAttention {

namespace {

bool lacksNextAction(const WorkRecord &record)
{
    if (!WorkSupport::isSupport(record))
        return false;
    const std::optional<SupportDetails> details = SupportDetails::parse(record.summary);
    // Details that cannot be parsed count as lacking the action, and so does an action of nothing
    // but white space.
    return !details || TextFolding::trimmed(details->nextAction).isEmpty();
}

} // namespace

QStringList reasons(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone)
{
    return reasons(record, DueFilter::Days::at(now, zone));
}

QStringList reasons(const WorkRecord &record, const DueFilter::Days &days)
{
    QStringList found;
    if (Planning::isFinished(record))
        return found;
    if (DueFilter(DueFilter::overdue).matches(record, days))
        found.append(QStringLiteral("Overdue"));
    if (record.status == QLatin1String("Blocked"))
        found.append(QStringLiteral("Blocked"));
    // An owner id without a name is enough to count as assigned.
    if (record.owners.isEmpty() && record.ownerIDs.isEmpty())
        found.append(QStringLiteral("Unassigned"));
    if (lacksNextAction(record))
        found.append(QStringLiteral("Next action missing"));
    return found;
}

bool any(const WorkRecord &record, const DueFilter::Days &days)
{
    if (Planning::isFinished(record))
        return false;
    return DueFilter(DueFilter::overdue).matches(record, days) || record.status == QLatin1String("Blocked") ||
           (record.owners.isEmpty() && record.ownerIDs.isEmpty()) || lacksNextAction(record);
}

} // namespace PelmCore::WorkAttention
