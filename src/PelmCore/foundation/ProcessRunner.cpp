/*
 * Hands each launch to a stack-local ProcessRun that borrows the policy and the shared
 * ProcessRuns, so the runner must outlive the call. Pauses and endings go through that same set,
 * which is how ending one copy also cuts short another's pause.
 */
#include "PelmCore/foundation/ProcessRunner.h"

#include "PelmCore/foundation/ProcessRun.h"
#include "PelmCore/foundation/ProcessRuns.h"

#include <algorithm>
#include <limits>
#include <poll.h>
#include <unistd.h>

#ifdef Q_OS_MACOS
#include <crt_externs.h>
#endif

namespace PelmCore {

// Reads m_policy, not the moved-from parameter, which relies on m_policy being declared before
// m_runs. Limits of 10 s and 12 s give a grace of 2 s; a negative gap becomes zero.
ProcessRunner::ProcessRunner(ProcessPolicy policy)
    : m_policy(std::move(policy))
    , m_runs(ProcessRuns::create(m_policy.killAfter - m_policy.terminateAfter))
{}

ProcessRunner::Deadlines ProcessRunner::deadlinesFromNow() const
{
    return {QDeadlineTimer(m_policy.terminateAfter, Qt::PreciseTimer),
            QDeadlineTimer(m_policy.killAfter, Qt::PreciseTimer)};
}

ProcessOutcome ProcessRunner::run(const ProcessLaunch &launch) const
{
    return run(launch, deadlinesFromNow());
}

ProcessOutcome ProcessRunner::run(const ProcessLaunch &launch, const Deadlines &deadlines) const
{
    ProcessRun run(m_policy, *m_runs, launch, deadlines.terminate, deadlines.kill);
    return run.perform();
}

bool ProcessRunner::pause(std::chrono::milliseconds pause) const
{
    const QDeadlineTimer until(pause, Qt::PreciseTimer);
    while (!m_runs->ended() && !until.hasExpired()) {
        // With a descriptor of -1, poll ignores the entry and just sleeps, so an ending is noticed
        // only afterwards. A signal may wake it early; the loop then waits out the remainder.
        pollfd wake{m_runs->wakeDescriptor(), POLLIN, 0};
        ::poll(&wake, 1, int(std::clamp<qint64>(until.remainingTime(), 0, std::numeric_limits<int>::max())));
    }
    return !m_runs->ended();
}

bool ProcessRunner::ended() const
{
    return m_runs->ended();
}

void ProcessRunner::endAll() const
{
    m_runs->endAll();
}

QByteArrayList ProcessRunner::currentEnvironment()
{
#ifdef Q_OS_MACOS
    char **entry = *_NSGetEnviron();
#else
    char **entry = environ;
#endif
    QByteArrayList entries;
    for (; *entry != nullptr; ++entry)
        entries.append(QByteArray(*entry));
    return entries;
}

} // namespace PelmCore
