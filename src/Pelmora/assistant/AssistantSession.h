#pragma once

#include "PelmCore/stores/SecureStore.h"

#include <memory>

class QNetworkAccessManager;

namespace Pelmora {

class AssistantModel;
class WorkspaceModel;

// The window's one assistant and the one network access its requests and the AI settings' tests
// share. The assistant is made when first asked for and then kept as long as the window, so a
// closed sheet neither stops a request under way nor forgets a proposal. The network access too
// is made when first needed: the window's start has no use for it.
class AssistantSession final {
public:
    AssistantSession(WorkspaceModel &workspace, PelmCore::SecureStore secrets);
    ~AssistantSession();

    AssistantModel &assistant();
    QNetworkAccessManager &network();
    const PelmCore::SecureStore &secrets() const { return m_secrets; }

private:
    WorkspaceModel &m_workspace;
    PelmCore::SecureStore m_secrets;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Declared after the network access, so it goes first: its requests run on it.
    std::unique_ptr<AssistantModel> m_assistant;
};

} // namespace Pelmora
