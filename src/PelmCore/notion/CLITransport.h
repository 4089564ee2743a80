#pragma once

#include "PelmCore/foundation/ProcessRunner.h"
#include "PelmCore/notion/NotionTransport.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace PelmCore {

class HelperTraits;

// Reaches Notion through its command-line helper `ntn`: each request is one run of the helper as
// a child process with a scrubbed environment that names the pinned API version, the request body
// on its standard input and Notion's answer on its standard output, bounded in time and in size. A
// request Notion refuses for its rate limit is made again once the wait it asks for is over, when
// that still ends within the run's limits; other refusals that tell something of the helper itself
// (a subcommand it lacks, an API it opens only to an integration token) are remembered for it. The runs
// happen on threads of their own, so awaiting one never blocks the caller's thread. Each helper leads a
// process group of its own, which the limits signal whole, and a run is over once the helper has exited and
// its output is drained: whatever the helper left running ends with the run. When the transport goes or the
// application quits, every helper still running is ended (terminated, then killed after the limits'
// gap between the two) and reaped before that returns. A failed run's error carries in its detail how the
// helper ended and the start of its standard error, with credentials redacted.
class CLITransport final : public NotionTransport {
public:
    // The bounds of one run, counted from the moment the helper is launched.
    struct Limits {
        std::chrono::milliseconds terminateAfter{45'000};
        std::chrono::milliseconds killAfter{48'000};
        // More than this many bytes of output fail the run; exactly this many are accepted.
        qsizetype largestOutput = 20'000'000;
        qsizetype readChunk = 65'536;
    };

    // A token that is absent or blank after trimming leaves the helper to its own sign-in.
    explicit CLITransport(const std::optional<QString> &token = std::nullopt);
    CLITransport(const std::optional<QString> &token, QStringList helperCandidates, Limits limits);
    ~CLITransport() override;
    Q_DISABLE_COPY_MOVE(CLITransport)

    bool hasExplicitToken() const { return m_token.has_value(); }

    // Where the helper may be installed, in the order they are tried.
    static QStringList defaultHelperCandidates();
    // The first candidate that is a file the current user may execute; `disconnected` when none is.
    static Result<QString, PelmDataError>
    helperURL(const QStringList &candidates = defaultHelperCandidates());

    // The helper's browser sign-in, `ntn login`, run on a thread of its own so its pauses and waits
    // hold no caller; nothing of the caller is kept, so a caller gone meanwhile is simply not told,
    // but the application's quit ends it as it ends a data run.
    // Its output is discarded and its environment is the application's own, byte for byte, without
    // every variable whose name starts with "NOTION_" or "NTN_" and without XDG_CONFIG_HOME: unlike a
    // data request's, it names no server, configuration or token of ours. The helper is polled every
    // `pollInterval` until it ends or `timeLimit` from its start passes, then asked to end, and
    // killed when it outlasts a data run's gap between the two. The result is whether it could be
    // started; it comes as soon as the sign-in is over, before a helper asked to end is reaped.
    static QFuture<bool> signIn(const QString &helper, std::chrono::milliseconds pollInterval,
                                std::chrono::milliseconds timeLimit);

    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList arguments,
                                                       std::optional<QByteArray> input) const override;
    bool lacksSubcommand(const QString &name) const override;
    bool needsIntegrationToken() const override;
    std::optional<quint64> runsStarted() const override;

private:
    std::optional<QString> m_token;
    QStringList m_helperCandidates;
    // This transport's running helpers: each run's thread holds a copy of the runner, and with it
    // their one set, until the run is done.
    ProcessRunner m_runner;
    std::shared_ptr<HelperTraits> m_traits;
    mutable std::atomic<quint64> m_runsStarted = 0;
};

} // namespace PelmCore
