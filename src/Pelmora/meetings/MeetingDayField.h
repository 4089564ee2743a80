#pragma once

#include "Pelmora/controls/PelmDateField.h"

namespace Pelmora {

// A calendar-day field whose day is a "yyyy-MM-dd" text, read and written in the Gregorian calendar
// with ASCII digits whatever the person's locale or calendar, so it can never show or write a day
// of another calendar's year.
class MeetingDayField final : public PelmDateField {
    Q_OBJECT

public:
    explicit MeetingDayField(QWidget *parent = nullptr);

    // The shown day as "yyyy-MM-dd".
    QString day() const;
    // Shows `day`; a text that is not an exact "yyyy-MM-dd" calendar day shows today.
    void setDay(const QString &day);

Q_SIGNALS:
    // The person picked another day.
    void dayEdited(const QString &day);
};

} // namespace Pelmora
