#pragma once

#include <QCoro/QCoroTask>

namespace PelmTest {

// A task without a result as one that answers when it has ended, for awaitTask.
inline QCoro::Task<bool> ended(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

} // namespace PelmTest
