#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <optional>

namespace PelmTest {

template <typename T>
struct TaskOutcome {
    std::optional<T> result;
    QEventLoop loop;
};

// Owns the task until it ends, so a task that outlives a timed-out wait still ends safely.
template <typename T>
QCoro::Task<> deliverOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    outcome->result.emplace(co_await task);
    outcome->loop.quit();
}

// Runs the event loop until the task has finished (QCoro::waitFor needs a default-constructible
// result, which the service's results are not). Absent when the task is still running after
// `timeoutMilliseconds`.
template <typename T>
std::optional<T> awaitTask(QCoro::Task<T> task, int timeoutMilliseconds = 60000)
{
    const auto outcome = std::make_shared<TaskOutcome<T>>();
    deliverOutcome(std::move(task), outcome);
    if (!outcome->result) {
        QTimer::singleShot(timeoutMilliseconds, &outcome->loop, &QEventLoop::quit);
        outcome->loop.exec();
    }
    return outcome->result;
}

// A task without a result as one that answers once it has ended, for awaitTask.
inline QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

} // namespace PelmTest
