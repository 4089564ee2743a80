#pragma once

#include "ConnectionStatus.h"
#include "NotionDataSource.h"
#include "NotionIdentity.h"
#include "NotionIdentityStatus.h"
#include "NotionTransport.h"
#include "PelmDataError.h"
#include "Result.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace PelmCore {

// Every Notion read and write of the workspace. It holds nothing but its transport and whether
// requests carry an explicit integration token, so one service may serve several tasks at once;
// a new token or sign-in takes a new service. Nothing is cached: every call asks Notion afresh.
class NotionService final {
public:
    // `usesIntegrationToken` must be true only when the transport really sends a token: only then
    // may a workspace integration stand as the signed-in identity.
    NotionService(std::shared_ptr<const NotionTransport> transport, bool usesIntegrationToken);
    // Through the ntn helper, with the stored integration token; an absent or blank token leaves
    // the helper to its own sign-in, and then no workspace integration can stand as the identity.
    explicit NotionService(const std::optional<QString> &integrationToken);

    const std::shared_ptr<const NotionTransport> &transport() const { return m_transport; }
    bool usesIntegrationToken() const { return m_usesIntegrationToken; }

    // Who the helper is signed in as. Never fails: every problem becomes a status with a reason.
    QCoro::Task<NotionIdentityStatus> identityStatus() const;
    QCoro::Task<ConnectionStatus> connectionStatus() const;
    // Succeeds only while the signed-in identity still equals `expected` (the name aside); writes
    // and page reads call it right before they touch Notion.
    QCoro::Task<Result<void, PelmDataError>> verifyIdentity(NotionIdentity expected) const;

    // The data sources the signed-in account can see (one page of at most 100), usable ones only,
    // each once, ordered by title.
    QCoro::Task<Result<QList<NotionDataSource>, PelmDataError>> searchDataSources() const;

private:
    std::shared_ptr<const NotionTransport> m_transport;
    bool m_usesIntegrationToken = false;
};

} // namespace PelmCore
