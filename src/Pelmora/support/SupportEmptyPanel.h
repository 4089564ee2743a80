#pragma once

#include "Pelmora/support/SupportDeskTexts.h"

#include <QWidget>

class QVBoxLayout;

namespace Pelmora {

class PelmButton;
class PelmEmptyState;

// What the support desk shows in place of its list and detail when the chosen queue holds no
// request: why, in the wording the empty-state rule picks, and the one action that most likely
// helps.
class SupportEmptyPanel final : public QWidget {
    Q_OBJECT

public:
    explicit SupportEmptyPanel(QWidget *parent = nullptr);

    void show(const SupportDeskTexts::EmptyState &state);
    const SupportDeskTexts::EmptyState &state() const { return m_state; }

    PelmEmptyState *message() const { return m_message; }
    PelmButton *button() const { return m_button; }

Q_SIGNALS:
    void actionRequested(SupportDeskTexts::EmptyState::Action action);

private:
    SupportDeskTexts::EmptyState m_state;
    QVBoxLayout *m_column;
    PelmEmptyState *m_message = nullptr;
    PelmButton *m_button = nullptr;
};

} // namespace Pelmora
