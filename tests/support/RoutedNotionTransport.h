#pragma once

#include "PelmCore/notion/NotionTransport.h"
#include "support/NotionApiRouter.h"
#include "support/NotionRequestRecord.h"
#include "support/NotionWorkspaceStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>

namespace PelmTest {

// The Notion emulator's API answered in process, without the helper or HTTP: each helper command
// line the service builds (`api [-X METHOD] path` with the body on standard input, `datasources
// query`) becomes the request the helper would send, answered at once from the workspace store. For
// tests and benches of whole runs that would otherwise wait on hundreds of helper starts.
class RoutedNotionTransport final : public PelmCore::NotionTransport {
public:
    using Answer = PelmCore::Result<QByteArray, PelmCore::PelmDataError>;

    explicit RoutedNotionTransport(NotionWorkspaceStore &store)
        : m_store(store)
    {}

    // The `skip`+1-th request of `method` to a path starting with `pathPrefix` fails, as a helper
    // that lost its connection does.
    void failRequest(const QString &method, const QString &pathPrefix, int skip) const
    {
        m_faults.append({method, pathPrefix, skip});
    }
    // Called with each request before it is answered, so a test can change the workspace mid-run.
    void observe(std::function<void(const NotionRequestRecord &)> observer) const
    {
        m_observer = std::move(observer);
    }
    // Each request as "METHOD /path", in order.
    const QStringList &requests() const { return m_requests; }
    void clearRequests() const { m_requests.clear(); }

    QCoro::Task<Answer> run(QStringList arguments, std::optional<QByteArray> input) const override
    {
        co_return answer(arguments, input);
    }

private:
    struct Fault {
        QString method;
        QString pathPrefix;
        int skip = 0;
    };

    Answer answer(const QStringList &arguments, const std::optional<QByteArray> &input) const
    {
        NotionRequestRecord record;
        if (arguments.size() >= 3 && arguments.at(0) == QLatin1String("datasources")) {
            QJsonObject body{{QStringLiteral("page_size"), arguments.value(4).toInt()}};
            const qsizetype cursor = arguments.indexOf(QStringLiteral("--start-cursor"));
            if (cursor > 0)
                body.insert(QStringLiteral("start_cursor"), arguments.value(cursor + 1));
            record.method = QStringLiteral("POST");
            record.path = QStringLiteral("/v1/data_sources/") + arguments.at(2) + QStringLiteral("/query");
            record.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        } else if (!arguments.isEmpty() && arguments.first() == QLatin1String("api")) {
            const bool withMethod = arguments.value(1) == QLatin1String("-X");
            record.method = withMethod ? arguments.value(2) : QStringLiteral("GET");
            const QString target = arguments.value(withMethod ? 3 : 1);
            const qsizetype mark = target.indexOf(u'?');
            record.path = u'/' + (mark < 0 ? target : target.left(mark));
            record.query = mark < 0 ? QString() : target.mid(mark + 1);
            record.body = input.value_or(QByteArray());
        } else {
            return PelmCore::PelmDataError::sourceUnavailable(QStringLiteral("unknown helper command"));
        }
        m_requests.append(record.method + u' ' + record.path);
        if (m_observer)
            m_observer(record);
        for (Fault &fault : m_faults) {
            if (fault.method != record.method || !record.path.startsWith(fault.pathPrefix))
                continue;
            if (fault.skip-- == 0)
                return PelmCore::PelmDataError::sourceUnavailable(QStringLiteral("connection lost"));
        }
        const NotionReply reply = m_router.route(record);
        if (reply.status < 200 || reply.status > 299)
            return PelmCore::PelmDataError::sourceUnavailable(QString::fromUtf8(reply.body));
        return reply.body;
    }

    NotionWorkspaceStore &m_store;
    mutable NotionApiRouter m_router{m_store};
    mutable QList<Fault> m_faults;
    mutable QStringList m_requests;
    mutable std::function<void(const NotionRequestRecord &)> m_observer;
};

} // namespace PelmTest
