#pragma once

#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/controls/PelmCard.h"

#include <QTimer>

namespace Pelmora {

class PelmButton;
class PelmLabel;
class StatusDot;

// The workspace assistant at a glance, with its surface: whether the configured provider can be
// asked, what it is, and one button that asks for the AI settings. It keeps nothing: the stored
// configuration and the provider's key are read again whenever something may have changed them.
class AISettingsCard final : public PelmCard {
    Q_OBJECT

public:
    explicit AISettingsCard(PelmCore::SecureStore secrets, QWidget *parent = nullptr);

Q_SIGNALS:
    void openRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    PelmCore::SecureStore m_secrets;
    StatusDot *m_dot;
    PelmLabel *m_description;
    PelmButton *m_open;
    QTimer m_minute;
};

} // namespace Pelmora
