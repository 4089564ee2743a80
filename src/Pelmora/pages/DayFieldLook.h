#pragma once

class QDateEdit;

namespace Pelmora::DayFieldLook {

// Shows a date field's day as "Dec 17, 2026": the Gregorian calendar and US English month names
// whatever the user's language, so the year always reads in ASCII digits.
void apply(QDateEdit &field);

} // namespace Pelmora::DayFieldLook
