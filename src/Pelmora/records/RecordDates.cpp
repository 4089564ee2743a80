/*
 * Narrows the shared planning rule to projects and tasks, so a row of another collection keeps a
 * plain due date, and words that date's hover help to match.
 */
#include "Pelmora/records/RecordDates.h"

#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/records/WorkRecord.h"

using namespace Qt::StringLiterals;

namespace Pelmora::RecordDates {

bool isOverdue(const PelmCore::WorkRecord &record, const QDateTime &now, const QTimeZone &zone)
{
    if (record.collection != PelmCore::PelmCollection::projects &&
        record.collection != PelmCore::PelmCollection::tasks)
        return false;
    return PelmCore::Planning::isOverdue(record, now, zone);
}

QString dueHelp(bool overdue)
{
    return overdue ? u"Overdue"_s : u"Due"_s;
}

} // namespace Pelmora::RecordDates
