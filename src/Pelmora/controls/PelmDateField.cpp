/*
 * Sets up a QDateEdit with a fixed calendar, locale and format, and replaces its painting with the
 * shared spin field look.
 */
#include "Pelmora/controls/PelmDateField.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/controls/SpinFieldLook.h"
#include "Pelmora/design/PelmFont.h"

#include <QCalendar>
#include <QLineEdit>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace Pelmora {

PelmDateField::PelmDateField(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendar(QCalendar(QCalendar::System::Gregorian));
    // The format's month names come from this locale, both when shown and when typed text is
    // parsed.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(u"MMM d, yyyy"_s);
    setCalendarPopup(true);
    setFrame(false);
    setFont(PelmFont::sans(12, QFont::Normal));
    setFixedHeight(PickerLook::height);
    lineEdit()->setTextMargins(6, 0, 0, 0);
}

void PelmDateField::paintEvent(QPaintEvent *)
{
    // The base paintEvent() is not called; the line edit is a child widget and still paints its
    // own text.
    SpinFieldLook::paint(*this, SpinFieldLook::End::calendar);
}

} // namespace Pelmora
