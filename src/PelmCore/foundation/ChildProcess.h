#pragma once

#include "PelmCore/foundation/ProcessPolicy.h"

#include <QByteArrayList>

#include <optional>
#include <sys/types.h>
#include <sys/wait.h>

namespace PelmCore {

// One launched child process. It is reaped before it is forgotten, so its process id stays ours for
// every signal we send and no run leaves a process or a zombie behind. A child that leads its own
// group is signalled with the whole group, so what it started cannot outlive it; the group's id
// stays ours while the child is unreaped, even after it exited, so its exit is only noticed
// (`hasExited`) and the leftovers of the group are ended before it is reaped.
class ChildProcess final {
public:
    // The descriptors that become the child's standard streams; -1 is the null device, except for
    // an input the child inherits.
    struct Streams {
        int input = -1;
        int output = -1;
        int errors = -1;
        bool inheritsInput = false;
    };

    // Launches `arguments` (the program first) with `environment` and `streams`. Gives 0, with
    // `child` set, or the platform's error number.
    static int launch(std::optional<ChildProcess> &child, const QByteArrayList &arguments,
                      const QByteArrayList &environment, const Streams &streams, ProcessPolicy::Group group);

    ChildProcess(pid_t pid, ProcessPolicy::Group group);
    Q_DISABLE_COPY_MOVE(ChildProcess)
    ~ChildProcess();

    // SIGTERM or SIGKILL, to the group or the child as its grouping says; nothing once it is reaped.
    void signal(int number);
    // Whether the child has ended, leaving it unreaped.
    bool hasExited();
    bool tryReap() { return reap(WNOHANG); }
    void waitUntilGone();

    // Once reaped: how it ended. A child reaped elsewhere (SIGCHLD ignored) is known to be gone only.
    bool statusKnown() const { return m_statusKnown; }
    int status() const { return m_status; }

private:
    bool reap(int options);

    pid_t m_pid;
    ProcessPolicy::Group m_group;
    int m_status = 0;
    bool m_reaped = false;
    bool m_statusKnown = false;
};

} // namespace PelmCore
