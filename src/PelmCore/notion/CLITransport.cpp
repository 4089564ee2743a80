#include "PelmCore/notion/CLITransport.h"

#include "PelmCore/foundation/ErrorOutput.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/notion/HelperRefusal.h"
#include "PelmCore/notion/HelperRuns.h"
#include "PelmCore/notion/HelperTraits.h"
#include "PelmCore/notion/NotionApiVersion.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/platform/AppBundle.h"

#include <QByteArrayList>
#include <QCoro/QCoroFuture>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef Q_OS_MACOS
#include <crt_externs.h>
#endif

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

using RunResult = Result<QByteArray, PelmDataError>;

// Variables that would point the helper at another server, workspace, configuration or identity
// than the one this application chose; the token pair is set again only from our own token.
constexpr std::array<const char *, 10> scrubbedVariables{
    "NOTION_API_TOKEN",    "NOTION_KEYRING", "NOTION_API_BASE_URL",
    "NOTION_BASE_URL",     "NOTION_ENV",     "NOTION_API_VERSION",
    "NOTION_WORKSPACE_ID", "NOTION_HOME",    "NOTION_WORKERS_CONFIG_FILE",
    "XDG_CONFIG_HOME"};

// How long the output pipe is read after the helper exited, when something else still holds it open.
constexpr std::chrono::milliseconds outputGrace{250};

PelmDataError incompleteRun()
{
    return PelmDataError::sourceUnavailable(NotionMessages::incompleteRun());
}

PelmDataError platformFailure(int error)
{
    return PelmDataError::sourceUnavailable(qt_error_string(error));
}

char **processEnvironment()
{
#ifdef Q_OS_MACOS
    return *_NSGetEnviron();
#else
    return environ;
#endif
}

// The application's environment, byte for byte, without the variables whose name `scrubbed` accepts.
template <typename Predicate>
QByteArrayList environmentWithout(Predicate scrubbed)
{
    QByteArrayList entries;
    for (char **entry = processEnvironment(); *entry != nullptr; ++entry) {
        const QByteArray variable(*entry);
        if (!scrubbed(variable.left(variable.indexOf('='))))
            entries.append(variable);
    }
    return entries;
}

// The application's environment without the scrubbed variables, naming the API version the
// answers are decoded for (without one the published helper looks the latest up on the network
// before every call, and fails offline); with a token, the pair that makes the helper act as that
// integration.
QByteArrayList childEnvironment(const std::optional<QString> &token)
{
    QByteArrayList entries = environmentWithout([](const QByteArray &name) {
        return std::any_of(scrubbedVariables.begin(), scrubbedVariables.end(),
                           [&name](const char *scrubbedName) { return name == scrubbedName; });
    });
    entries.append(QByteArray("NOTION_API_VERSION=") + NotionApiVersion::pinned);
    if (token) {
        entries.append(QByteArray("NOTION_API_TOKEN=" + token->toUtf8()));
        entries.append(QByteArrayLiteral("NOTION_KEYRING=0"));
    }
    return entries;
}

// The environment of the helper's browser sign-in: the application's own without every variable
// whose name starts with "NOTION_" or "NTN_" and without XDG_CONFIG_HOME.
QByteArrayList signInEnvironment()
{
    return environmentWithout([](const QByteArray &name) {
        return name.startsWith("NOTION_") || name.startsWith("NTN_") || name == "XDG_CONFIG_HOME";
    });
}

struct HelperLaunch {
    QString program;
    QStringList arguments;
    std::optional<QByteArray> input;
    QByteArrayList environment;
    // The token in `environment`, which no failure's detail may carry.
    std::optional<QString> token;
    CLITransport::Limits limits;
    std::shared_ptr<HelperRuns> runs;
    // What its refusals teach is kept under the helper's key.
    std::shared_ptr<HelperTraits> traits;
    QString helperKey;
};

