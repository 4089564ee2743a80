/*
 * Plays the model provider's side of an HTTP exchange on the loopback interface. The makers of
 * ScriptedReply only fill in a value; where the body depends on the request's format, they leave a
 * render function that runs when the answer is written. A request goes from accept to readFrom,
 * which gathers its bytes, records it and takes the next reply off the queue, and then to answer,
 * which closes the connection. All of this is driven by signals and timers, so the event loop has
 * to run, and a reply must be queued before the request it is meant for has been read.
 */
#include "support/ScriptedModelServer.h"

#include "support/QueuedWork.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace PelmTest {

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray textBody(const QString &text, const QList<PelmCore::AIToolCall> &calls, bool messagesFormat)
{
    // The two formats carry a call's arguments differently: here they are parsed into a JSON
    // object under "input", while chat completions below keep them as the string they came in.
    // Arguments that are not a JSON object become an empty one here.
    if (messagesFormat) {
        QJsonArray blocks;
        if (!text.isEmpty())
            blocks.append(QJsonObject{{u"type"_s, u"text"_s}, {u"text"_s, text}});
        for (const PelmCore::AIToolCall &call : calls) {
            blocks.append(
                QJsonObject{{u"type"_s, u"tool_use"_s},
                            {u"id"_s, call.id},
                            {u"name"_s, call.name},
                            {u"input"_s, QJsonDocument::fromJson(call.arguments.toUtf8()).object()}});
        }
        return compact({{u"type"_s, u"message"_s}, {u"role"_s, u"assistant"_s}, {u"content"_s, blocks}});
    }
    // The content is null only when there are tool calls and no text; an empty text without calls
    // stays an empty string.
    QJsonObject message{{u"role"_s, u"assistant"_s},
                        {u"content"_s, text.isEmpty() && !calls.isEmpty() ? QJsonValue() : QJsonValue(text)}};
    if (!calls.isEmpty()) {
        QJsonArray array;
        for (const PelmCore::AIToolCall &call : calls) {
            array.append(QJsonObject{
                {u"id"_s, call.id},
                {u"type"_s, u"function"_s},
                {u"function"_s, QJsonObject{{u"name"_s, call.name}, {u"arguments"_s, call.arguments}}}});
        }
        message.insert(u"tool_calls"_s, array);
    }
    return compact({{u"choices"_s, QJsonArray{QJsonObject{{u"index"_s, 0}, {u"message"_s, message}}}}});
}

// Statuses outside this list, the 500 for an empty queue among them, get a placeholder phrase,
// since HTTP clients go by the number.
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    default:
        return "Status";
    }
}

} // namespace

ScriptedReply ScriptedReply::text(const QString &text)
{
    ScriptedReply reply;
    // The text is captured by value, because the reply is rendered long after the caller's
    // argument may have gone.
    reply.render = [text](bool messagesFormat) { return textBody(text, {}, messagesFormat); };
    return reply;
}

ScriptedReply ScriptedReply::toolCalls(const QList<PelmCore::AIToolCall> &calls, const QString &text)
{
    ScriptedReply reply;
    reply.render = [calls, text](bool messagesFormat) { return textBody(text, calls, messagesFormat); };
    return reply;
}

ScriptedReply ScriptedReply::errorObject(const QString &message)
{
    return raw(compact(
        {{u"error"_s, QJsonObject{{u"type"_s, u"invalid_request_error"_s}, {u"message"_s, message}}}}));
}

ScriptedReply ScriptedReply::withStatus(int status, const QByteArray &body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::raw(const QByteArray &body)
{
    return withStatus(200, body);
}

ScriptedReply ScriptedReply::redirect(int status, const QString &location)
{
    ScriptedReply reply = withStatus(status, {});
    reply.headers.append({"Location", location.toUtf8()});
    return reply;
}

ScriptedReply ScriptedReply::huge(qint64 bytes)
{
    QByteArray body = "{\"padding\":\"";
    // The 12 bytes of the opening and the 2 of the ending count towards the size: for 100 bytes,
    // 86 fillers are added, and 12 + 86 + 2 = 100. A size below 14 cannot be met exactly.
    body.append(QByteArray(bytes - body.size() - 2, 'x'));
    body.append("\"}");
    return raw(body);
}

ScriptedReply ScriptedReply::never()
{
    ScriptedReply reply;
    reply.neverAnswer = true;
    return reply;
}

// Changes a copy, so it can be chained to any maker and leaves the reply it is called on as it
// was.
ScriptedReply ScriptedReply::after(int milliseconds) const
{
    ScriptedReply delayed = *this;
    delayed.delayMilliseconds = milliseconds;
    return delayed;
}

QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

ScriptedModelServer::ScriptedModelServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedModelServer::accept);
    // Port 0 lets the system pick a free port, so several servers can run side by side; port() and
    // base() have the real one once the constructor is done.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("The scripted model server could not listen on 127.0.0.1.");
}

ScriptedModelServer::~ScriptedModelServer()
{
    m_server.close();
    // The sockets are listed first because abort() emits disconnected, whose handler removes the
    // socket from m_buffers and would upset a loop over the hash itself.
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

QString ScriptedModelServer::base() const
{
    return u"http://127.0.0.1:%1/v1"_s.arg(port());
}

bool ScriptedModelServer::waitForEveryExchange(int timeoutMilliseconds) const
{
    // The counts also match, at 0 and 0, before any request has arrived, so wait for the expected
    // requests first. The client's queued work is looked at only once the counts agree.
    return QTest::qWaitFor([this] { return m_closedConnections == m_requests.size(); },
                           timeoutMilliseconds) &&
           queuedWorkRan();
}

void ScriptedModelServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            ++m_closedConnections;
            // Deleted later, not here, since the socket is still emitting the signal being
            // handled.
            socket->deleteLater();
        });
    }
}

void ScriptedModelServer::readFrom(QTcpSocket *socket)
{
    // A request may arrive in several pieces. Until it is complete nothing is taken from the
    // buffer, and the next readyRead parses it again from the start.
    QByteArray &buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = QString::fromUtf8(requestLine.value(1));
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or with nothing before it, are skipped; a repeated header keeps
        // its last value.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line that ends the headers: with 120 bytes before it and a content length
    // of 30, the request is complete at 154 bytes. Without a content length the body counts as
    // empty.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    m_requests.append(request);

    const ScriptedReply reply =
        m_replies.isEmpty() ? ScriptedReply::withStatus(500, "no scripted reply") : m_replies.takeFirst();
    const bool messagesFormat = request.headers.contains("anthropic-version");
    Q_EMIT requestReceived();
    // The request is recorded and announced all the same; the connection stays open until the
    // client drops it or the server is destroyed.
    if (reply.neverAnswer)
        return;
    if (reply.delayMilliseconds > 0) {
        // With the socket as the timer's context, the delayed answer is cancelled if the client
        // leaves and the socket is deleted first.
        QTimer::singleShot(reply.delayMilliseconds, socket,
                           [this, socket, reply, messagesFormat] { answer(socket, reply, messagesFormat); });
        return;
    }
    answer(socket, reply, messagesFormat);
}

void ScriptedModelServer::answer(QTcpSocket *socket, const ScriptedReply &reply, bool messagesFormat)
{
    const QByteArray body = reply.render ? reply.render(messagesFormat) : reply.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    head += "Content-Type: application/json\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n");
    socket->write(body);
    // Closes only after the pending bytes are written. One request per connection is what lets
    // waitForEveryExchange compare closed connections with requests.
    socket->disconnectFromHost();
}

} // namespace PelmTest
