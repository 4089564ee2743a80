#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace Pelmora {

// What assistive technology hears of a painted control whose class says too little: the role it
// announces in place of the one its class implies, whether it is the selected one of its list and
// the value a picker shows. Each change is announced as it happens.
class AccessibleRole final {
public:
    AccessibleRole() = delete;

    static void set(QWidget &widget, QAccessible::Role role);
    // Marks `widget` selectable, and selected or not.
    static void setSelected(QWidget &widget, bool selected);
    // The text a screen reader reads as the control's current value.
    static void setValue(QWidget &widget, const QString &value);
};

} // namespace Pelmora
