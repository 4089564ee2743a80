/*
 * Sets up a masked line edit for a secret and swallows Return, passing the other keys to the base
 * class.
 */
#include "Pelmora/controls/TokenField.h"

#include "Pelmora/design/PelmFont.h"

#include <QKeyEvent>

namespace Pelmora {

TokenField::TokenField(QWidget *parent)
    : OutlinedLineEdit(
          {.height = 34, .sideInset = 11, .font = PelmFont::mono(11, QFont::Normal), .idleOutline = 0.12},
          parent)
{
    // Besides masking the text, this echo mode makes QLineEdit refuse copy and cut.
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                        Qt::ImhHiddenText);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
}

void TokenField::setPrompt(const QString &prompt)
{
    setPlaceholderText(prompt);
    setAccessibleName(prompt);
}

void TokenField::keyPressEvent(QKeyEvent *event)
{
    // Return neither saves nor reaches a default button: saving is the button's alone.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted, so the key does not travel on to a parent; with the base class skipped,
        // returnPressed is not emitted either.
        event->accept();
        return;
    }
    OutlinedLineEdit::keyPressEvent(event);
}

} // namespace Pelmora
