#pragma once

#include "PelmCore/foundation/ChildProcess.h"
#include "PelmCore/foundation/FileDescriptor.h"
#include "PelmCore/foundation/ProcessLaunch.h"
#include "PelmCore/foundation/ProcessOutcome.h"
#include "PelmCore/foundation/ProcessPolicy.h"

#include <QDeadlineTimer>

#include <optional>

namespace PelmCore {

class ProcessRuns;

// One run of a child, on the thread that asked for it: launch, feed the input, collect the output
// and the start of the standard error, await the exit, all under the run's two deadlines and the
// owner's ending. Every wait here is bounded by them. The run lasts as long as the child, not as
// long as its pipes: something it started may hold them open after it exited.
class ProcessRun final {
public:
    ProcessRun(const ProcessPolicy &policy, ProcessRuns &runs, const ProcessLaunch &launch,
               QDeadlineTimer terminate, QDeadlineTimer kill);
    Q_DISABLE_COPY_MOVE(ProcessRun)

    ProcessOutcome perform();

private:
    // The two deadlines; each signal goes once, and the owner's ending brings them forward.
    class Deadlines final {
    public:
        Deadlines(QDeadlineTimer terminate, QDeadlineTimer kill);
        // Sends SIGTERM when it is due; gives whether it was sent now.
        bool fireTerminate(ChildProcess &child);
        bool killDue() const { return m_kill.hasExpired(); }
        // The run is ended before its time: terminate now, kill after `grace` unless that is due sooner.
        void endNow(std::chrono::milliseconds grace);
        // Milliseconds until the next deadline, rounded up.
        int untilNext() const;

    private:
        QDeadlineTimer m_terminate;
        QDeadlineTimer m_kill;
        bool m_terminateSent = false;
    };

    int launch();
    void noticeEnd();
    void settle();
    void transfer();
    void writeInput();
    void readOutput();
    bool readErrors();
    void drainOutput();
    void drainErrors();
    void stop(int error);
    void fail(ProcessOutcome::Failure failure, int error = 0);

    const ProcessPolicy &m_policy;
    ProcessRuns &m_runs;
    const ProcessLaunch &m_launch;
    Deadlines m_deadlines;
    FileDescriptor m_input;
    FileDescriptor m_output;
    FileDescriptor m_errors;
    std::optional<ChildProcess> m_child;
    ProcessOutcome m_outcome;
    qsizetype m_written = 0;
    int m_pause = 1;
    bool m_endNoticed = false;
    bool m_settled = false;
};

} // namespace PelmCore
