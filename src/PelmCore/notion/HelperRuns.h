#pragma once

#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace PelmCore {

// The helpers one owner has running, each on a thread of its own that launches, ends and reaps it.
// Ending the set, when its owner goes or the application quits, asks every run to end its helper
// at once (terminate, then kill after the grace) and waits until each is reaped, so no helper
// outlives the application or stays behind as a zombie. Only a run's own thread signals its
// helper: it alone knows when the process id stops being ours.
class HelperRuns final {
public:
    // A set that also ends itself when the application quits.
    static std::shared_ptr<HelperRuns> create(std::chrono::milliseconds grace);
    ~HelperRuns();
    Q_DISABLE_COPY_MOVE(HelperRuns)

    // How long an ended helper is given to terminate before it is killed.
    std::chrono::milliseconds grace() const { return m_grace; }

    // Counts a run in before it launches; false once the set was ended, when no helper may start.
    bool enter();
    // Counts a run out once its helper is reaped.
    void leave();

    bool ended() const { return m_ended; }
    // Readable once the set was ended, so a run waiting in `poll` wakes at once; -1 when the pipe
    // could not be made, and then a run sees the end at its next wake-up.
    int wakeDescriptor() const { return m_wakeRead; }

    // Asks every run to end its helper and waits until each is reaped: a killed helper goes at
    // once, so the wait is bounded by the grace and a short margin.
    void endAll();

private:
    explicit HelperRuns(std::chrono::milliseconds grace);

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
