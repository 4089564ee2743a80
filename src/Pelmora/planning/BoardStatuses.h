#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace PelmCore {
struct WorkRecord;
}

// Which status columns the planning board shows, and under which a record stands.
namespace Pelmora::BoardStatuses {

// The record's status as it stands, or "Unspecified" when it has none: the board's columns and the
// plan's status groups both go by it.
QString columnKey(const PelmCore::WorkRecord &record);

// "Inbox", "Next", "Doing", "Waiting", "Blocked", "Done", "Archived": always on the board, in this
// order, also when empty.
const QStringList &fixed();

// The fixed columns, then every other column key of `records` once, in code-point order (capitals
// before lower case).
QStringList of(const QList<PelmCore::WorkRecord> &records);

} // namespace Pelmora::BoardStatuses
