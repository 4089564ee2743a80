#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

namespace Pelmora {

// Return or Enter on a focused button presses it, as Space does: Qt's own buttons take Return only
// inside a dialog, and the app's sheets are not dialogs. True when the key was taken.
inline bool pressOnReturn(QAbstractButton &button, QKeyEvent &event)
{
    const bool returnKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!returnKey || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!event.isAutoRepeat())
        button.click();
    event.accept();
    return true;
}

} // namespace Pelmora
