#pragma once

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
// child process: no shell, nothing written to it, its error output discarded, its standard output
// returned whole when it exits with status 0. Every run ends within the limits whatever the tool
// does, and the child is always reaped before `run` returns. Runs block the calling thread; call
// them from a worker, never from the GUI thread.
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
    Limits m_limits;
};

} // namespace PelmCore
