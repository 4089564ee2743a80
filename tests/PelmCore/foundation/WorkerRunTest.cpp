/*
 * Checks that waiting for a worker thread ends once the thread is done, whether or not its
 * finished signal is heard. Each row starts a worker that sleeps and then returns 42, waits for it
 * through QCoro, and reads the result only after the wait.
 */
#include "PelmCore/foundation/WorkerRun.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <thread>

using namespace PelmCore;

namespace {

WorkerRun<int> startAnswer(std::chrono::milliseconds delay)
{
    return startWorker<int>([delay] {
        std::this_thread::sleep_for(delay);
        return 42;
    });
}

} // namespace

class WorkerRunTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitEndsWithTheWorker_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("signalHeard");

        QTest::newRow("finished signal heard") << 30 << true;
        QTest::newRow("finished before the wait") << 0 << true;
        // A thread that ends between QCoro's look at it and its listening is never heard; the same
        // as a finished signal that never arrives.
        QTest::newRow("finished signal never heard") << 30 << false;
    }

    void waitEndsWithTheWorker()
    {
        QFETCH(int, delay);
        QFETCH(bool, signalHeard);

        const WorkerRun<int> run = startAnswer(std::chrono::milliseconds(delay));
        // Blocking the signals mimics the missed signal; the 30 ms sleep leaves time to do so
        // before the thread ends.
        run.thread->blockSignals(!signalHeard);
        // Joining here makes sure the thread has already finished when the wait begins, instead of
        // leaving that to timing.
        if (delay == 0)
            run.thread->wait();
        QElapsedTimer elapsed;
        elapsed.start();
        QCoro::waitFor(workerFinished(run.thread.get()));
        QVERIFY(run.thread->isFinished());
        QCOMPARE(*run.result, 42);
        QVERIFY2(elapsed.elapsed() < 5'000, "the wait outlived its worker");
    }
};

PELM_TEST_CLASS(WorkerRunTest)
#include "WorkerRunTest.moc"
