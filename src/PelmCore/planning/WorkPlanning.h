#pragma once

#include "PelmCore/planning/PlanGroup.h"
#include "PelmCore/planning/PlanGrouping.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

namespace PelmCore {

namespace WorkPlanning {

// Splits records, already in the order they are shown, into the plan's groups; records keep that
// order inside each group and empty groups are left out. `now` and `zone` matter only to the
// due-date grouping. Owner names are ordered for the user's locale.
QList<PlanGroup> groups(const QList<WorkRecord> &records, PlanGrouping grouping, const QDateTime &now,
                        const QTimeZone &zone);

} // namespace WorkPlanning

} // namespace PelmCore
