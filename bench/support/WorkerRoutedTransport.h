#pragma once

#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/notion/NotionTransport.h"
#include "support/NotionWorkspaceStore.h"
#include "support/RoutedNotionTransport.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMutex>
#include <QStringList>

#include <optional>
#include <utility>

namespace PelmBench {

// The emulator's workspace answered in process (see RoutedNotionTransport), each request on a
// thread of its own, one at a time, its answer reaching the caller on a later turn of its event
// loop as a helper run's does: serving the pages costs the caller's thread nothing, so a bench of
// a refresh times the application alone. It owns the workspace, so a request still under way when
// its caller is gone reads a workspace that is still there.
class WorkerRoutedTransport final : public PelmCore::NotionTransport {
public:
    using Answer = PelmCore::Result<QByteArray, PelmCore::PelmDataError>;

    explicit WorkerRoutedTransport(PelmTest::NotionWorkspaceStore store)
        : m_store(std::move(store))
    {}

    QCoro::Task<Answer> run(QStringList arguments, std::optional<QByteArray> input) const override
    {
        const PelmCore::WorkerRun<std::optional<Answer>> answer =
            startAnswer(std::move(arguments), std::move(input));
        co_await PelmCore::workerFinished(answer.thread.get());
        co_return std::move(**answer.result);
    }

private:
    PelmCore::WorkerRun<std::optional<Answer>> startAnswer(QStringList arguments,
                                                           std::optional<QByteArray> input) const
    {
        return PelmCore::startWorker<std::optional<Answer>>([this, arguments = std::move(arguments),
                                                             input = std::move(input)] {
            const QMutexLocker lock(&m_mutex);
            std::optional<Answer> answer;
            QCoro::waitFor([&]() -> QCoro::Task<> { answer = co_await m_routed.run(arguments, input); }());
            return answer;
        });
    }

    PelmTest::NotionWorkspaceStore m_store;
    PelmTest::RoutedNotionTransport m_routed{m_store};
    mutable QMutex m_mutex;
};

} // namespace PelmBench
