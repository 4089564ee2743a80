/*
 * Turns dates into fixed-width day texts and back, with toDate checking the shape of a text before
 * it trusts the numbers in it.
 */
#include "PelmCore/foundation/DayString.h"

#include <algorithm>

namespace PelmCore::DayString {

QString fromDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString of(const QDateTime &moment, const QTimeZone &zone)
{
    return fromDate(moment.toTimeZone(zone).date());
}

std::optional<QDate> toDate(QStringView day)
{
    // The length is tested first, as the indexing after it needs ten characters.
    if (day.size() != 10 || day[4] != u'-' || day[7] != u'-')
        return std::nullopt;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        // toInt alone would also accept a sign, as in "+1".
        if (day[i] < u'0' || day[i] > u'9')
            return std::nullopt;
    }
    const QDate date(day.first(4).toInt(), day.sliced(5, 2).toInt(), day.sliced(8, 2).toInt());
    // Refuses well-formed texts such as "2026-02-30".
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QStringView dayPart(QStringView dueDate)
{
    return dueDate.first(std::min<qsizetype>(10, dueDate.size()));
}

} // namespace PelmCore::DayString
