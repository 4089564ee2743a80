/*
 * Takes one assistant request from settings to parsed answer. `complete` checks the configuration,
 * has the provider's format build the body and read the reply, and leaves the network to `send`,
 * which calls `post` once per redirect hop. A hop stays in `m_exchanges` while it waits, so
 * `cancelAll` can reach it. The size guard, the time limit and cancellation all end in the same
 * `abort()`, so each first writes its reason into the hop's shared `stop`, which `send` reads when
 * it wakes.
 */
#include "PelmCore/assistant/AIClient.h"

#include "PelmCore/assistant/AIEndpoint.h"
#include "PelmCore/assistant/ChatCompletionsFormat.h"
#include "PelmCore/assistant/MessagesFormat.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// A status answer shows at most this much of its body.
constexpr qsizetype detailLimit = 500;
// Only the start of an error body is decoded: 500 characters never need more.
constexpr qsizetype detailBytes = 64 * 1024;

AIError endpointRefused()
{
    return AIError::invalidConfiguration(u"Enter an HTTPS model endpoint, or a local Ollama endpoint."_s);
}

AIError unreadable()
{
    return AIError::invalidResponse(u"The model endpoint returned an unreadable response."_s);
}

// The body's start as text for a failed status, or the fixed text when it is empty or not UTF-8.
QString detail(const QByteArray &body)
{
    QByteArray head = body.left(detailBytes);
    if (head.size() < body.size()) {
        // Cut at a character boundary: drop a trailing partial UTF-8 sequence.
        qsizetype end = head.size();
        // Steps back over continuation bytes (10xxxxxx), then over the lead byte. A complete last
        // character goes too: a head ending in E2 82 AC loses all three bytes, one ending in ASCII
        // loses none.
        while (end > 0 && (uchar(head.at(end - 1)) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(head.at(end - 1)) >= 0xC0)
            --end;
        head.truncate(end);
    }
    // Stateless makes an incomplete sequence at the end an error instead of state kept for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs on assignment to the QString, so `hasError()` is meaningful only after
    // this line.
    QString text = decoder.decode(head);
    if (decoder.hasError())
        text.clear();
    if (text.isEmpty())
        return u"The model request failed."_s;
    return Graphemes::prefix(text, detailLimit);
}

bool isRedirect(int status)
{
    // Other 3xx codes, such as 304, are not followed and end as a service error in `send`.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Lets the reply go when the exchange ends, whichever way it ends.
struct ReplyRelease {
    // A QPointer, because the reply may already have been destroyed during the wait.
    QPointer<QNetworkReply> reply;
    ~ReplyRelease()
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

AIClient::AIClient(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{}

// Parameters are taken by value: the coroutine outlives the call expression, and references to the
// caller's temporaries would dangle after the first suspension.
QCoro::Task<Result<AICompletion, AIError>> AIClient::complete(AIConfiguration config,
                                                              std::optional<QString> apiKey, QString system,
                                                              QList<AITurn> turns,
                                                              QList<AIToolDefinition> tools)
{
    if (!AIEndpoint::isAllowedBase(config.baseURL))
        co_return endpointRefused();
    if (TextFolding::trimmed(config.model).isEmpty())
        co_return AIError::invalidConfiguration(u"Choose a model before asking the assistant."_s);
    if (config.provider.requiresKey() && TextFolding::trimmed(apiKey.value_or(QString())).isEmpty())
        co_return AIError::invalidConfiguration(u"Add an API key for "_s + config.provider.title() +
                                                u" in Settings."_s);

    // One flag picks the path, the body builder and the reader, which must agree.
    const bool messages = config.provider.usesMessagesFormat();
    const std::optional<QUrl> url = AIEndpoint::requestURL(config.baseURL, messages);
    if (!url)
        co_return AIError::invalidConfiguration(u"The model endpoint is not a valid URL."_s);
    AIRequestBody request = messages ? MessagesFormat::request(config, apiKey, system, turns, tools)
                                     : ChatCompletionsFormat::request(config, apiKey, system, turns, tools);
    // The conversation is in the body now; let its copy go before the wait.
    turns.clear();

    const Result<QByteArray, AIError> body = co_await send(*url, std::move(request));
    if (!body)
        co_return body.error();
    co_return messages ? MessagesFormat::read(*body) : ChatCompletionsFormat::read(*body);
}

QCoro::Task<Result<QString, AIError>> AIClient::test(AIConfiguration config, std::optional<QString> apiKey)
{
    // Built before the await: GCC 12 cannot keep an initializer list alive across one.
    QList<AITurn> turns;
    turns.append(AITurn::user(u"Reply with exactly: connected."_s));
    const Result<AICompletion, AIError> answer = co_await complete(
        std::move(config), std::move(apiKey), u"You are a connection test. Reply with exactly: connected."_s,
        std::move(turns), QList<AIToolDefinition>());
    if (!answer)
        co_return answer.error();
    const QString reply = TextFolding::trimmed(answer->text);
    if (reply.isEmpty())
        co_return AIError::invalidResponse(u"The model returned an empty response."_s);
    co_return reply;
}

void AIClient::cancelAll()
{
    // Aborting ends a wait at once, and the waiting request takes itself off the list.
    const QList<Exchange> exchanges = std::exchange(m_exchanges, {});
    // Walks the list taken above, not `m_exchanges`: abort() emits finished() at once, which may
    // resume `send`, whose removeIf would change the list under the loop.
    for (const Exchange &exchange : exchanges) {
        if (!exchange.reply)
            continue;
        *exchange.stop = AIError::cancelled();
        // Comes after `stop` is set, since a resumed `send` would otherwise report a plain network
        // error or go on to read the status.
        exchange.reply->abort();
    }
}

AIClient::Exchange AIClient::post(const QUrl &url, const AIRequestBody &request, bool withKey)
{
    QNetworkRequest networkRequest(url);
    // Qt must not follow redirects itself: `send` checks each target and decides whether the key
    // goes along.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The access manager is shared, so its cookies are neither sent with the request nor changed
    // by the answer.
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    for (const auto &[name, value] : request.headers) {
        if (withKey || !AIRequestBody::carriesKey(name))
            networkRequest.setRawHeader(name, value);
    }

    Exchange exchange{m_network.post(networkRequest, request.body),
                      std::make_shared<std::optional<AIError>>()};
    QNetworkReply *reply = exchange.reply.data();
    // `total` is -1 when the length is unknown, which passes the test, so `received` guards that
    // case. A declared length of 40,000,000 is over the limit of 33,554,432 and aborts at the
    // first signal.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, stop = exchange.stop](qint64 received, qint64 total) {
                         if (received <= answerSizeLimit && total <= answerSizeLimit)
                             return;
                         *stop = unreadable();
                         reply->abort();
                     });
    // Listed before `send` starts waiting, so that `cancelAll` finds it.
    m_exchanges.append(exchange);
    return exchange;
}

QCoro::Task<Result<QByteArray, AIError>> AIClient::send(QUrl url, AIRequestBody request)
{
    // The client may be destroyed while the coroutine waits; this is how the code after the wait
    // finds out.
    const QPointer<AIClient> self(this);
    // Each hop is compared with this first address, not with the previous hop: after a redirect to
    // another host and back, the key is sent again.
    const QUrl origin = url;
    for (int redirects = 0;; ++redirects) {
        const Exchange exchange = post(url, request, AIEndpoint::sameOrigin(url, origin));
        const ReplyRelease release{exchange.reply};
        // The limit starts afresh on each hop. With five redirects there are six posts, so at 60
        // seconds each a call can last up to about 360 seconds.
        const bool finished = co_await qCoro(exchange.reply.data()).waitForFinished(m_timeLimit);
        if (!self || !exchange.reply)
            co_return AIError::cancelled();
        // Must follow the check of `self`, as it touches a member. After `cancelAll` the entry is
        // already gone and nothing is removed.
        m_exchanges.removeIf([&exchange](const Exchange &other) { return other.reply == exchange.reply; });
        QNetworkReply &reply = *exchange.reply;
        // A reason set earlier is kept; running out of time never replaces it.
        if (!finished && !*exchange.stop) {
            *exchange.stop = AIError::timedOut();
            reply.abort();
        }
        // Tested before the status, because an aborted reply may already carry a 200 with only
        // part of its body.
        if (*exchange.stop)
            co_return **exchange.stop;

        const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means no HTTP answer arrived, as when the host is not found or refuses the
        // connection.
        if (!status.isValid()) {
            if (reply.error() != QNetworkReply::NoError)
                co_return AIError::transport(reply.errorString());
            co_return unreadable();
        }
        // The progress signal may come after the last bytes were buffered.
        const QByteArray body = reply.read(answerSizeLimit + 1);
        // Reading one byte past the limit tells a body of exactly 33,554,432 bytes, which is
        // accepted, from a longer one.
        if (body.size() > answerSizeLimit)
            co_return unreadable();
        const int code = status.toInt();
        if (code >= 200 && code <= 299)
            co_return body;

        const QUrl location = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // `redirects` is 0 on the first answer, so five are followed; a sixth, or one without a
        // location, falls through to the service error.
        if (isRedirect(code) && redirects < redirectLimit && !location.isEmpty()) {
            // The location may be relative: "/v2/messages" keeps the current scheme and host.
            const QUrl target = url.resolved(location);
            if (!AIEndpoint::isAllowed(target))
                co_return endpointRefused();
            url = target;
            continue;
        }
        co_return AIError::service(QString::number(code) + u": "_s + detail(body));
    }
}

} // namespace PelmCore
