#pragma once

class QPainter;
class QWidget;

namespace Pelmora {

// The keyboard-focus mark of the design system's controls: a ring along the inside of the
// control's shape, shown only while focus was moved by the keyboard, as the platform does.
class FocusRing final {
public:
    FocusRing() = delete;

    static bool shows(const QWidget &widget);
    static void paint(QPainter &painter, const QWidget &widget, double radius);
};

} // namespace Pelmora
