#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>

namespace PelmCore {

// One titled group of the plan, never empty; made by WorkPlanning::groups.
struct PlanGroup {
    // Stable key of the group: "status:<status>", "owner:<name>", "unassigned" or a due window.
    QString id;
    QString title;
    QList<WorkRecord> records;

    friend bool operator==(const PlanGroup &, const PlanGroup &) = default;
};

} // namespace PelmCore
