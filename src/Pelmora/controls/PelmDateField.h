#pragma once

#include <QDateEdit>

namespace Pelmora {

// A calendar-day field, picked from a calendar or typed, drawn as the forms' other fields are: on
// the raised pair in a rounded outline. The day reads as "Dec 17, 2026" in the Gregorian calendar
// with US English month names whatever the user's language, so the year always shows in ASCII
// digits.
class PelmDateField : public QDateEdit {
    Q_OBJECT

public:
    explicit PelmDateField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
