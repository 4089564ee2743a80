#include "PelmCore/foundation/ProcessRun.h"

#include "PelmCore/foundation/ProcessRuns.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

namespace PelmCore {

namespace {

// How long the output pipe is read after the child exited, when something else still holds it open.
constexpr std::chrono::milliseconds outputGrace{250};

int clampedMilliseconds(qint64 milliseconds)
{
    return int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max()));
}

// A write into a pipe whose reader has gone leaves SIGPIPE pending on this thread (where it is
// blocked); take it, so it is never delivered.
void discardPendingPipeSignal()
{
    sigset_t pending;
    sigemptyset(&pending);
    if (::sigpending(&pending) != 0 || sigismember(&pending, SIGPIPE) != 1)
        return;
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    int taken = 0;
    ::sigwait(&pipeSignal, &taken);
}

bool setNonBlocking(const FileDescriptor &descriptor)
{
    return ::fcntl(descriptor.get(), F_SETFL, ::fcntl(descriptor.get(), F_GETFL) | O_NONBLOCK) == 0;
}

} // namespace

ProcessRun::Deadlines::Deadlines(QDeadlineTimer terminate, QDeadlineTimer kill)
    : m_terminate(terminate)
    , m_kill(kill)
{}

bool ProcessRun::Deadlines::fireTerminate(ChildProcess &child)
{
    if (m_terminateSent || !m_terminate.hasExpired())
        return false;
    child.signal(SIGTERM);
    m_terminateSent = true;
    return true;
}

void ProcessRun::Deadlines::endNow(std::chrono::milliseconds grace)
{
    if (!m_terminateSent)
        m_terminate = QDeadlineTimer(0, Qt::PreciseTimer);
    if (m_kill.remainingTimeAsDuration() > grace)
        m_kill = QDeadlineTimer(grace, Qt::PreciseTimer);
}

int ProcessRun::Deadlines::untilNext() const
{
    qint64 next = m_kill.remainingTime();
    if (!m_terminateSent)
        next = std::min(next, m_terminate.remainingTime());
    return clampedMilliseconds(next);
}

ProcessRun::ProcessRun(const ProcessPolicy &policy, ProcessRuns &runs, const ProcessLaunch &launch,
                       QDeadlineTimer terminate, QDeadlineTimer kill)
    : m_policy(policy)
    , m_runs(runs)
    , m_launch(launch)
    , m_deadlines(terminate, kill)
{
    QStringList secrets = launch.secrets;
    secrets.append(ErrorOutput::secretsIn(launch.environment));
    m_outcome.errors = ErrorOutput(secrets);
}

ProcessOutcome ProcessRun::perform()
{
    // A child that stops reading its input must fail our write, not end the application; the
    // thread's own signal mask is back once the run is over.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    const auto restoreMask = qScopeGuard([&previousMask] {
        discardPendingPipeSignal();
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    });

    if (!m_runs.enter()) {
        m_outcome.failure = ProcessOutcome::Failure::notStarted;
        return std::move(m_outcome);
    }
    // Counted out only once the child is reaped, which every road below ends with.
    const auto leave = qScopeGuard([this] { m_runs.leave(); });

    if (const int error = launch()) {
        m_outcome.failure = ProcessOutcome::Failure::launch;
        m_outcome.error = error;
        return std::move(m_outcome);
    }
    while (!m_child->hasExited()) {
        noticeEnd();
        if (m_deadlines.killDue()) {
            m_child->signal(SIGKILL);
            break;
        }
        if (m_deadlines.fireTerminate(*m_child))
            settle();
        transfer();
    }
    settle();
    drainOutput();
    drainErrors();
    // Whatever the child left running in its group ends with the run.
    m_child->signal(SIGKILL);
    m_child->waitUntilGone();

    if (m_child->statusKnown() && WIFEXITED(m_child->status())) {
        m_outcome.end = ProcessOutcome::End::exited;
        m_outcome.code = WEXITSTATUS(m_child->status());
    } else if (m_child->statusKnown() && WIFSIGNALED(m_child->status())) {
        m_outcome.end = ProcessOutcome::End::signalled;
        m_outcome.code = WTERMSIG(m_child->status());
    }
    m_outcome.endedByOwner = m_endNoticed;
    return std::move(m_outcome);
}

int ProcessRun::launch()
{
    FileDescriptor outputWriteEnd;
    FileDescriptor errorsWriteEnd;
    FileDescriptor inputReadEnd;
    if (m_policy.readsOutput && !FileDescriptor::openPipe(m_output, outputWriteEnd))
        return errno;
    if (m_policy.keepsErrors && !FileDescriptor::openPipe(m_errors, errorsWriteEnd))
        return errno;
    if (m_launch.input && !FileDescriptor::openPipe(inputReadEnd, m_input))
        return errno;
    if (m_input.isOpen() && !setNonBlocking(m_input))
        return errno;
    // Standard error is read only as far as it is ready, wherever the run happens to be.
    if (m_errors.isOpen() && !setNonBlocking(m_errors))
        return errno;

    QByteArrayList arguments{QFile::encodeName(m_launch.program)};
    for (const QString &argument : m_launch.arguments)
        arguments.append(argument.toUtf8());
    const ChildProcess::Streams streams{inputReadEnd.get(), outputWriteEnd.get(), errorsWriteEnd.get(),
                                        m_policy.inheritsInput};
    // Both deadlines run from before the launch, so a body the child never reads cannot hold the run.
    return ChildProcess::launch(m_child, arguments, m_launch.environment, streams, m_policy.group);
}

