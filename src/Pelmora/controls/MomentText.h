#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The one way each kind of moment (a day with its time) is written: when a source was read, a
// page checked, a ledger refreshed or evidence observed.
namespace Pelmora::MomentText {

// The abbreviated date (short month name, day, year) and the time to the minute, in `locale`'s
// conventions and the day of `zone`: "Mar 12, 2025, 2:03 PM" in US English, "12. März 2025, 14:03"
// in German.
QString abbreviated(const QDateTime &moment, const QTimeZone &zone, const QLocale &locale);

// The locale's short numeric date and time in `zone`: "3/12/25, 2:03 PM" in US English.
QString numeric(const QDateTime &moment, const QTimeZone &zone, const QLocale &locale);

} // namespace Pelmora::MomentText
