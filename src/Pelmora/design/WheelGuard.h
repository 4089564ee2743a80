#pragma once

#include <QObject>

class QWidget;

namespace Pelmora {

// Keeps the scroll wheel from changing a value the person is not working on. Over a combo box or a
// spin box (the pickers, date and number fields) that does not have focus, the wheel scrolls the
// nearest scroll area around it, as it does over the rest of a form, and never gives the control
// focus; once the control has focus, the wheel steps its value as usual.
class WheelGuard final : public QObject {
    Q_OBJECT

public:
    explicit WheelGuard(QObject *parent = nullptr);

    // Whether `widget` takes the wheel as a value: a combo box or a spin box.
    static bool takesTheWheel(const QWidget &widget);
    // Starts guarding `control`, which must be one that takes the wheel.
    void guard(QWidget &control);
    void release(QWidget &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Pelmora
