/*
 * Creates the labelled fields, pickers and remove buttons used by the form's rows. A picker stores
 * each value as item data beside its text: `fill` selects by that data and `pickedValue` reads it
 * back, so shown text may differ from the value.
 */
#include "Pelmora/meetings/MeetingFormControls.h"

#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/PelmButton.h"

using namespace Qt::StringLiterals;

namespace Pelmora::MeetingFormControls {

QLineEdit *textField(const QString &label, const QString &identifier)
{
    auto *field = new OutlinedLineEdit(OutlinedLineEdit::formLook());
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setObjectName(identifier);
    return field;
}

QComboBox *picker(const QString &label, const QList<std::pair<QString, QString>> &entries,
                  const QString &value)
{
    auto *combo = new OptionPicker;
    combo->setAccessibleName(label);
    combo->setToolTip(label);
    fill(*combo, entries, value);
    return combo;
}

void fill(QComboBox &picker, const QList<std::pair<QString, QString>> &entries, const QString &value)
{
    // Clearing and refilling would otherwise emit index changes that look like a new choice.
    const QSignalBlocker quiet(&picker);
    picker.clear();
    for (const auto &[text, entryValue] : entries)
        picker.addItem(text, entryValue);
    int index = picker.findData(value);
    // `findData` gives -1 for an unknown value. With two entries and a third value, that value is
    // appended and selected at index 2, so refilling never swaps it for another option.
    if (index < 0) {
        picker.addItem(value, value);
        index = picker.count() - 1;
    }
    picker.setCurrentIndex(index);
}

QString pickedValue(const QComboBox &picker)
{
    return picker.currentData().toString();
}

PelmButton *removeButton()
{
    auto *button = new PelmButton(PelmButtonStyle::link, QString());
    button->setSymbol(u"minus.circle"_s);
    button->setAccessibleName(u"Remove"_s);
    button->setToolTip(u"Remove"_s);
    button->setMinimumSize(24, 24);
    return button;
}

} // namespace Pelmora::MeetingFormControls
