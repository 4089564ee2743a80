#include "Pelmora/design/MnemonicCue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

namespace Pelmora {

MnemonicCue::MnemonicCue(QObject *parent)
    : QObject(parent)
{}

void MnemonicCue::watch(QMenuBar &bar)
{
    // Alt is heard wherever the keyboard is, a menu opened with it included.
    if (m_bars.contains(&bar))
        return;
    if (m_bars.isEmpty())
        qApp->installEventFilter(this);
    m_bars.append(&bar);
}

void MnemonicCue::release(QMenuBar &bar)
{
    m_bars.removeAll(&bar);
    if (m_bars.isEmpty())
        qApp->removeEventFilter(this);
}

bool MnemonicCue::shows(const QMenuBar &bar) const
{
    // The bar holds the focus while the keyboard walks it.
    return m_altHeld || bar.hasFocus();
}

bool MnemonicCue::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt)
            setAltHeld(type == QEvent::KeyPress);
    } else if (type == QEvent::ApplicationStateChange) {
        // Alt may be let go in another application, as after switching to it with Alt+Tab.
        setAltHeld(false);
    }
    return false;
}

void MnemonicCue::setAltHeld(bool held)
{
    if (m_altHeld == held)
        return;
    m_altHeld = held;
    for (const QPointer<QMenuBar> &bar : std::as_const(m_bars)) {
        if (bar)
            bar->update();
    }
}

} // namespace Pelmora
