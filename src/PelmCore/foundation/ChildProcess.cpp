#include "PelmCore/foundation/ChildProcess.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <vector>

namespace PelmCore {

namespace {

// The null-terminated array of C strings that exec takes; valid while `texts` is unchanged.
std::vector<char *> terminatedList(const QByteArrayList &texts)
{
    std::vector<char *> list;
    list.reserve(size_t(texts.size()) + 1);
    for (const QByteArray &text : texts)
        list.push_back(const_cast<char *>(text.constData()));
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

int addStream(posix_spawn_file_actions_t &actions, int descriptor, int stream, int nullMode)
{
    if (descriptor >= 0)
        return posix_spawn_file_actions_adddup2(&actions, descriptor, stream);
    return posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", nullMode, 0);
}

// Launches `arguments` (the program first). Gives 0, with `pid` set, or the platform's error number.
int spawn(pid_t &pid, const QByteArrayList &arguments, const QByteArrayList &environment,
          const ChildProcess::Streams &streams, ProcessPolicy::Group group)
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
    // The child starts with no blocked signals and SIGPIPE and SIGTERM at their defaults, whatever
    // the launching thread or the application set for themselves.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    sigaddset(&defaultSignals, SIGTERM);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (group == ProcessPolicy::Group::own)
        flags |= POSIX_SPAWN_SETPGROUP;
    error = firstFailure(std::array<int, 7>{addStream(actions, streams.output, STDOUT_FILENO, O_WRONLY),
                                            streams.inheritsInput && streams.input < 0
                                                ? 0
                                                : addStream(actions, streams.input, STDIN_FILENO, O_RDONLY),
                                            addStream(actions, streams.errors, STDERR_FILENO, O_WRONLY),
                                            posix_spawnattr_setsigmask(&attributes, &noSignals),
                                            posix_spawnattr_setsigdefault(&attributes, &defaultSignals),
                                            // Group 0: a new group, led by the child.
                                            posix_spawnattr_setpgroup(&attributes, 0),
                                            posix_spawnattr_setflags(&attributes, flags)});
    if (error == 0)
        error = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

} // namespace

int ChildProcess::launch(std::optional<ChildProcess> &child, const QByteArrayList &arguments,
                         const QByteArrayList &environment, const Streams &streams,
                         ProcessPolicy::Group group)
{
    pid_t pid = 0;
    if (const int error = spawn(pid, arguments, environment, streams, group))
        return error;
    child.emplace(pid, group);
    return 0;
}

ChildProcess::ChildProcess(pid_t pid, ProcessPolicy::Group group)
    : m_pid(pid)
    , m_group(group)
{}

ChildProcess::~ChildProcess()
{
    signal(SIGKILL);
    waitUntilGone();
}

void ChildProcess::signal(int number)
{
    if (m_reaped)
        return;
    if (m_group == ProcessPolicy::Group::own)
        ::kill(-m_pid, number);
    else
        ::kill(m_pid, number);
}

bool ChildProcess::hasExited()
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

void ChildProcess::waitUntilGone()
{
    reap(0);
}

bool ChildProcess::reap(int options)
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

} // namespace PelmCore
