#pragma once

#include <QObject>
#include <QTest>
#include <QTimer>

namespace PelmTest {

// Runs the event loop until the work already queued for a later turn (zero-time timers, in the
// order they were started) has run: a step queued now comes after it. False when the loop did
// not get there within `timeoutMilliseconds`.
inline bool queuedWorkRan(int timeoutMilliseconds = 5000)
{
    QObject context;
    bool ran = false;
    QTimer::singleShot(0, &context, [&ran] { ran = true; });
    return QTest::qWaitFor([&ran] { return ran; }, timeoutMilliseconds);
}

} // namespace PelmTest
