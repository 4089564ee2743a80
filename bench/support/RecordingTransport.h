#pragma once

#include "PelmCore/notion/NotionTransport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>
#include <utility>

namespace PelmBench {

// Passes every helper run on to `helper`, noting its arguments and body, how long the runs took in
// all and how many are under way, for benches that replay what the application ran.
class RecordingTransport final : public PelmCore::NotionTransport {
public:
    struct Call {
        QStringList arguments;
        QByteArray input;

        // The command line of the call run bare through `program`: verbose, as the transport runs it.
        QByteArrayList command(const QByteArray &program) const
        {
            QByteArrayList command{program, "-v"};
            for (const QString &argument : arguments)
                command.append(argument.toUtf8());
            return command;
        }
    };

    explicit RecordingTransport(std::shared_ptr<const PelmCore::NotionTransport> helper)
        : m_helper(std::move(helper))
    {}

    QCoro::Task<PelmCore::Result<QByteArray, PelmCore::PelmDataError>>
    run(QStringList arguments, std::optional<QByteArray> input) const override
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_calls.append({arguments, input.value_or(QByteArray())});
        }
        m_running.fetch_add(1);
        QElapsedTimer clock;
        clock.start();
        PelmCore::Result<QByteArray, PelmCore::PelmDataError> answer =
            co_await m_helper->run(std::move(arguments), std::move(input));
        m_runNs.fetch_add(clock.nsecsElapsed());
        m_running.fetch_sub(1);
        co_return answer;
    }

    // What the helper's transport learnt and counted, so the application's reads see it as they do
    // without the recording.
    bool lacksSubcommand(const QString &name) const override { return m_helper->lacksSubcommand(name); }
    bool needsIntegrationToken() const override { return m_helper->needsIntegrationToken(); }
    std::optional<quint64> runsStarted() const override { return m_helper->runsStarted(); }

    // Seconds spent in runs since the last call.
    double takeRunSeconds() const { return double(m_runNs.exchange(0)) / 1e9; }
    // Runs started and not yet answered.
    int running() const { return m_running.load(); }

    // The calls that reached Notion since the last `clearCalls`: a refused `datasources` run, which
    // teaches the transport that the helper lacks it, is left out.
    QList<Call> apiCalls() const
    {
        const QMutexLocker lock(&m_mutex);
        QList<Call> calls;
        for (const Call &call : m_calls) {
            if (call.arguments.value(0) == QStringLiteral("api"))
                calls.append(call);
        }
        return calls;
    }
    void clearCalls() const
    {
        const QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }
    // Every call so far, and those from the `first`-th on.
    qsizetype callCount() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls.size();
    }
    QList<Call> callsFrom(qsizetype first) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls.mid(first);
    }

private:
    std::shared_ptr<const PelmCore::NotionTransport> m_helper;
    mutable QMutex m_mutex;
    mutable QList<Call> m_calls;
    mutable std::atomic<qint64> m_runNs{0};
    mutable std::atomic<int> m_running{0};
};

} // namespace PelmBench
