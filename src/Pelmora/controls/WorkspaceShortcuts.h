#pragma once

#include <QKeySequence>
#include <QString>

namespace Pelmora {

// The window's keyboard shortcuts, one place for the menus, the buttons and their help texts.
// Qt's Ctrl is the Command key on macOS, so each reads as the platform writes it.
namespace WorkspaceShortcuts {

inline QKeySequence find()
{
    return QKeySequence(Qt::CTRL | Qt::Key_K);
}
inline QKeySequence search()
{
    return QKeySequence(Qt::CTRL | Qt::Key_F);
}
inline QKeySequence refresh()
{
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}
inline QKeySequence newWorkItem()
{
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}
inline QKeySequence newProject()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
}
inline QKeySequence assistant()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J);
}
inline QKeySequence recordMeeting()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
}

// The platform's own spelling of a shortcut ("Ctrl+K" here, "⌘K" on macOS), for hints and help.
inline QString text(const QKeySequence &shortcut)
{
    return shortcut.toString(QKeySequence::NativeText);
}

// "<help> (<shortcut>)", the form of every help text that names a shortcut.
inline QString help(const QString &help, const QKeySequence &shortcut)
{
    return help + QStringLiteral(" (") + text(shortcut) + QLatin1Char(')');
}

} // namespace WorkspaceShortcuts

} // namespace Pelmora
