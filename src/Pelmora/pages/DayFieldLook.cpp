/*
 * Sets calendar, locale and format on the field itself, so the month names in the pattern come
 * from US English.
 */
#include "Pelmora/pages/DayFieldLook.h"

#include <QCalendar>
#include <QDateEdit>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace Pelmora::DayFieldLook {

void apply(QDateEdit &field)
{
    field.setCalendar(QCalendar(QCalendar::System::Gregorian));
    field.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    field.setDisplayFormat(u"MMM d, yyyy"_s);
}

} // namespace Pelmora::DayFieldLook
