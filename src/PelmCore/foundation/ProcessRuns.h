#pragma once

#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace PelmCore {

// The children one owner has running, each run on the thread that launches, ends and reaps its child.
// Ending the set, when its owner goes or the application quits, asks every run to end its child
// at once (terminate, then kill after the grace) and waits until each is reaped, so no child
// outlives the application or stays behind as a zombie. Only a run's own thread signals its
// child: it alone knows when the process id stops being ours.
class ProcessRuns final {
public:
    // A set that also ends itself when the application quits.
    static std::shared_ptr<ProcessRuns> create(std::chrono::milliseconds grace);
    ~ProcessRuns();
    Q_DISABLE_COPY_MOVE(ProcessRuns)

    // How long an ended child is given to terminate before it is killed.
    std::chrono::milliseconds grace() const { return m_grace; }

    // Counts a run in before it launches; false once the set was ended, when no child may start.
    bool enter();
    // Counts a run out once its child is reaped.
    void leave();

    bool ended() const { return m_ended; }
    // Readable once the set was ended, so a run waiting in `poll` wakes at once; -1 when the pipe
    // could not be made, and then a run sees the end at its next wake-up.
    int wakeDescriptor() const { return m_wakeRead; }

    // Asks every run to end its child and waits until each is reaped: a killed child goes at
    // once, so the wait is bounded by the grace and a short margin.
    void endAll();

private:
    explicit ProcessRuns(std::chrono::milliseconds grace);

    std::chrono::milliseconds m_grace;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
    std::atomic<bool> m_ended = false;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    QMetaObject::Connection m_quitHook;
};

} // namespace PelmCore
