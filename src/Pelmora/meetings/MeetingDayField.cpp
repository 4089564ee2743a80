/*
 * Converts between the date editor's QDate and day text; `setDay` blocks the field's signals, so a
 * day set through it isn't announced as an edit, while a picked one is.
 */
#include "Pelmora/meetings/MeetingDayField.h"

#include "PelmCore/foundation/DayString.h"

namespace Pelmora {

MeetingDayField::MeetingDayField(QWidget *parent)
    : PelmDateField(parent)
{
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
