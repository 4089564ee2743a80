#pragma once

#include "PelmCore/foundation/ProcessRunner.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace PelmCore {

// Finds the outside tools the evidence sources read (`gh`, `spark`) and runs one as a bounded
// child process: no shell, nothing written to it, its standard output returned whole when it exits
// with status 0. Every run ends within the limits whatever the tool does: the tool leads a process
// group of its own, which the limits end whole with everything it started, and it is always reaped
// before `run` returns. A failed run keeps its fixed message; its detail tells how the tool ended
// and what it wrote to its standard error, with credentials redacted. Runs block the calling
// thread; call them from a worker, never from the GUI thread. The application's quit ends a run
// still going, as it ends the Notion helper's.
class EvidenceCommand final {
public:
    struct Limits {
        std::chrono::milliseconds terminateAfter{40'000};
        std::chrono::milliseconds killAfter{43'000};
        // More than this many bytes of output fail the run; exactly this many are accepted.
        qsizetype largestOutput = 8'000'000;
        qsizetype readChunk = 65'536;
    };

    // Tools are looked up only in `toolFolders` (each ending in "/"), never through PATH.
    explicit EvidenceCommand(QStringList toolFolders);
    EvidenceCommand(QStringList toolFolders, Limits limits);

    // Where a user installs command-line tools on this system, in the order they are tried.
    static QStringList defaultToolFolders(const QString &home);

    const QStringList &toolFolders() const { return m_toolFolders; }

    // The first folder's `name` that the current user may execute; otherwise sourceUnavailable
    // with "Install and sign into <name> on this Mac to connect this source.".
    Result<QString, PelmDataError> path(const QString &name) const;

    // Runs `program` with `arguments`. With an environment the child sees exactly those variables;
    // without one it inherits this process's environment. Fails with sourceUnavailable on a
    // non-zero exit (a tool ended by the deadlines included) or output past the cap, and with the
    // platform's description when the tool cannot be started.
    Result<QByteArray, PelmDataError> run(const QString &program, const QStringList &arguments,
                                          const std::optional<QProcessEnvironment> &environment) const;

private:
    QStringList m_toolFolders;
    // Shared by the copies of this command.
    ProcessRunner m_runner;
};

} // namespace PelmCore
