#pragma once

#include <QCoro/QCoroTask>
#include <QThread>

#include <functional>
#include <memory>

namespace PelmCore {

// Work that takes longer than the GUI thread may stall, running on a thread of its own. A
// coroutine awaits `workerFinished(run.thread.get())` and then reads `result`. Start it
// from a plain function, never from a lambda inside the coroutine: GCC 12 destroys a lambda
// passed into a coroutine twice.
template <typename Value>
struct WorkerRun {
    std::shared_ptr<Value> result;
    std::unique_ptr<QThread> thread;
};

template <typename Value>
WorkerRun<Value> startWorker(std::function<Value()> work)
{
    auto result = std::make_shared<Value>();
    std::unique_ptr<QThread> thread(QThread::create([result, work = std::move(work)] { *result = work(); }));
    thread->start();
    return {result, std::move(thread)};
}

// Ends when the worker's thread has finished. QCoro's own wait looks whether the thread has finished
// and only then listens for its finished signal, so a thread ending in between would be waited for
// forever; this wait listens again at short intervals until the thread is seen finished.
QCoro::Task<> workerFinished(QThread *thread);

} // namespace PelmCore
