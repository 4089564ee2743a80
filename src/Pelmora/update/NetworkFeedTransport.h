#pragma once

#include "Pelmora/update/UpdateFeedTransport.h"

#include <memory>

class QNetworkAccessManager;

namespace Pelmora {

// Downloads the update feed over https only: redirects are followed only to https addresses, the
// answer is capped at one megabyte and the whole download at thirty seconds. No cookies are sent
// and nothing is cached.
class NetworkFeedTransport final : public UpdateFeedTransport {
public:
    NetworkFeedTransport();
    ~NetworkFeedTransport() override;

    QCoro::Task<PelmCore::Result<QByteArray, UpdateError>> fetch(QUrl feed) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace Pelmora