// Once the owner's runs are ended, this one is cut short: terminated now, killed after the grace.
void ProcessRun::noticeEnd()
{
    if (m_endNoticed || !m_runs.ended())
        return;
    m_endNoticed = true;
    m_deadlines.endNow(m_runs.grace());
}

void ProcessRun::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    if (m_launch.settled)
        m_launch.settled();
}

// Waits for the pipes until the next deadline is due or the runs are ended, then moves what they allow.
void ProcessRun::transfer()
{
    std::array<pollfd, 4> watched{};
    nfds_t count = 0;
    if (m_input.isOpen())
        watched[count++] = pollfd{m_input.get(), POLLOUT, 0};
    if (m_output.isOpen())
        watched[count++] = pollfd{m_output.get(), POLLIN, 0};
    if (m_errors.isOpen())
        watched[count++] = pollfd{m_errors.get(), POLLIN, 0};
    // Readable for good once the runs are ended, so it is watched only until that is noticed.
    if (!m_endNoticed)
        watched[count++] = pollfd{m_runs.wakeDescriptor(), POLLIN, 0};
    // The child's exit shows on no descriptor: it is looked for after a pause that grows while
    // nothing happens.
    const int ready = ::poll(watched.data(), count, std::min(m_pause, m_deadlines.untilNext()));
    if (ready < 0 && errno != EINTR)
        return stop(errno);
    m_pause = ready > 0
                  ? 1
                  : std::min(m_pause * 2, std::max(1, clampedMilliseconds(m_policy.longestPause.count())));
    for (nfds_t index = 0; ready > 0 && index < count; ++index) {
        if (watched[index].revents == 0)
            continue;
        if (watched[index].fd == m_input.get())
            writeInput();
        else if (watched[index].fd == m_output.get())
            readOutput();
        else if (watched[index].fd == m_errors.get())
            readErrors();
    }
}

void ProcessRun::writeInput()
{
    const QByteArray &body = *m_launch.input;
    if (m_written < body.size()) {
        const ssize_t count =
            ::write(m_input.get(), body.constData() + m_written, size_t(body.size() - m_written));
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return;
            if (errno == EPIPE) {
                // The child closed its input early; its exit status tells how the run went.
                discardPendingPipeSignal();
                m_input.close();
                return;
            }
            return stop(errno);
        }
        m_written += count;
    }
    if (m_written == body.size() && !m_input.close())
        stop(errno);
}

void ProcessRun::readOutput()
{
    QByteArray &collected = m_outcome.output;
    const qsizetype before = collected.size();
    collected.resize(before + m_policy.readChunk);
    const ssize_t count = ::read(m_output.get(), collected.data() + before, size_t(m_policy.readChunk));
    collected.resize(before + std::max<qsizetype>(count, 0));
    if (count < 0) {
        if (errno != EAGAIN && errno != EINTR)
            stop(errno);
        return;
    }
    if (count == 0) {
        m_output.close();
        return;
    }
    if (collected.size() > m_policy.largestOutput) {
        m_child->signal(SIGTERM);
        fail(ProcessOutcome::Failure::outputTooLarge);
    }
}

// One chunk of standard error, at most; gives whether the pipe still had something to give.
bool ProcessRun::readErrors()
{
    std::array<char, 4'096> chunk;
    const ssize_t count = ::read(m_errors.get(), chunk.data(), chunk.size());
    if (count > 0) {
        m_outcome.errors.append(chunk.data(), count);
        return true;
    }
    if (count == 0 || (errno != EAGAIN && errno != EINTR))
        m_errors.close();
    return false;
}

// What the child wrote before it exited is in the output pipe; a process it left behind may hold
// the pipe open, so that gets a short grace and never the run's limits.
void ProcessRun::drainOutput()
{
    const QDeadlineTimer grace(outputGrace, Qt::PreciseTimer);
    while (m_output.isOpen() && !grace.hasExpired()) {
        pollfd output{m_output.get(), POLLIN, 0};
        const int ready = ::poll(&output, 1, clampedMilliseconds(grace.remainingTime()));
        if (ready < 0 && errno != EINTR)
            return stop(errno);
        if (ready > 0)
            readOutput();
    }
}

// What the pipe still holds once the child is gone: a pipe holds 64 KB by default, and a process
// left behind that keeps writing must not hold the run.
void ProcessRun::drainErrors()
{
    for (int chunks = 0; chunks < 16 && m_errors.isOpen() && readErrors(); ++chunks) {
    }
}

// A platform failure after the launch: the pipes are given up and the child is left to the deadlines.
void ProcessRun::stop(int error)
{
    fail(ProcessOutcome::Failure::platform, error);
}

void ProcessRun::fail(ProcessOutcome::Failure failure, int error)
{
    if (m_outcome.failure == ProcessOutcome::Failure::none) {
        m_outcome.failure = failure;
        m_outcome.error = error;
    }
    m_input.close();
    m_output.close();
}

} // namespace PelmCore
