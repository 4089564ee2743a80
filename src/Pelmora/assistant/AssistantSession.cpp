#include "Pelmora/assistant/AssistantSession.h"

#include "Pelmora/assistant/AssistantModel.h"

#include <QNetworkAccessManager>

namespace Pelmora {

AssistantSession::AssistantSession(WorkspaceModel &workspace, PelmCore::SecureStore secrets)
    : m_workspace(workspace)
    , m_secrets(std::move(secrets))
    , m_network(std::make_unique<QNetworkAccessManager>())
{}

AssistantSession::~AssistantSession() = default;

AssistantModel &AssistantSession::assistant()
{
    if (!m_assistant)
        m_assistant = std::make_unique<AssistantModel>(m_workspace, *m_network, m_secrets);
    return *m_assistant;
}

} // namespace Pelmora
