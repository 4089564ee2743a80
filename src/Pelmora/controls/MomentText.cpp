#include "Pelmora/controls/MomentText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Pelmora::MomentText {

namespace {

// The locale's long date without its weekday and with the month name shortened: "Mar 12, 2025"
// where the long form reads "Wednesday, March 12, 2025".
QString abbreviatedDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(u"d{3,4}[,.\u060C]?\\s*"_s));
    format.replace(u"MMMM"_s, u"MMM"_s);
    qsizetype start = 0;
    qsizetype end = format.size();
    const auto joining = [](QChar c) { return c.isSpace() || c == u',' || c == u'\u060C'; };
    while (start < end && joining(format.at(start)))
        ++start;
    while (end > start && joining(format.at(end - 1)))
        --end;
    return format.mid(start, end - start);
}

// The locale's short time to the minute: some locales' short form (the C locale's among them)
// carries seconds.
QString minuteTimeFormat(const QLocale &locale)
{
    return locale.timeFormat(QLocale::ShortFormat).remove(QRegularExpression(u"[:.]s{1,2}"_s));
}

} // namespace

QString abbreviated(const QDateTime &moment, const QTimeZone &zone, const QLocale &locale)
{
    const QString format = abbreviatedDateFormat(locale) + u", "_s + minuteTimeFormat(locale);
    return locale.toString(moment.toTimeZone(zone), format);
}

QString numeric(const QDateTime &moment, const QTimeZone &zone, const QLocale &locale)
{
    return locale.toString(moment.toTimeZone(zone), QLocale::ShortFormat);
}

} // namespace Pelmora::MomentText
