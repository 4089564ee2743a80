/*
 * Takes HTTP requests on the loopback address and passes them through a fixed chain: record, rate
 * limit, fault, token and version checks, router. start() has to succeed first, as it loads the
 * store, starts the clock that stamps requests and sets the port for baseUrl(). handle() drives
 * the chain and either answers at once or holds the responder until a delay ends. The request
 * list, the fault queue and the rate limit history are plain members without locks, so calls
 * belong on the thread that owns the object.
 */
#include "support/NotionEmulator.h"

#include "support/TestPaths.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace PelmTest {

namespace {

// These names are compared as text with the router's routes and the faults' methods. OTHER matches
// no route, so such a request ends as an invalid URL unless a fault answers it.
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    default:
        return QStringLiteral("OTHER");
    }
}

void send(QHttpServerResponder &responder, const NotionReply &reply)
{
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    const std::pair<QByteArray, QByteArray> json{QByteArrayLiteral("Content-Type"),
                                                 QByteArrayLiteral("application/json")};
    if (reply.retryAfterSeconds > 0) {
        responder.write(
            reply.body,
            {json, {QByteArrayLiteral("Retry-After"), QByteArray::number(reply.retryAfterSeconds)}}, status);
        return;
    }
    responder.write(reply.body, {json}, status);
}

} // namespace

NotionEmulator::NotionEmulator(QObject *parent)
    : QObject(parent)
{
    // No routes are registered on the server, so the missing handler receives all requests and the
    // router alone decides on paths.
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        handle(request, std::move(responder));
    });
}

QString NotionEmulator::defaultFixturePath()
{
    return QString::fromUtf8(BuildPaths::notionFixture);
}

bool NotionEmulator::start(const QString &fixturePath, quint16 port)
{
    if (!m_store.loadFile(fixturePath, &m_error))
        return false;
    // The clock runs before the server listens, so that the first request already gets a valid
    // time.
    m_clock.start();
    // listen() returns the port in use, which is how a requested port 0 becomes a real one; a
    // result of 0 means failure.
    m_port = m_server.listen(QHostAddress::LocalHost, port);
    if (m_port == 0) {
        m_error = QStringLiteral("The Notion emulator could not listen on 127.0.0.1.");
        return false;
    }
    return true;
}

QUrl NotionEmulator::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

bool NotionEmulator::changePage(const QString &pageID, const QJsonObject &properties)
{
    // update() returns a reply only to refuse, so no value means success. The change goes straight
    // to the store and is not recorded as a request.
    return !m_store.update(pageID, properties).has_value();
}

void NotionEmulator::answerNext(const QString &method, const QString &pathPattern, const NotionReply &reply,
                                int times)
{
    // With `times` at 0 or below the fault is not used up and stays until clearFaults().
    addFault({method, pathPattern, reply, 0, times});
}

void NotionEmulator::delayNext(const QString &method, const QString &pathPattern, int milliseconds, int times)
{
    // Without a reply of its own, the fault only postpones the ordinary answer.
    addFault({method, pathPattern, std::nullopt, milliseconds, times});
}

void NotionEmulator::setRateLimit(int requests, std::chrono::milliseconds window)
{
    m_rateLimit = std::max(requests, 0);
    m_rateWindow = std::max<qint64>(window.count(), 1);
    // Forgetting earlier arrivals gives the new limit a full set of free slots.
    m_acceptedAt.clear();
}

int NotionEmulator::rateLimitedCount() const
{
    // Counted from the recorded requests, so clearRequests() resets this as well.
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [](const NotionRequestRecord &record) { return record.rateLimited; }));
}

std::optional<NotionReply> NotionEmulator::rateLimitRefusal()
{
    if (m_rateLimit == 0)
        return std::nullopt;
    const qint64 now = m_clock.elapsed();
    // Arrivals are in time order, so the expired ones are at the front. With a limit of 3, a
    // window of 1000 ms and arrivals at 0, 100 and 200, a request at 999 is refused and one at
    // 1000 takes the slot freed by the first. Refused requests are not added, so retrying does not
    // lengthen the wait.
    while (!m_acceptedAt.isEmpty() && m_acceptedAt.constFirst() <= now - m_rateWindow)
        m_acceptedAt.removeFirst();
    if (m_acceptedAt.size() < m_rateLimit) {
        m_acceptedAt.append(now);
        return std::nullopt;
    }
    // Notion gives whole seconds, rounded up.
    const qint64 wait = m_acceptedAt.constFirst() + m_rateWindow - now;
    NotionReply reply = NotionReply::error(429, QStringLiteral("rate_limited"),
                                           QStringLiteral("You have been rate limited. Please try again in a "
                                                          "few minutes."));
    // A wait of 1700 ms gives 2699 / 1000, so 2 seconds; a wait of 1 ms still gives 1.
    reply.retryAfterSeconds = int(std::max<qint64>((wait + 999) / 1000, 1));
    return reply;
}

