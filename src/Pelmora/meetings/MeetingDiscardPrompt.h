#pragma once

#include "Pelmora/controls/PelmCard.h"

namespace Pelmora {

class PelmButton;

// "Discard this meeting?" over the capture sheet: "Keep editing" (also Return and Escape) goes back
// to the form unchanged, "Discard" closes the sheet.
class MeetingDiscardPrompt final : public PelmCard {
    Q_OBJECT

public:
    explicit MeetingDiscardPrompt(QWidget *parent = nullptr);

    // Shows the prompt centred over its parent with the keyboard on "Keep editing".
    void popUp();

    PelmButton *keepEditingButton() const { return m_keepEditing; }
    PelmButton *discardButton() const { return m_discard; }

Q_SIGNALS:
    void discarded();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PelmButton *m_keepEditing;
    PelmButton *m_discard;
};

} // namespace Pelmora
