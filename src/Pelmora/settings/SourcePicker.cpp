#include "Pelmora/settings/SourcePicker.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/design/PelmFont.h"

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

QString noChoiceLabel()
{
    return u"Select a data source…"_s;
}

} // namespace

SourcePicker::SourcePicker(QWidget *parent)
    : OptionPicker(parent)
{
    setFont(PelmFont::sans(11.5, QFont::Normal));
    addItem(noChoiceLabel(), QString());
}

void SourcePicker::setOptions(const QList<std::pair<QString, QString>> &options)
{
    const QString kept = value();
    const QSignalBlocker quiet(this);
    clear();
    addItem(noChoiceLabel(), QString());
    for (const auto &[label, optionValue] : options)
        addItem(label, optionValue);
    setValue(kept);
}

void SourcePicker::setValue(const QString &value)
{
    const QSignalBlocker quiet(this);
    // An unnamed choice stands only while it is the selection.
    for (int index = count() - 1; index > 0; --index) {
        if (itemText(index).isEmpty() && itemData(index).toString() != value)
            removeItem(index);
    }
    const int found = findData(value);
    if (found >= 0) {
        setCurrentIndex(found);
        return;
    }
    // A stored choice the load did not return stays chosen, unnamed, until the user picks again.
    addItem(QString(), value);
    setCurrentIndex(count() - 1);
}

QSize SourcePicker::sizeHint() const
{
    return QSize(240, PickerLook::height);
}

QSize SourcePicker::minimumSizeHint() const
{
    return QSize(120, PickerLook::height);
}

} // namespace Pelmora
