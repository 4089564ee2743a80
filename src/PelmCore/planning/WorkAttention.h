#pragma once

#include "PelmCore/planning/DueFilter.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace PelmCore {

struct WorkRecord;

namespace WorkAttention {

// Why an unfinished record needs someone, in this order when several apply: "Overdue",
// "Blocked", "Unassigned", "Next action missing". A finished record has none.
QStringList reasons(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone);
QStringList reasons(const WorkRecord &record, const DueFilter::Days &days);

// Whether an unfinished record has any reason, with the support details read last: for counting
// over many records.
bool any(const WorkRecord &record, const DueFilter::Days &days);

} // namespace WorkAttention

} // namespace PelmCore
