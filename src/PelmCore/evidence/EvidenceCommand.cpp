#include "PelmCore/evidence/EvidenceCommand.h"

#include "PelmCore/evidence/EvidenceMessages.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef Q_OS_MACOS
#include <crt_externs.h>
#endif

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

char **processEnvironment()
{
#ifdef Q_OS_MACOS
    return *_NSGetEnviron();
#else
    return environ;
#endif
}

QByteArrayList environmentEntries(const std::optional<QProcessEnvironment> &environment)
{
    QByteArrayList entries;
    if (!environment) {
        for (char **entry = processEnvironment(); *entry != nullptr; ++entry)
            entries.append(QByteArray(*entry));
        return entries;
    }
    const QStringList names = environment->keys();
    for (const QString &name : names)
        entries.append(name.toLocal8Bit() + '=' + environment->value(name).toLocal8Bit());
    return entries;
}

std::vector<char *> terminatedList(QByteArrayList &texts)
{
    std::vector<char *> list;
    list.reserve(size_t(texts.size()) + 1);
    for (QByteArray &text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

// The launched tool. Signals reach it only while it is ours: once reaped, its process id may name
// another process, so nothing is sent any more.
class Child final {
public:
    explicit Child(pid_t pid)
        : m_pid(pid)
    {}
    Q_DISABLE_COPY_MOVE(Child)
    // No road leaves a tool running or a zombie behind.
    ~Child()
    {
        signal(SIGKILL);
        reap(0);
    }

    void signal(int number) const
    {
        if (!m_reaped)
            ::kill(m_pid, number);
    }
    bool reap(int options)
    {
        while (!m_reaped) {
            const pid_t result = ::waitpid(m_pid, &m_status, options);
            if (result == 0)
                return false;
            if (result < 0 && errno == EINTR)
                continue;
            m_statusKnown = result == m_pid;
            m_reaped = true;
        }
        return true;
    }
    bool succeeded() const { return m_statusKnown && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0; }

private:
    pid_t m_pid;
    int m_status = 0;
    bool m_reaped = false;
    bool m_statusKnown = false;
};

// The terminate and kill deadlines, both counted from the launch, each sent at most once.
class Deadlines final {
public:
    explicit Deadlines(const EvidenceCommand::Limits &limits)
        : m_terminate(limits.terminateAfter, Qt::PreciseTimer)
        , m_kill(limits.killAfter, Qt::PreciseTimer)
    {}

    void fire(Child &child)
    {
        if (!m_terminateSent && m_terminate.hasExpired()) {
            child.signal(SIGTERM);
            m_terminateSent = true;
        }
        if (!m_killSent && m_kill.hasExpired()) {
            child.signal(SIGKILL);
            m_killSent = true;
        }
    }
    bool killSent() const { return m_killSent; }
    // Milliseconds until the next signal is due, -1 when none is left.
    int untilNext() const
    {
        if (m_killSent)
            return -1;
        qint64 next = m_kill.remainingTime();
        if (!m_terminateSent)
            next = std::min(next, m_terminate.remainingTime());
        return int(std::clamp<qint64>(next, 0, std::numeric_limits<int>::max()));
    }

private:
    QDeadlineTimer m_terminate;
    QDeadlineTimer m_kill;
    bool m_terminateSent = false;
    bool m_killSent = false;
};

} // namespace

EvidenceCommand::EvidenceCommand(QStringList toolFolders)
    : EvidenceCommand(std::move(toolFolders), Limits())
{}

EvidenceCommand::EvidenceCommand(QStringList toolFolders, Limits limits)
    : m_toolFolders(std::move(toolFolders))
    , m_limits(limits)
{}

QStringList EvidenceCommand::defaultToolFolders(const QString &home)
{
    return {u"/usr/bin/"_s, u"/usr/local/bin/"_s, home + u"/.local/bin/"_s};
}

Result<QString, PelmDataError> EvidenceCommand::path(const QString &name) const
{
    for (const QString &folder : m_toolFolders) {
        const QString candidate = folder + name;
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return PelmDataError::sourceUnavailable(EvidenceMessages::toolMissing(name));
}

Result<QByteArray, PelmDataError>
EvidenceCommand::run(const QString &program, const QStringList &arguments,
                     const std::optional<QProcessEnvironment> &environment) const
{
    int fds[2];
#ifdef Q_OS_LINUX
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return PelmDataError::sourceUnavailable(qt_error_string(errno));
#else
    if (::pipe(fds) != 0)
        return PelmDataError::sourceUnavailable(qt_error_string(errno));
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
    const int readEnd = fds[0];
    int writeEnd = fds[1];

    QByteArrayList argumentBytes{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        argumentBytes.append(argument.toUtf8());
    QByteArrayList environmentBytes = environmentEntries(environment);
    std::vector<char *> argv = terminatedList(argumentBytes);
    std::vector<char *> envp = terminatedList(environmentBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The tool starts with no blocked signals and SIGPIPE at its default, whatever this thread set.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
    if (spawnError != 0) {
        ::close(readEnd);
        return PelmDataError::sourceUnavailable(qt_error_string(spawnError));
    }

    Child child(pid);
    Deadlines deadlines(m_limits);
    QByteArray output;
    std::optional<PelmDataError> failure;
    bool open = true;
    while (open) {
        deadlines.fire(child);
        // A killed tool's own children may still hold the pipe: the run ends with the tool.
        if (deadlines.killSent() && child.reap(WNOHANG))
            break;
        pollfd watched{readEnd, POLLIN, 0};
        const int wait = deadlines.untilNext();
        const int ready = ::poll(&watched, 1, wait < 0 ? 50 : wait);
        if (ready < 0 && errno != EINTR) {
            failure = PelmDataError::sourceUnavailable(qt_error_string(errno));
            break;
        }
        if (ready <= 0)
            continue;
        const qsizetype before = output.size();
        output.resize(before + m_limits.readChunk);
        const ssize_t count = ::read(readEnd, output.data() + before, size_t(m_limits.readChunk));
        output.resize(before + std::max<qsizetype>(count, 0));
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            failure = PelmDataError::sourceUnavailable(qt_error_string(errno));
            break;
        }
        if (count == 0) {
            open = false;
        } else if (output.size() > m_limits.largestOutput) {
            child.signal(SIGTERM);
            failure = PelmDataError::sourceUnavailable(EvidenceMessages::readLimit());
            break;
        }
    }
    ::close(readEnd);

    // Wait for the exit under the same deadlines; a tool that outlives them is killed and reaped.
    while (!child.reap(WNOHANG)) {
        deadlines.fire(child);
        const int wait = deadlines.untilNext();
        if (wait < 0) {
            child.reap(0);
            break;
        }
        ::usleep(useconds_t(std::min(wait, 20)) * 1000);
    }
    if (failure) {
        output.clear();
        return *failure;
    }
    if (!child.succeeded())
        return PelmDataError::sourceUnavailable(EvidenceMessages::toolFailed());
    return output;
}

} // namespace PelmCore
