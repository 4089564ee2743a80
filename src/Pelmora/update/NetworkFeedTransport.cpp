#include "Pelmora/update/NetworkFeedTransport.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;
using PelmCore::Result;

namespace Pelmora {

namespace {

// An appcast lists a handful of releases; anything near this size is not one.
constexpr qint64 sizeLimit = 1024 * 1024;
constexpr std::chrono::seconds timeLimit{30};
constexpr int redirectLimit = 5;

bool isSecure(const QUrl &url)
{
    return url.isValid() && url.scheme() == "https"_L1 && !url.host().isEmpty();
}

// Starts the download; the reply's own signals enforce the redirect rule and the size cap and
// note in `stop` why they aborted it.
QNetworkReply *startDownload(QNetworkAccessManager &network, const QUrl &feed,
                             const std::shared_ptr<std::optional<UpdateError::Kind>> &stop)
{
    QNetworkRequest request(feed);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(redirectLimit);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, stop](const QUrl &target) {
        if (isSecure(reply->url().resolved(target))) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        *stop = UpdateError::Kind::insecureAddress;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, stop](qint64 received, qint64 total) {
                         if (received <= sizeLimit && total <= sizeLimit)
                             return;
                         *stop = UpdateError::Kind::tooLarge;
                         reply->abort();
                     });
    return reply;
}

// `stop` is why the download was stopped before the network finished it, if it was.
Result<QByteArray, UpdateError> answer(QNetworkReply &reply, std::optional<UpdateError::Kind> stop)
{
    if (stop)
        return UpdateError{*stop};
    if (reply.error() != QNetworkReply::NoError)
        return UpdateError{UpdateError::Kind::unreachable};
    // The progress signal may come after the last bytes have been buffered.
    const QByteArray bytes = reply.read(sizeLimit + 1);
    if (bytes.size() > sizeLimit)
        return UpdateError{UpdateError::Kind::tooLarge};
    return bytes;
}

Result<QByteArray, UpdateError> refused()
{
    return UpdateError{UpdateError::Kind::insecureAddress};
}

} // namespace

NetworkFeedTransport::NetworkFeedTransport() = default;

NetworkFeedTransport::~NetworkFeedTransport() = default;

QCoro::Task<Result<QByteArray, UpdateError>> NetworkFeedTransport::fetch(QUrl feed)
{
    if (!isSecure(feed))
        co_return refused();
    // Made at the first check rather than at start: most starts never check.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    const auto stop = std::make_shared<std::optional<UpdateError::Kind>>();
    const QPointer<QNetworkReply> reply = startDownload(*m_network, feed, stop);
    const bool finished = co_await qCoro(reply.data()).waitForFinished(timeLimit);
    // The reply goes with the transport; there is nothing left to answer to then.
    if (!reply)
        co_return Result<QByteArray, UpdateError>(UpdateError{UpdateError::Kind::unreachable});
    if (!finished) {
        *stop = UpdateError::Kind::timedOut;
        reply->abort();
    }
    Result<QByteArray, UpdateError> result = answer(*reply, *stop);
    reply->deleteLater();
    co_return result;
}

} // namespace Pelmora
