#include "Pelmora/meetings/MeetingDayField.h"

#include "PelmCore/foundation/DayString.h"

#include <QCalendar>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace Pelmora {

MeetingDayField::MeetingDayField(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendar(QCalendar(QCalendar::System::Gregorian));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(u"MMM d, yyyy"_s);
    setCalendarPopup(true);
    setMinimumHeight(24);
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, [this] { Q_EMIT dayEdited(day()); });
}

QString MeetingDayField::day() const
{
    return PelmCore::DayString::fromDate(date());
}

void MeetingDayField::setDay(const QString &day)
{
    const QSignalBlocker quiet(this);
    setDate(PelmCore::DayString::toDate(day).value_or(QDate::currentDate()));
}

} // namespace Pelmora
