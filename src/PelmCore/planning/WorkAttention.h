#pragma once

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace PelmCore {

struct WorkRecord;

namespace WorkAttention {

// Why an unfinished record needs someone, in this order when several apply: "Overdue",
// "Blocked", "Unassigned", "Next action missing". A finished record has none.
QStringList reasons(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone);

} // namespace WorkAttention

} // namespace PelmCore
