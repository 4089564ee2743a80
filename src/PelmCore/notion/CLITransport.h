#pragma once

#include "PelmCore/notion/NotionTransport.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace PelmCore {

// Reaches Notion through its command-line helper `ntn`: each request is one run of the helper as
// a child process with a scrubbed environment, the request body on its standard input and Notion's
// answer on its standard output, bounded in time and in size. The runs happen on threads of their
// own, so awaiting one never blocks the caller's thread.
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

    bool hasExplicitToken() const { return m_token.has_value(); }

    // Where the helper may be installed, in the order they are tried.
    static QStringList defaultHelperCandidates();
    // The first candidate that is a file the current user may execute; `disconnected` when none is.
    static Result<QString, PelmDataError>
    helperURL(const QStringList &candidates = defaultHelperCandidates());

    // The helper's browser sign-in, `ntn login`, run on a thread of its own so its pauses and waits
    // hold no caller; nothing of the caller is kept, so a caller gone meanwhile is simply not told.
    // Its output is discarded and its environment is the application's own, byte for byte, without
    // every variable whose name starts with "NOTION_" or "NTN_" and without XDG_CONFIG_HOME: unlike a
    // data request's, it names no server, configuration or token of ours. The helper is polled every
    // `pollInterval` until it ends or `timeLimit` from its start passes, then asked to end. The
    // result is whether it could be started; it comes as soon as the sign-in is over, before a
    // helper asked to end is reaped.
    static QFuture<bool> signIn(const QString &helper, std::chrono::milliseconds pollInterval,
                                std::chrono::milliseconds timeLimit);

    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList arguments,
                                                       std::optional<QByteArray> input) const override;

private:
    std::optional<QString> m_token;
    QStringList m_helperCandidates;
    Limits m_limits;
};

} // namespace PelmCore