// A file descriptor that is closed when it goes out of scope, unless closed before.
class Descriptor final {
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    Descriptor(Descriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    Q_DISABLE_COPY(Descriptor)
    ~Descriptor() { close(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // False, with errno set, when the platform reports a failure (the descriptor is gone either way).
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd = -1;
};

// A pipe whose ends are closed on exec: only the end handed to the helper on purpose reaches it.
bool openPipe(Descriptor &readEnd, Descriptor &writeEnd)
{
    int fds[2];
#ifdef Q_OS_LINUX
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
#else
    if (::pipe(fds) != 0)
        return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
    readEnd = Descriptor(fds[0]);
    writeEnd = Descriptor(fds[1]);
    return true;
}

// Whether the helper leads a process group of its own, with everything it starts.
enum class Grouping { ownGroup, sharedGroup };

// The launched helper. It is reaped before it is forgotten, so its process id stays ours for every
// signal we send and no run leaves a process or a zombie behind. A helper that leads its own group
// is signalled with the whole group, so what it started cannot outlive it; the group's id stays
// ours while the helper is unreaped, even after it exited, so its exit is only noticed
// (`hasExited`) and the leftovers of the group are ended before it is reaped.
class Child final {
public:
    Child(pid_t pid, Grouping grouping)
        : m_pid(pid)
        , m_grouping(grouping)
    {}
    Q_DISABLE_COPY_MOVE(Child)
    ~Child()
    {
        signal(SIGKILL);
        waitUntilGone();
    }

    void signal(int number) const
    {
        if (m_reaped)
            return;
        if (m_grouping == Grouping::ownGroup)
            ::kill(-m_pid, number);
        else
            ::kill(m_pid, number);
    }
    // Whether the helper has ended, leaving it unreaped.
    bool hasExited()
    {
        while (!m_reaped) {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
                return info.si_pid == m_pid;
            if (errno != EINTR) {
                // Reaped elsewhere (SIGCHLD ignored): gone, status unknown.
                m_reaped = true;
            }
        }
        return true;
    }
    bool tryReap() { return reap(WNOHANG); }
    void waitUntilGone() { reap(0); }
    bool exitedWithSuccess() const { return exitStatus() == 0; }
    // The status a reaped helper exited with; absent when a signal ended it or it is unknown.
    std::optional<int> exitStatus() const
    {
        if (m_statusKnown && WIFEXITED(m_status))
            return WEXITSTATUS(m_status);
        return std::nullopt;
    }
    // How a reaped helper ended, for a failure's detail.
    QString statusText() const
    {
        if (m_statusKnown && WIFEXITED(m_status))
            return NotionMessages::helperExited(WEXITSTATUS(m_status));
        if (m_statusKnown && WIFSIGNALED(m_status))
            return NotionMessages::helperSignalled(WTERMSIG(m_status));
        return NotionMessages::helperStatusUnknown();
    }

private:
    bool reap(int options)
    {
        while (!m_reaped) {
            const pid_t result = ::waitpid(m_pid, &m_status, options);
            if (result == 0)
                return false;
            if (result < 0 && errno == EINTR)
                continue;
            // Anything but our child means it was reaped elsewhere (SIGCHLD ignored): gone, status unknown.
            m_statusKnown = result == m_pid;
            m_reaped = true;
        }
        return true;
    }

    pid_t m_pid;
    Grouping m_grouping;
    int m_status = 0;
    bool m_reaped = false;
    bool m_statusKnown = false;
};

// The run's two timers, both counted from its first launch: a request to terminate, then signal 9.
// Each fires once; neither does anything to a process that has already been reaped.
class Deadlines final {
public:
    Deadlines(QDeadlineTimer terminate, QDeadlineTimer kill)
        : m_terminate(terminate)
        , m_kill(kill)
    {}

    void fireTerminate(const Child &child)
    {
        if (!m_terminateSent && m_terminate.hasExpired()) {
            child.signal(SIGTERM);
            m_terminateSent = true;
        }
    }
    bool killDue() const { return m_kill.hasExpired(); }
    // The run is ended before its time: terminate now, kill after `grace` unless that is due sooner.
    void endNow(std::chrono::milliseconds grace)
    {
        if (!m_terminateSent)
            m_terminate = QDeadlineTimer(0, Qt::PreciseTimer);
        if (m_kill.remainingTimeAsDuration() > grace)
            m_kill = QDeadlineTimer(grace, Qt::PreciseTimer);
    }
    // Milliseconds until the next timer is due, rounded up.
    int untilNext() const
    {
        qint64 next = m_kill.remainingTime();
        if (!m_terminateSent)
            next = std::min(next, m_terminate.remainingTime());
        return int(std::clamp<qint64>(next, 0, std::numeric_limits<int>::max()));
    }

private:
    QDeadlineTimer m_terminate;
    QDeadlineTimer m_kill;
    bool m_terminateSent = false;
};

// The null-terminated array of C strings that exec takes; valid while `texts` is unchanged.
std::vector<char *> terminatedList(QByteArrayList &texts)
{
    std::vector<char *> list;
    list.reserve(size_t(texts.size()) + 1);
    for (QByteArray &text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

// The first of the steps' results that is an error number, else 0.
template <std::size_t count>
int firstFailure(const std::array<int, count> &steps)
{
    const auto failed = std::find_if(steps.begin(), steps.end(), [](int step) { return step != 0; });
    return failed != steps.end() ? *failed : 0;
}

// Launches `arguments` (the program first) with `environment`; `addStreams` adds the file actions of
// its standard streams and gives 0 or the first failure's error number. Gives 0, with `pid` set, or
// the platform's error number.
template <typename AddStreams>
int spawn(pid_t &pid, QByteArrayList &arguments, QByteArrayList &environment, Grouping grouping,
          AddStreams addStreams)
{
    std::vector<char *> argv = terminatedList(arguments);
    std::vector<char *> envp = terminatedList(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0)
        return error;
    error = posix_spawnattr_init(&attributes);
    if (error != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    // The helper starts with no blocked signals and SIGPIPE at its default, whatever the launching
    // thread or the application set for themselves.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (grouping == Grouping::ownGroup)
        flags |= POSIX_SPAWN_SETPGROUP;
    error = firstFailure(std::array<int, 5>{
        addStreams(actions), posix_spawnattr_setsigmask(&attributes, &noSignals),
        posix_spawnattr_setsigdefault(&attributes, &defaultSignals),
        // Group 0: a new group, led by the helper.
        posix_spawnattr_setpgroup(&attributes, 0), posix_spawnattr_setflags(&attributes, flags)});
    if (error == 0)
        error = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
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

// One launch of the helper, on its run's thread: launch, feed the body, collect the output, await
// the exit, all under the run's two timers. Every wait here is bounded by them.
class HelperRun final {
public:
    HelperRun(const HelperLaunch &launch, QDeadlineTimer terminate, QDeadlineTimer kill)
        : m_launch(launch)
        , m_terminate(terminate)
        , m_kill(kill)
    {}

    RunResult perform()
    {
        // A helper that stops reading its input must fail our write, not end the application.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        HelperRuns &runs = *m_launch.runs;
        if (!runs.enter())
            return incompleteRun().withDetail(NotionMessages::runNotStarted());
        // Counted out only once the helper is reaped, which every road below ends with.
        const auto leave = qScopeGuard([&runs] { runs.leave(); });

        if (const int error = launch())
            return platformFailure(error);
        // The run lasts as long as the helper, not as long as its pipes: something it started may
        // hold them open after it exited.
        while (!m_child->hasExited()) {
            noticeEnd();
            if (m_deadlines->killDue()) {
                m_child->signal(SIGKILL);
                break;
            }
            m_deadlines->fireTerminate(*m_child);
            transfer();
        }
        drainOutput();
        drainErrors();
        // Whatever the helper left running in its group ends with the run.
        m_child->signal(SIGKILL);
        m_child->waitUntilGone();
        if (m_failure)
            return m_failure->withDetail(failureDetail());
        if (!m_child->exitedWithSuccess())
            return incompleteRun().withDetail(failureDetail());
        return m_collected;
    }

    // Why the helper refused, when it exited on its own and said so; only after `perform`.
    std::optional<HelperRefusal> refusal() const
    {
        if (m_failure || m_endNoticed || !m_child)
            return std::nullopt;
        const std::optional<int> status = m_child->exitStatus();
        if (!status)
            return std::nullopt;
        return HelperRefusal::read(*status, m_errorOutput.text());
    }

private:
    // Gives 0 or the platform's error number.
    int launch()
    {
        Descriptor outputWriteEnd;
        Descriptor errorsWriteEnd;
        Descriptor inputReadEnd;
        if (!openPipe(m_output, outputWriteEnd) || !openPipe(m_errors, errorsWriteEnd))
            return errno;
        if (m_launch.input && !openPipe(inputReadEnd, m_input))
            return errno;
        if (m_input.isOpen() && !setNonBlocking(m_input))
            return errno;
        // Standard error is read only as far as it is ready, wherever the run happens to be.
        if (!setNonBlocking(m_errors))
            return errno;

        // Verbose, the helper writes the answer's headers to its standard error: the only place it
        // tells how long a rate limit asks to wait.
        QByteArrayList argumentBytes{QFile::encodeName(m_launch.program), QByteArrayLiteral("-v")};
        for (const QString &argument : std::as_const(m_launch.arguments))
            argumentBytes.append(argument.toUtf8());
        QByteArrayList environment = m_launch.environment;
        pid_t pid = 0;
        const int error = spawn(
            pid, argumentBytes, environment, Grouping::ownGroup, [&](posix_spawn_file_actions_t &actions) {
                return firstFailure(std::array<int, 3>{
                    posix_spawn_file_actions_adddup2(&actions, outputWriteEnd.get(), STDOUT_FILENO),
                    inputReadEnd.isOpen()
                        ? posix_spawn_file_actions_adddup2(&actions, inputReadEnd.get(), STDIN_FILENO)
                        : posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
                    posix_spawn_file_actions_adddup2(&actions, errorsWriteEnd.get(), STDERR_FILENO)});
            });
        if (error != 0)
            return error;

        m_child.emplace(pid, Grouping::ownGroup);
        // Both timers run before any of the body is written, so a helper that never reads its input
        // cannot hold the run.
        m_deadlines.emplace(m_terminate, m_kill);
        return 0;
    }

    static bool setNonBlocking(const Descriptor &descriptor)
    {
        return ::fcntl(descriptor.get(), F_SETFL, ::fcntl(descriptor.get(), F_GETFL) | O_NONBLOCK) == 0;
    }

    // Once the runs are ended, this one is cut short: terminated now, killed after the grace.
    void noticeEnd()
    {
        if (m_endNoticed || !m_launch.runs->ended())
            return;
        m_endNoticed = true;
        m_deadlines->endNow(m_launch.runs->grace());
    }

    // Waits for the pipes until the next timer is due or the runs are ended, then moves what they allow.
    void transfer()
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
            watched[count++] = pollfd{m_launch.runs->wakeDescriptor(), POLLIN, 0};
        // The helper's exit shows on no descriptor: it is looked for after a pause that grows while
        // nothing happens.
        const int ready = ::poll(watched.data(), count, std::min(m_pause, m_deadlines->untilNext()));
        if (ready < 0 && errno != EINTR)
            return stop(errno);
        m_pause = ready > 0 ? 1 : std::min(m_pause * 2, 50);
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

    void writeInput()
    {
        const QByteArray &body = *m_launch.input;
        if (m_written < body.size()) {
            const ssize_t count =
                ::write(m_input.get(), body.constData() + m_written, size_t(body.size() - m_written));
            if (count < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    return;
                if (errno == EPIPE) {
                    // The helper closed its input early; its exit status tells how the run went.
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

    void readOutput()
    {
        const qsizetype before = m_collected.size();
        m_collected.resize(before + m_launch.limits.readChunk);
        const ssize_t count =
            ::read(m_output.get(), m_collected.data() + before, size_t(m_launch.limits.readChunk));
        m_collected.resize(before + std::max<qsizetype>(count, 0));
        if (count < 0) {
            if (errno != EAGAIN && errno != EINTR)
                stop(errno);
            return;
        }
        if (count == 0) {
            m_output.close();
            return;
        }
        if (m_collected.size() > m_launch.limits.largestOutput) {
            m_child->signal(SIGTERM);
            fail(PelmDataError::invalidResponse(NotionMessages::oversizeOutput()));
        }
    }

    // One chunk of standard error, at most; gives whether the pipe still had something to give.
    bool readErrors()
    {
        std::array<char, 4'096> chunk;
        const ssize_t count = ::read(m_errors.get(), chunk.data(), chunk.size());
        if (count > 0) {
            m_errorOutput.append(chunk.data(), count);
            return true;
        }
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            m_errors.close();
        return false;
    }

    // What the helper wrote before it exited is in the output pipe; a process it left behind may
    // hold the pipe open, so that gets a short grace and never the run's limits.
    void drainOutput()
    {
        const QDeadlineTimer grace(outputGrace, Qt::PreciseTimer);
        while (m_output.isOpen() && !grace.hasExpired()) {
            pollfd output{m_output.get(), POLLIN, 0};
            const int ready = ::poll(&output, 1, int(grace.remainingTime()));
            if (ready < 0 && errno != EINTR)
                return stop(errno);
            if (ready > 0)
                readOutput();
        }
    }

    // What the pipe still holds once the helper is gone: a pipe holds 64 KB by default, and a
    // grandchild that keeps writing must not hold the run.
    void drainErrors()
    {
        for (int chunks = 0; chunks < 16 && m_errors.isOpen() && readErrors(); ++chunks) {
        }
    }

    // How the helper ended and what it wrote to its standard error, without any credential.
    QString failureDetail() const
    {
        QString detail = m_child->statusText();
        if (m_endNoticed)
            detail.prepend(NotionMessages::runEndedByOwner() + u' ');
        if (!m_errorOutput.isEmpty())
            detail += u'\n' + NotionMessages::standardErrorHeading() + u'\n' + m_errorOutput.text();
        return detail;
    }

    // A platform failure after the launch: the pipes are given up and the process is left to the timers.
    void stop(int error) { fail(platformFailure(error)); }

    void fail(PelmDataError error)
    {
        if (!m_failure)
            m_failure = std::move(error);
        m_input.close();
        m_output.close();
    }

    const HelperLaunch &m_launch;
    QDeadlineTimer m_terminate;
    QDeadlineTimer m_kill;
    Descriptor m_input;
    Descriptor m_output;
    Descriptor m_errors;
    std::optional<Child> m_child;
    std::optional<Deadlines> m_deadlines;
    QByteArray m_collected;
    ErrorOutput m_errorOutput{m_launch.token ? QStringList{*m_launch.token} : QStringList()};
    qsizetype m_written = 0;
    int m_pause = 1;
    bool m_endNoticed = false;
    std::optional<PelmDataError> m_failure;
};

// Waits `pause` unless the runs are ended first; gives whether the whole pause passed.
bool pauseUnlessEnded(const HelperRuns &runs, std::chrono::milliseconds pause)
{
    const QDeadlineTimer until(pause, Qt::PreciseTimer);
    while (!runs.ended() && !until.hasExpired()) {
        pollfd wake{runs.wakeDescriptor(), POLLIN, 0};
        ::poll(&wake, 1, int(std::clamp<qint64>(until.remainingTime(), 0, std::numeric_limits<int>::max())));
    }
    return !runs.ended();
}

// A run: the helper launched once, and again after each rate limit that leaves time to wait it
// out, all within the limits counted from the first launch. A refusal that tells something of the
// helper itself is learnt on the way.
RunResult performRun(const HelperLaunch &launch)
{
    const QDeadlineTimer terminate(launch.limits.terminateAfter, Qt::PreciseTimer);
    const QDeadlineTimer kill(launch.limits.killAfter, Qt::PreciseTimer);
    while (true) {
        HelperRun attempt(launch, terminate, kill);
        RunResult result = attempt.perform();
        const std::optional<HelperRefusal> refusal = attempt.refusal();
        if (!refusal)
            return result;
        if (refusal->kind != HelperRefusal::Kind::rateLimited) {
            launch.traits->learn(launch.helperKey, *refusal);
            return result;
        }
        // Notion refused the request unseen, so asking again changes nothing twice.
        if (terminate.remainingTimeAsDuration() <= refusal->retryAfter ||
            !pauseUnlessEnded(*launch.runs, refusal->retryAfter))
            return result;
    }
}

struct SignInLaunch {
    QByteArray program;
    QByteArrayList environment;
    std::chrono::milliseconds pollInterval;
    std::chrono::milliseconds timeLimit;
    std::shared_ptr<HelperRuns> runs;
};

// Waits for a helper asked to end, for at most `grace`, then kills it; it is reaped either way.
void endWithin(Child &child, std::chrono::milliseconds grace)
{
    const QDeadlineTimer kill(grace, Qt::PreciseTimer);
    int pause = 1;
    while (!child.tryReap()) {
        if (kill.hasExpired()) {
            child.signal(SIGKILL);
            child.waitUntilGone();
            return;
        }
        ::poll(nullptr, 0, int(std::min<qint64>(pause, kill.remainingTime())));
        pause = std::min(pause * 2, 50);
    }
}

// `ntn login` with its output discarded, polled until it ends, the time limit passes or its runs
// are ended, then asked to end. Gives whether it could be started, as soon as the sign-in is over.
void runSignIn(SignInLaunch launch, QPromise<bool> promise)
{
    HelperRuns &runs = *launch.runs;
    if (!runs.enter()) {
        promise.addResult(false);
        promise.finish();
        return;
    }
    // Declared before the child, so it counts the sign-in out only after the child is reaped.
    const auto leave = qScopeGuard([&runs] { runs.leave(); });
    QByteArrayList arguments{launch.program, QByteArrayLiteral("login")};
    pid_t pid = 0;
    // The sign-in stays in the application's group: the browser it opens is not ours to end.
    const int error = spawn(
        pid, arguments, launch.environment, Grouping::sharedGroup, [](posix_spawn_file_actions_t &actions) {
            return firstFailure(std::array<int, 2>{
                posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0),
                posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0)});
        });
    if (error != 0) {
        promise.addResult(false);
        promise.finish();
        return;
    }
    Child child(pid, Grouping::sharedGroup);
    const auto deadline = std::chrono::steady_clock::now() + launch.timeLimit;
    const int pause =
        int(std::clamp<qint64>(launch.pollInterval.count(), 0, std::numeric_limits<int>::max()));
    bool running = !child.tryReap();
    while (running && !runs.ended() && std::chrono::steady_clock::now() < deadline) {
        // The pause between polls ends early when the runs are ended.
        pollfd wake{runs.wakeDescriptor(), POLLIN, 0};
        ::poll(&wake, 1, pause);
        running = !child.tryReap();
    }
    if (running)
        child.signal(SIGTERM);
    promise.addResult(true);
    promise.finish();
    // The sign-in does not wait for a helper asked to end; this thread stays to end and reap it.
    endWithin(child, runs.grace());
}

} // namespace

CLITransport::CLITransport(const std::optional<QString> &token)
    : CLITransport(token, defaultHelperCandidates(), Limits{})
{}

CLITransport::CLITransport(const std::optional<QString> &token, QStringList helperCandidates, Limits limits)
    : m_helperCandidates(std::move(helperCandidates))
    , m_limits(limits)
    , m_runs(HelperRuns::create(endingGrace(limits)))
    , m_traits(std::make_shared<HelperTraits>())
{
    if (!token)
        return;
    QString trimmed = TextFolding::trimmed(*token);
    if (!trimmed.isEmpty())
        m_token = std::move(trimmed);
}

CLITransport::~CLITransport()
{
    m_runs->endAll();
}

std::chrono::milliseconds CLITransport::endingGrace(const Limits &limits)
{
    return limits.killAfter - limits.terminateAfter;
}

QStringList CLITransport::defaultHelperCandidates()
{
    QStringList candidates;
    const QString bundled = AppBundle::main().helperFolder();
    if (!bundled.isEmpty())
        candidates.append(bundled + u"/ntn"_s);
    candidates.append(QDir::homePath() + u"/.local/bin/ntn"_s);
#ifdef Q_OS_MACOS
    candidates.append(u"/opt/homebrew/bin/ntn"_s);
#else
    candidates.append(u"/usr/bin/ntn"_s);
#endif
    candidates.append(u"/usr/local/bin/ntn"_s);
    return candidates;
}

QFuture<bool> CLITransport::signIn(const QString &helper, std::chrono::milliseconds pollInterval,
                                   std::chrono::milliseconds timeLimit)
{
    // The sign-in's thread is its only owner; the application's quit still ends it, with the
    // grace of a data run by default.
    SignInLaunch launch{QFile::encodeName(helper), signInEnvironment(), pollInterval, timeLimit,
                        HelperRuns::create(endingGrace(Limits{}))};
    QPromise<bool> promise;
    QFuture<bool> future = promise.future();
    promise.start();
    try {
        std::thread(runSignIn, std::move(launch), std::move(promise)).detach();
    } catch (const std::system_error &) {
        return QtFuture::makeReadyFuture(false);
    }
    return future;
}

bool CLITransport::lacksSubcommand(const QString &name) const
{
    const Result<QString, PelmDataError> helper = helperURL(m_helperCandidates);
    return helper && m_traits->lacksSubcommand(HelperTraits::keyOf(helper.value()), name);
}

bool CLITransport::needsIntegrationToken() const
{
    const Result<QString, PelmDataError> helper = helperURL(m_helperCandidates);
    return helper && m_traits->needsIntegrationToken(HelperTraits::keyOf(helper.value()));
}

std::optional<quint64> CLITransport::runsStarted() const
{
    return m_runsStarted.load(std::memory_order_relaxed);
}

Result<QString, PelmDataError> CLITransport::helperURL(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return PelmDataError::disconnected();
}

QCoro::Task<Result<QByteArray, PelmDataError>> CLITransport::run(QStringList arguments,
                                                                 std::optional<QByteArray> input) const
{
    Result<QString, PelmDataError> helper = helperURL(m_helperCandidates);
    if (!helper)
        co_return helper.error();

    m_runsStarted.fetch_add(1, std::memory_order_relaxed);
    HelperLaunch launch{helper.value(),
                        std::move(arguments),
                        std::move(input),
                        childEnvironment(m_token),
                        m_token,
                        m_limits,
                        m_runs,
                        m_traits,
                        HelperTraits::keyOf(helper.value())};
    QPromise<RunResult> promise;
    QFuture<RunResult> future = promise.future();
    promise.start();
    try {
        // A thread per run: its reads and waits block for up to the kill limit, which a shared pool
        // must not be lent for. Nothing of the caller is captured, so cancelling it stops nothing.
        std::thread([promise = std::move(promise), launch = std::move(launch)]() mutable {
            RunResult result = performRun(launch);
            promise.addResult(std::move(result));
            promise.finish();
        }).detach();
    } catch (const std::system_error &error) {
        co_return PelmDataError::sourceUnavailable(QString::fromLocal8Bit(error.what()));
    }
    co_return co_await future;
}

} // namespace PelmCore
