#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace PelmCore {
struct WorkRecord;
}

// Whether a record row marks its due date overdue, and the hover help of that date.
namespace Pelmora::RecordDates {

// An unfinished project or work item whose due day lies before today in `zone`. Records of other
// collections are never marked overdue here, though their attention line may say so.
bool isOverdue(const PelmCore::WorkRecord &record, const QDateTime &now, const QTimeZone &zone);

// The hover help of a shown due date.
QString dueHelp(bool overdue);

} // namespace Pelmora::RecordDates
