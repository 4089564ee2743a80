#pragma once

#include "PelmCore/foundation/ErrorOutput.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace PelmCore {

// What became of one run: its output, how the child ended, and what it wrote to its standard error.
struct ProcessOutcome {
    // Why the run failed whatever the child's status says.
    enum class Failure {
        none,
        // The owner's runs were ended before this one could start; nothing was launched.
        notStarted,
        // The child could not be launched: `error` is the platform's error number.
        launch,
        // A pipe failed after the launch: `error` is the platform's error number.
        platform,
        // Standard output passed the policy's largest output.
        outputTooLarge,
    };
    // How the reaped child ended: `code` is its exit status or the number of the signal that ended it.
    enum class End { exited, signalled, unknown };

    Failure failure = Failure::none;
    int error = 0;
    End end = End::unknown;
    int code = 0;
    // The owner ended the run before its limits (it went away, or the application quit).
    bool endedByOwner = false;
    QByteArray output;
    ErrorOutput errors;

    // Exited with status 0 and nothing else failed.
    bool succeeded() const { return failure == Failure::none && end == End::exited && code == 0; }
    // For a failed run's detail, never shown in a message's place: whether the child started, how
    // it ended and the start of its standard error. `child` names it ("helper", "tool").
    QString detail(const QString &child) const;
    // The status the child exited with on its own, when nothing of ours ended or failed the run.
    std::optional<int> ownExitStatus() const
    {
        if (failure != Failure::none || endedByOwner || end != End::exited)
            return std::nullopt;
        return code;
    }
};

} // namespace PelmCore
