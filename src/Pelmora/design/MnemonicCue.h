#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenuBar;

namespace Pelmora {

// When a menu bar underlines the letters that open its menus: while Alt is held, and while the
// keyboard walks the bar after a tap of Alt, as GNOME and KDE applications show them.
class MnemonicCue final : public QObject {
    Q_OBJECT

public:
    explicit MnemonicCue(QObject *parent = nullptr);

    // Starts following Alt for `bar`, which is drawn again whenever the cue changes.
    void watch(QMenuBar &bar);
    void release(QMenuBar &bar);
    bool shows(const QMenuBar &bar) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAltHeld(bool held);

    QList<QPointer<QMenuBar>> m_bars;
    bool m_altHeld = false;
};

} // namespace Pelmora
