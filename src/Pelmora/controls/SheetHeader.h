#pragma once

#include <QWidget>

namespace Pelmora {

class PelmButton;

// The top of a sheet that heads itself: a kicker over a 22-point title, and the close button at
// the trailing end; inset 20 on every side.
class SheetHeader final : public QWidget {
    Q_OBJECT

public:
    // `closeIdentifier`: the close button's object name.
    SheetHeader(const QString &kicker, const QString &title, const QString &closeIdentifier,
                QWidget *parent = nullptr);

    PelmButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

private:
    PelmButton *m_close;
};

} // namespace Pelmora
