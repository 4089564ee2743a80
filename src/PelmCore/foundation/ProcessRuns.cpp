#include "PelmCore/foundation/ProcessRuns.h"

#include <QCoreApplication>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace PelmCore {

namespace {

// The last steps of a run's thread once its child is killed: the reaping and the answer.
constexpr std::chrono::seconds endMargin{1};

} // namespace

ProcessRuns::ProcessRuns(std::chrono::milliseconds grace)
    : m_grace(std::max(grace, std::chrono::milliseconds::zero()))
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    // Neither end may reach a child.
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
}

std::shared_ptr<ProcessRuns> ProcessRuns::create(std::chrono::milliseconds grace)
{
    std::shared_ptr<ProcessRuns> runs(new ProcessRuns(grace));
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // Emitted on the GUI thread, which then waits for the set; the set itself may be gone by then.
        runs->m_quitHook = QObject::connect(application, &QCoreApplication::aboutToQuit,
                                            [weak = std::weak_ptr<ProcessRuns>(runs)] {
                                                if (const std::shared_ptr<ProcessRuns> live = weak.lock())
                                                    live->endAll();
                                            });
    }
    return runs;
}

ProcessRuns::~ProcessRuns()
{
    QObject::disconnect(m_quitHook);
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
}

bool ProcessRuns::enter()
{
    const std::lock_guard lock(m_mutex);
    if (m_ended)
        return false;
    ++m_running;
    return true;
}

void ProcessRuns::leave()
{
    const std::lock_guard lock(m_mutex);
    if (--m_running == 0)
        m_idle.notify_all();
}

void ProcessRuns::endAll()
{
    std::unique_lock lock(m_mutex);
    if (!m_ended.exchange(true) && m_wakeWrite >= 0) {
        // Never read: the pipe stays readable for every run that polls it from now on.
        const char wake = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &wake, 1);
    }
    m_idle.wait_for(lock, m_grace + endMargin, [this] { return m_running == 0; });
}

} // namespace PelmCore
