/*
 * Suspends a coroutine until a thread has finished; one already finished costs no wait.
 */
#include "PelmCore/foundation/WorkerRun.h"

#include <QCoro/QCoroThread>

#include <chrono>

namespace PelmCore {

QCoro::Task<> workerFinished(QThread *thread)
{
    while (!thread->isFinished())
        co_await qCoro(thread).waitForFinished(std::chrono::milliseconds(100));
}

} // namespace PelmCore
