#pragma once

#include "PelmCore/foundation/ProcessLaunch.h"
#include "PelmCore/foundation/ProcessOutcome.h"
#include "PelmCore/foundation/ProcessPolicy.h"

#include <QByteArrayList>
#include <QDeadlineTimer>

#include <chrono>
#include <memory>

namespace PelmCore {

class ProcessRuns;

// Runs one owner's child processes under its policy: posix_spawn with closed-on-exec pipes, the
// input fed, the output read under its cap and the start of the standard error kept, the two
// deadlines, the child's group ended with the run, and the child reaped before the run returns, so
// no run leaves a process or a zombie behind.
//
// Copies share one set of runs: ending it (`endAll`, when the owner goes, and by itself when the
// application quits) asks every run in flight to end its child at once, terminated and then killed
// after the policy's gap between its two deadlines, waits until each is reaped, and starts no run
// after that.
class ProcessRunner final {
public:
    // The two deadlines of a run, counted from the moment they are made.
    struct Deadlines {
        QDeadlineTimer terminate;
        QDeadlineTimer kill;
    };

    explicit ProcessRunner(ProcessPolicy policy);

    const ProcessPolicy &policy() const { return m_policy; }
    // The policy's deadlines, counted from now: for a run its owner may launch again within them.
    Deadlines deadlinesFromNow() const;

    // Runs `launch` to its end on the calling thread, which it blocks: never call it on the GUI thread.
    ProcessOutcome run(const ProcessLaunch &launch) const;
    ProcessOutcome run(const ProcessLaunch &launch, const Deadlines &deadlines) const;

    // Waits `pause` unless the runs are ended first; gives whether the whole pause passed.
    bool pause(std::chrono::milliseconds pause) const;
    bool ended() const;
    void endAll() const;

    // The application's own environment, byte for byte, as "NAME=value" entries.
    static QByteArrayList currentEnvironment();

private:
    ProcessPolicy m_policy;
    std::shared_ptr<ProcessRuns> m_runs;
};

} // namespace PelmCore
