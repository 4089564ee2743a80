/*
 * Turns stored due dates and calendar days into display text. Due dates come in as strings and may
 * be malformed: shortDue and longDue then return the day portion of the text as it stands, so the
 * caller has something to show and no error to handle.
 */
#include "Pelmora/pages/DateTexts.h"

#include "PelmCore/foundation/DayString.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace Pelmora::DateTexts {

namespace {

constexpr std::array<QLatin1String, 12> monthAbbreviations = {
    "Jan"_L1, "Feb"_L1, "Mar"_L1, "Apr"_L1, "May"_L1, "Jun"_L1,
    "Jul"_L1, "Aug"_L1, "Sep"_L1, "Oct"_L1, "Nov"_L1, "Dec"_L1,
};

// A whole decimal number: an optional sign, then digits only.
std::optional<qlonglong> decimal(QStringView text)
{
    // "+07" reads as 7. A minus sign, a lone "+", digits outside ASCII and numbers too large for
    // qlonglong give no value.
    const QStringView digits = text.startsWith(u'+') ? text.sliced(1) : text;
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool read = false;
    const qlonglong value = digits.toLongLong(&read);
    return read ? std::optional(value) : std::nullopt;
}

} // namespace

QString isoDay(QStringView dueDate)
{
    return PelmCore::DayString::dayPart(dueDate).toString();
}

QString shortDue(QStringView dueDate)
{
    const QStringView day = PelmCore::DayString::dayPart(dueDate);
    const QList<QStringView> pieces = day.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return day.toString();
    const std::optional<qlonglong> month = decimal(pieces.at(1));
    const std::optional<qlonglong> dayNumber = decimal(pieces.at(2));
    if (!month || !dayNumber || *month < 1 || *month > 12)
        return day.toString();
    // "2025-03-07" gives "Mar 7": the month is known to be 1 to 12, so month - 1 stays inside the
    // table, and the number drops the leading zero.
    return monthAbbreviations.at(*month - 1) + u' ' + QString::number(*dayNumber);
}

QString longDue(const QString &dueDate, const QLocale &locale)
{
    const QString day = dueDate.left(10);
    // Parsing uses a fixed locale, so the reader's locale affects only the output.
    const QDate date = QLocale(QLocale::English, QLocale::UnitedStates).toDate(day, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return day;
    // An English locale of whatever country gives "March 7, 2025"; other languages use their own
    // long format.
    return locale.toString(date, locale.language() == QLocale::English
                                     ? u"MMMM d, yyyy"_s
                                     : locale.dateFormat(QLocale::LongFormat));
}

QString dayHeading(QDate day, const QLocale &locale)
{
    return locale.toString(day, u"dddd"_s) + u" · "_s + locale.toString(day, u"MMMM d"_s);
}

QString monthHeading(QDate month, const QLocale &locale)
{
    return locale.toString(month, u"MMMM"_s);
}

} // namespace Pelmora::DateTexts
