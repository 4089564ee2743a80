#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

namespace PelmCore {
struct WorkRecord;
}

// How a record row and a board card show a due date.
namespace Pelmora::RecordDates {

// "Mar 7" for a due date starting "2025-03-07": the English month abbreviation and the day without
// leading zeros, whatever the language. Anything else shows as its first ten characters unchanged;
// the year is not examined and the day has no upper bound ("2025-02-31" gives "Feb 31").
QString shortDate(QStringView dueDate);

// An unfinished project or work item whose due day lies before today in `zone`. Records of other
// collections are never marked overdue here, though their attention line may say so.
bool isOverdue(const PelmCore::WorkRecord &record, const QDateTime &now, const QTimeZone &zone);

// The hover help of a shown due date.
QString dueHelp(bool overdue);

} // namespace Pelmora::RecordDates
