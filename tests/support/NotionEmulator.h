#pragma once

#include "support/NotionApiRouter.h"
#include "support/NotionFault.h"
#include "support/NotionRequestRecord.h"
#include "support/NotionWorkspaceStore.h"

#include <QElapsedTimer>
#include <QHttpServer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QHttpServerRequest;
class QHttpServerResponder;

namespace PelmTest {

// An HTTP server on 127.0.0.1 that speaks the part of Notion's public API v1 the system uses,
// serving the project's workspace fixture, so that the real `ntn` helper can run against it offline.
// Every request needs the bearer token and a Notion-Version header; every request is recorded. Faults
// replace or delay the answers of chosen requests. It answers on the thread that owns it, so a test
// that waits for a child process must keep that thread's event loop running.
class NotionEmulator final : public QObject {
    Q_OBJECT

public:
    explicit NotionEmulator(QObject *parent = nullptr);

    static QString defaultFixturePath();
    static QString defaultToken() { return QStringLiteral("secret_pelm_emulator"); }
    // The API version the emulated answers follow (the first with data sources).
    static QString apiVersion() { return QStringLiteral("2025-09-03"); }

    // Loads the fixture and starts listening (port 0: any free port).
    bool start(const QString &fixturePath = defaultFixturePath(), quint16 port = 0);
    QString errorString() const { return m_error; }
    QUrl baseUrl() const;

    QString token() const { return m_token; }
    void setToken(const QString &token) { m_token = token; }

    NotionWorkspaceStore &workspace() { return m_store; }
    // Switches the identity that users/me reports ("person", "personBot", "workspaceBot", …).
    bool signIn(const QString &identityName) { return m_store.setSignedIn(identityName); }
    // Someone else edits a page: the properties are written and last_edited_time moves.
    bool changePage(const QString &pageID, const QJsonObject &properties);
    void setPageSizeCap(int cap) { m_router.setPageSizeCap(cap); }

    // At most `requests` requests answered in any `window` (Notion allows an integration three a
    // second); the rest get 429 with the seconds until a slot frees as Retry-After. 0 lifts the limit.
    void setRateLimit(int requests, std::chrono::milliseconds window = std::chrono::seconds(1));
    // The requests refused for the rate limit so far.
    int rateLimitedCount() const;

    void addFault(const NotionFault &fault) { m_faults.append(fault); }
    void answerNext(const QString &method, const QString &pathPattern, const NotionReply &reply,
                    int times = 1);
    void delayNext(const QString &method, const QString &pathPattern, int milliseconds, int times = 1);
    void clearFaults() { m_faults.clear(); }

    const QList<NotionRequestRecord> &requests() const { return m_requests; }
    // Each recorded request as "METHOD /path", in the order received.
    QStringList requestLines() const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    // A request arrived and was recorded; its answer is sent after this returns (or after its delay).
    void requestReceived(const PelmTest::NotionRequestRecord &record);

private:
    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    NotionReply answer(const NotionRequestRecord &record, const std::optional<NotionReply> &faultReply);
    std::optional<NotionFault> takeFault(const NotionRequestRecord &record);
    // The 429 answer when the request is over the rate limit, else absent (and it counts).
    std::optional<NotionReply> rateLimitRefusal();

    QHttpServer m_server;
    NotionWorkspaceStore m_store;
    NotionApiRouter m_router{m_store};
    quint16 m_port = 0;
    QString m_token = defaultToken();
    QString m_error;
    QList<NotionFault> m_faults;
    QList<NotionRequestRecord> m_requests;
    QElapsedTimer m_clock;
    int m_rateLimit = 0;
    qint64 m_rateWindow = 1000;
    // When the requests of the last window within the rate limit arrived.
    QList<qint64> m_acceptedAt;
};

} // namespace PelmTest
