#pragma once

#include <QString>
#include <QWidget>

namespace Pelmora {

class PelmButton;

// The alert that asks before a sheet's unsaved input is dropped: it dims the sheet it covers and
// offers "Keep editing" (the default, also Return and Escape) and the destructive discard button.
class DiscardPrompt final : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString message;
        QString discard;
        // Starts the accessibility identifiers: "<name>-discard-prompt", "<name>-discard",
        // "<name>-keep-editing".
        QString name;
    };

    DiscardPrompt(const Texts &texts, QWidget *parent);

    // Covers the parent and takes the keyboard.
    void present();
    // What "Keep editing" does: the prompt goes and the sheet stays as it was.
    void keepEditing();

    PelmButton *keepEditingButton() const { return m_keep; }
    PelmButton *discardButton() const { return m_discard; }

Q_SIGNALS:
    // The prompt has gone; the sheet stays as it was.
    void keptEditing();
    // The prompt has gone and the sheet's input is to be dropped.
    void discarded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    PelmButton *m_keep;
    PelmButton *m_discard;
};

} // namespace Pelmora
