#pragma once

#include "Pelmora/controls/OutlinedLineEdit.h"

namespace Pelmora {

// The masked field a Notion integration token is pasted into: the text is never shown, copied
// or dragged out, and Return does nothing. Drawn with a faint outline, 34 points high.
class TokenField final : public OutlinedLineEdit {
    Q_OBJECT

public:
    explicit TokenField(QWidget *parent = nullptr);

    // The placeholder, which also names the field to assistive technology.
    void setPrompt(const QString &prompt);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Pelmora
