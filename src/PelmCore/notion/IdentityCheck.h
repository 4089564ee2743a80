#pragma once

#include "PelmCore/notion/NotionTransport.h"
#include "PelmCore/records/NotionIdentity.h"

#include <QtGlobal>

#include <memory>
#include <optional>

namespace PelmCore {

// A passed check that the helper is signed in as `identity`, noted with the count of runs its
// transport had started by the end of it. A read that starts on the same transport before any
// other run has started may let this check stand for the one it would make first: nothing of the
// application (a write, a refresh, a new sign-in) can have come between. A change of account made
// outside the application is still caught by the check every read makes after its own runs.
class IdentityCheck final {
public:
    // `runsStarted` is the transport's count with the check's own run and no other after it;
    // absent, the check never stands for another.
    IdentityCheck(NotionIdentity identity, const std::shared_ptr<const NotionTransport> &transport,
                  std::optional<quint64> runsStarted);

    const NotionIdentity &identity() const { return m_identity; }
    // Whether this check may stand for a check of `expected` on `transport` now.
    bool standsFor(const NotionIdentity &expected,
                   const std::shared_ptr<const NotionTransport> &transport) const;

private:
    NotionIdentity m_identity;
    // Not kept alive by the check: a transport that is gone has no runs to compare.
    std::weak_ptr<const NotionTransport> m_transport;
    std::optional<quint64> m_runsStarted;
};

} // namespace PelmCore
