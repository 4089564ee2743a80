/*
 * Decides whether an earlier identity check can replace a new one, by comparing transport,
 * identity and run count.
 */
#include "PelmCore/notion/IdentityCheck.h"

#include <utility>

namespace PelmCore {

IdentityCheck::IdentityCheck(NotionIdentity identity, const std::shared_ptr<const NotionTransport> &transport,
                             std::optional<quint64> runsStarted)
    : m_identity(std::move(identity))
    , m_transport(transport)
    , m_runsStarted(runsStarted)
{}

bool IdentityCheck::standsFor(const NotionIdentity &expected,
                              const std::shared_ptr<const NotionTransport> &transport) const
{
    // A transport that is gone locks to null, so a new one at the same address cannot pass for it.
    if (!m_runsStarted || !transport || m_transport.lock() != transport || !(m_identity == expected))
        return false;
    const std::optional<quint64> now = transport->runsStarted();
    return now && *now == *m_runsStarted;
}

} // namespace PelmCore
