#include "WorkAttention.h"

#include "DueFilter.h"
#include "PlanningRules.h"
#include "SupportDetails.h"
#include "TextFolding.h"
#include "WorkRecord.h"
#include "WorkSupport.h"

namespace PelmCore::WorkAttention {

namespace {

bool lacksNextAction(const WorkRecord &record)
{
    if (!WorkSupport::isSupport(record))
        return false;
    const std::optional<SupportDetails> details = SupportDetails::parse(record.summary);
    return !details || TextFolding::trimmed(details->nextAction).isEmpty();
}

} // namespace

QStringList reasons(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone)
{
    QStringList found;
    if (Planning::isFinished(record))
        return found;
    if (DueFilter(DueFilter::overdue).matches(record, now, zone))
        found.append(QStringLiteral("Overdue"));
    if (record.status == QLatin1String("Blocked"))
        found.append(QStringLiteral("Blocked"));
    if (record.owners.isEmpty() && record.ownerIDs.isEmpty())
        found.append(QStringLiteral("Unassigned"));
    if (lacksNextAction(record))
        found.append(QStringLiteral("Next action missing"));
    return found;
}

} // namespace PelmCore::WorkAttention