QStringList NotionEmulator::requestLines() const
{
    QStringList lines;
    for (const NotionRequestRecord &record : m_requests)
        lines.append(record.method + QLatin1Char(' ') + record.path);
    return lines;
}

void NotionEmulator::handle(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    NotionRequestRecord record;
    record.method = methodName(request.method());
    // Kept percent-encoded, so fault patterns and requestLines() see the encoded form; the router
    // decodes segment by segment.
    record.path = request.url().path(QUrl::FullyEncoded);
    record.query = request.url().query(QUrl::FullyEncoded);
    record.body = request.body();
    record.authorization = request.value(QByteArrayLiteral("Authorization"));
    record.notionVersion = request.value(QByteArrayLiteral("Notion-Version"));
    record.receivedAtMilliseconds = m_clock.elapsed();
    // The limit comes before faults and the token check: a refused request uses up no fault, while
    // one with a bad token still takes a slot.
    const std::optional<NotionReply> refusal = rateLimitRefusal();
    record.rateLimited = refusal.has_value();
    m_requests.append(record);
    // A directly connected slot runs before the fault is chosen, so it can still add a fault or
    // change the store for this very request.
    Q_EMIT requestReceived(record);
    if (refusal) {
        send(responder, *refusal);
        return;
    }

    const std::optional<NotionFault> fault = takeFault(record);
    if (!fault || fault->delayMilliseconds <= 0) {
        send(responder, answer(record, fault ? fault->reply : std::nullopt));
        return;
    }
    // The answer is worked out when the delay ends, so a delayed write lands late as well; a client
    // that gave up in the meantime is not answered.
    const auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QPointer<QTcpSocket> socket = held->socket();
    // The responder can only be moved, so a shared pointer lets the lambda hold it. With `this` as
    // context, the timer is dropped if the emulator is destroyed first.
    QTimer::singleShot(fault->delayMilliseconds, this, [this, held, socket, record, reply = fault->reply] {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            send(*held, answer(record, reply));
    });
}

NotionReply NotionEmulator::answer(const NotionRequestRecord &record,
                                   const std::optional<NotionReply> &faultReply)
{
    // A fault's reply goes out even to a request without a valid token or version.
    if (faultReply)
        return *faultReply;
    // The test for an empty token makes setToken() with an empty string refuse all requests,
    // rather than accept a bare Bearer header.
    if (record.authorization != QByteArrayLiteral("Bearer ") + m_token.toUtf8() || m_token.isEmpty())
        return NotionReply::error(401, QStringLiteral("unauthorized"),
                                  QStringLiteral("API token is invalid."));
    if (record.notionVersion.isEmpty())
        return NotionReply::error(
            400, QStringLiteral("missing_version"),
            QStringLiteral("Notion-Version header failed validation: Notion-Version header "
                           "should be defined, instead was `undefined`."));
    return m_router.route(record);
}

// The earliest added fault that matches wins, and one request takes at most one fault.
std::optional<NotionFault> NotionEmulator::takeFault(const NotionRequestRecord &record)
{
    for (qsizetype index = 0; index < m_faults.size(); ++index) {
        NotionFault &fault = m_faults[index];
        const QRegularExpression pattern =
            QRegularExpression::fromWildcard(fault.pathPattern, Qt::CaseSensitive);
        if ((!fault.method.isEmpty() && fault.method != record.method) ||
            !pattern.match(record.path).hasMatch())
            continue;
        // With a skip of 2 and `times` at 1, two matching requests pass and the third gets the
        // fault. A skipped fault does not end the search, so a later one may still apply.
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        // Copied first, because removeAt() would leave the reference `fault` dangling.
        const NotionFault taken = fault;
        if (fault.times > 0 && --fault.times == 0)
            m_faults.removeAt(index);
        return taken;
    }
    return std::nullopt;
}

} // namespace PelmTest
