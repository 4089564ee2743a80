#pragma once

#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/WorkspaceSheet.h"

namespace Pelmora {

class PelmButton;
class PelmLabel;
class StatusDot;
class WorkspaceModel;

// The shared workspace connection at a glance, with its surface: a status dot for the verified
// identity, the model's connection line, and the ways to connect, choose the workspace, reopen
// the setup guide and reach the Settings page. Placed on the Settings page and on Today. Where the
// helper's own sign-in cannot reach the workspace, the way to connect leads to the token field of
// the connection sheet instead of another sign-in.
class ConnectionCard final : public PelmCard {
    Q_OBJECT

public:
    explicit ConnectionCard(WorkspaceModel &model, QWidget *parent = nullptr);

Q_SIGNALS:
    // The connection sheet ("Choose workspace", or the token when the helper needs one) or the
    // onboarding sheet ("Setup guide").
    void sheetRequested(WorkspaceSheet::Sheet sheet);

private:
    void refresh();

    WorkspaceModel &m_model;
    StatusDot *m_dot;
    PelmLabel *m_message;
    PelmButton *m_connect;
    PelmButton *m_addToken;
};

} // namespace Pelmora
