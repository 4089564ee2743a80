#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

// The one way each kind of calendar day is written on the pages. Moments with a time of day are
// written by MomentText.
namespace Pelmora::DateTexts {

// A due date as its "yyyy-MM-dd" day: the first ten characters, whatever follows them and
// whether or not they make a day.
QString isoDay(QStringView dueDate);

// A due date on a record row or a board card: "Mar 7" for a due date starting "2025-03-07", the
// English month abbreviation and the day without leading zeros, whatever the language. Anything
// else shows as its first ten characters unchanged; the year is not examined and the day has no
// upper bound ("2025-02-31" gives "Feb 31").
QString shortDue(QStringView dueDate);

// A due date in the record detail: the wide month name, the day and the year in `locale` ("March 7,
// 2025" in US English); a value whose first ten characters are not a "yyyy-MM-dd" day shows as
// those ten characters.
QString longDue(const QString &dueDate, const QLocale &locale);

// The heading of a whole day: the weekday and the month name in full with the day number, joined
// by a middle dot ("Tuesday · March 10").
QString dayHeading(QDate day, const QLocale &locale);

// The heading of a month: its full name alone ("March"); the year is shown apart.
QString monthHeading(QDate month, const QLocale &locale);

} // namespace Pelmora::DateTexts
