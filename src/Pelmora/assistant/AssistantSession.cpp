/*
 * Makes the network access and the assistant on first request and hands out the same objects from
 * then on, with the assistant built on that network access.
 */
#include "Pelmora/assistant/AssistantSession.h"

#include "Pelmora/assistant/AssistantModel.h"

#include <QNetworkAccessManager>

namespace Pelmora {

AssistantSession::AssistantSession(WorkspaceModel &workspace, PelmCore::SecureStore secrets)
    : m_workspace(workspace)
    , m_secrets(std::move(secrets))
{}

// Defined here, where both owned types are complete, as unique_ptr needs to delete them.
AssistantSession::~AssistantSession() = default;

AssistantModel &AssistantSession::assistant()
{
    if (!m_assistant)
        m_assistant = std::make_unique<AssistantModel>(m_workspace, network(), m_secrets);
    return *m_assistant;
}

QNetworkAccessManager &AssistantSession::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

} // namespace Pelmora
