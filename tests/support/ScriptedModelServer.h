#pragma once

#include "PelmCore/assistant/AIToolCall.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

namespace PelmTest {

// One scripted answer. Text and tool-call answers are written in the format of the request they
// answer (the messages format for a request with an "anthropic-version" header, chat completions
// otherwise).
struct ScriptedReply {
    int status = 200;
    // The body; when `render` is set, it builds the body for the request's format instead.
    QByteArray body;
    std::function<QByteArray(bool messagesFormat)> render;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Answer only after this long; never answer at all.
    int delayMilliseconds = 0;
    bool neverAnswer = false;

    static ScriptedReply text(const QString &text);
    // Tool calls, with `text` beside them.
    static ScriptedReply toolCalls(const QList<PelmCore::AIToolCall> &calls, const QString &text = QString());
    // A 200 answer whose body carries an error object.
    static ScriptedReply errorObject(const QString &message);
    static ScriptedReply withStatus(int status, const QByteArray &body);
    // A 200 answer with exactly these bytes.
    static ScriptedReply raw(const QByteArray &body);
    static ScriptedReply redirect(int status, const QString &location);
    // A 200 answer of `bytes` bytes of JSON text.
    static ScriptedReply huge(qint64 bytes);
    static ScriptedReply never();
    ScriptedReply after(int milliseconds) const;
};

// What the server was asked.
struct RecordedRequest {
    QByteArray method;
    QString path;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QJsonObject json() const;
};

// A language-model provider for tests: plain HTTP on 127.0.0.1 on a port of the system's choice,
// answering each request with the next scripted reply (500 when none is left) and recording what
// it was asked.
class ScriptedModelServer final : public QObject {
    Q_OBJECT

public:
    ScriptedModelServer();
    ~ScriptedModelServer() override;

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>/v1".
    QString base() const;
    void enqueue(const ScriptedReply &reply) { m_replies.append(reply); }
    const QList<RecordedRequest> &requests() const { return m_requests; }
    // How many connections have closed: each carries one request, so once as many have closed as
    // requests came, every exchange is over, answered or dropped by the client.
    int closedConnections() const { return m_closedConnections; }
    // Runs the event loop until every exchange is over and what the client queued on it has run;
    // false when one is still open after `timeoutMilliseconds`.
    bool waitForEveryExchange(int timeoutMilliseconds = 10000) const;

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const ScriptedReply &reply, bool messagesFormat);

    QTcpServer m_server;
    QList<ScriptedReply> m_replies;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_closedConnections = 0;
};

} // namespace PelmTest
