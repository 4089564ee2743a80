#pragma once

#include <QtGlobal>

#include <chrono>

namespace PelmCore {

// How one owner's child processes are run: their limits, what becomes of their standard streams,
// and how far the ending of a run reaches. Each owner (the Notion helper's transport, the evidence
// tools' runner, the browser sign-in) holds its own.
struct ProcessPolicy {
    // Whether the child leads a process group of its own, with everything it starts, which the
    // limits then signal whole; a shared group leaves what it starts (a browser) alone.
    enum class Group { own, shared };

    // Counted from the launch (or from a first launch the caller names): SIGTERM, then SIGKILL.
    std::chrono::milliseconds terminateAfter{0};
    std::chrono::milliseconds killAfter{0};
    // More than this many bytes of standard output fail the run; exactly this many are accepted.
    qsizetype largestOutput = 0;
    qsizetype readChunk = 65'536;
    // Standard output is read, or goes to the null device.
    bool readsOutput = true;
    // Standard error is kept (its start, redacted) for a failure's detail, or goes to the null device.
    bool keepsErrors = true;
    // Without input, standard input is the null device, or the application's own.
    bool inheritsInput = false;
    Group group = Group::own;
    // The longest pause between two looks at whether the child has ended while nothing else happens.
    std::chrono::milliseconds longestPause{50};

    // The policy of an owner whose limits name the four bounds above; everything else as declared:
    // a group of its own, the output read, the standard error kept, nothing on standard input.
    template <typename Limits>
    static ProcessPolicy bounded(const Limits &limits)
    {
        ProcessPolicy policy;
        policy.terminateAfter = limits.terminateAfter;
        policy.killAfter = limits.killAfter;
        policy.largestOutput = limits.largestOutput;
        policy.readChunk = limits.readChunk;
        return policy;
    }
};

} // namespace PelmCore
