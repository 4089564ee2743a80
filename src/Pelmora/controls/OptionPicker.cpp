#include "Pelmora/controls/OptionPicker.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/design/PelmFont.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

OptionPicker::OptionPicker(QWidget *parent)
    : QComboBox(parent)
{
    setFont(PelmFont::sans(12, QFont::Normal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Has the layout ask for the size hint again as choices come and go.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this,
            [this](int index) { Q_EMIT valuePicked(itemData(index).toString()); });
    PickerLook::applyColors(*this);
}

void OptionPicker::setChoices(const QStringList &options, bool offersUnspecified, const QString &value)
{
    const QSignalBlocker quiet(this);
    clear();
    if (offersUnspecified)
        addItem(u"Unspecified"_s, QString());
    for (const QString &option : options)
        addItem(option, option);
    int found = findData(value);
    if (found < 0) {
        addItem(value.isEmpty() ? u"Unspecified"_s : value, value);
        found = count() - 1;
    }
    setCurrentIndex(found);
}

QString OptionPicker::value() const
{
    return currentData().toString();
}

QSize OptionPicker::sizeHint() const
{
    // At least as wide as the least number of characters asked for.
    int longest = minimumContentsLength() * fontMetrics().horizontalAdvance(u'x');
    for (int index = 0; index < count(); ++index)
        longest = std::max(longest, fontMetrics().horizontalAdvance(itemText(index)));
    // Two points spare, so that rounding never elides the longest choice.
    return QSize(std::max(minimumSizeHint().width(), longest + PickerLook::chrome + 2), PickerLook::height);
}

QSize OptionPicker::minimumSizeHint() const
{
    return QSize(100, PickerLook::height);
}

void OptionPicker::paintEvent(QPaintEvent *)
{
    PickerLook::paint(*this);
}

} // namespace Pelmora
