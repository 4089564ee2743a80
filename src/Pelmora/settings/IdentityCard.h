#pragma once

#include "Pelmora/controls/PelmCard.h"

namespace Pelmora {

class PelmLabel;
class WorkspaceModel;

// Who is signed in, what the app reads and how the scopes use the identity.
class IdentityCard final : public PelmCard {
    Q_OBJECT

public:
    explicit IdentityCard(WorkspaceModel &model, QWidget *parent = nullptr);

private:
    void refresh();

    WorkspaceModel &m_model;
    PelmLabel *m_identity;
};

} // namespace Pelmora
