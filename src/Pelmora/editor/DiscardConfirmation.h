#pragma once

#include <QWidget>

namespace Pelmora {

class PelmButton;

// The alert that asks before unsaved edits are dropped: it dims the sheet it covers and offers
// "Keep editing" (the default, also Return) and the destructive "Discard changes".
class DiscardConfirmation final : public QWidget {
    Q_OBJECT

public:
    explicit DiscardConfirmation(QWidget *parent);

    // Covers the parent and takes the keyboard.
    void present();

    PelmButton *keepButton() const { return m_keep; }
    PelmButton *discardButton() const { return m_discard; }

Q_SIGNALS:
    void keepEditing();
    void discard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_card;
    PelmButton *m_keep;
    PelmButton *m_discard;
};

} // namespace Pelmora
