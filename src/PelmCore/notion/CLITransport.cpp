#include "PelmCore/notion/CLITransport.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/notion/HelperRefusal.h"
#include "PelmCore/notion/HelperTraits.h"
#include "PelmCore/notion/NotionApiVersion.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/platform/AppBundle.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <array>
#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

using RunResult = Result<QByteArray, PelmDataError>;

// Variables that would point the helper at another server, workspace, configuration or identity
// than the one this application chose; the token pair is set again only from our own token.
constexpr std::array<const char *, 10> scrubbedVariables{
    "NOTION_API_TOKEN",    "NOTION_KEYRING", "NOTION_API_BASE_URL",
    "NOTION_BASE_URL",     "NOTION_ENV",     "NOTION_API_VERSION",
    "NOTION_WORKSPACE_ID", "NOTION_HOME",    "NOTION_WORKERS_CONFIG_FILE",
    "XDG_CONFIG_HOME"};

// The application's environment, byte for byte, without the variables whose name `scrubbed` accepts.
template <typename Predicate>
QByteArrayList environmentWithout(Predicate scrubbed)
{
    QByteArrayList entries = ProcessRunner::currentEnvironment();
    entries.removeIf(
        [&scrubbed](const QByteArray &entry) { return scrubbed(entry.left(entry.indexOf('='))); });
    return entries;
}

// The application's environment without the scrubbed variables, naming the API version the
// answers are decoded for (without one the published helper looks the latest up on the network
// before every call, and fails offline); with a token, the pair that makes the helper act as that
// integration.
QByteArrayList childEnvironment(const std::optional<QString> &token)
{
    QByteArrayList entries = environmentWithout([](const QByteArray &name) {
        return std::any_of(scrubbedVariables.begin(), scrubbedVariables.end(),
                           [&name](const char *scrubbedName) { return name == scrubbedName; });
    });
    entries.append(QByteArray("NOTION_API_VERSION=") + NotionApiVersion::pinned);
    if (token) {
        entries.append(QByteArray("NOTION_API_TOKEN=" + token->toUtf8()));
        entries.append(QByteArrayLiteral("NOTION_KEYRING=0"));
    }
    return entries;
}

// The environment of the helper's browser sign-in: the application's own without every variable
// whose name starts with "NOTION_" or "NTN_" and without XDG_CONFIG_HOME.
QByteArrayList signInEnvironment()
{
    return environmentWithout([](const QByteArray &name) {
        return name.startsWith("NOTION_") || name.startsWith("NTN_") || name == "XDG_CONFIG_HOME";
    });
}

struct HelperLaunch {
    ProcessRunner runner;
    ProcessLaunch launch;
    // What its refusals teach is kept under the helper's key.
    std::shared_ptr<HelperTraits> traits;
    QString helperKey;
};

PelmDataError incompleteRun()
{
    return PelmDataError::sourceUnavailable(NotionMessages::incompleteRun());
}

PelmDataError platformFailure(int error)
{
    return PelmDataError::sourceUnavailable(qt_error_string(error));
}

RunResult resultOf(ProcessOutcome outcome)
{
    const QString helper = u"helper"_s;
    switch (outcome.failure) {
    case ProcessOutcome::Failure::notStarted:
        return incompleteRun().withDetail(outcome.detail(helper));
    case ProcessOutcome::Failure::launch:
        return platformFailure(outcome.error);
    case ProcessOutcome::Failure::platform:
        return platformFailure(outcome.error).withDetail(outcome.detail(helper));
    case ProcessOutcome::Failure::outputTooLarge:
        return PelmDataError::invalidResponse(NotionMessages::oversizeOutput())
            .withDetail(outcome.detail(helper));
    case ProcessOutcome::Failure::none:
        break;
    }
    if (!outcome.succeeded())
        return incompleteRun().withDetail(outcome.detail(helper));
    return std::move(outcome.output);
}

// A run: the helper launched once, and again after each rate limit that leaves time to wait it
// out, all within the limits counted from the first launch. A refusal that tells something of the
// helper itself is learnt on the way.
RunResult performRun(const HelperLaunch &helper)
{
    const ProcessRunner::Deadlines deadlines = helper.runner.deadlinesFromNow();
    while (true) {
        ProcessOutcome outcome = helper.runner.run(helper.launch, deadlines);
        const std::optional<int> status = outcome.ownExitStatus();
        const std::optional<HelperRefusal> refusal =
            status ? HelperRefusal::read(*status, outcome.errors.text()) : std::nullopt;
        RunResult result = resultOf(std::move(outcome));
        if (!refusal)
            return result;
        if (refusal->kind != HelperRefusal::Kind::rateLimited) {
            helper.traits->learn(helper.helperKey, *refusal);
            return result;
        }
        // Notion refused the request unseen, so asking again changes nothing twice.
        if (deadlines.terminate.remainingTimeAsDuration() <= refusal->retryAfter ||
            !helper.runner.pause(refusal->retryAfter))
            return result;
    }
}

} // namespace

CLITransport::CLITransport(const std::optional<QString> &token)
    : CLITransport(token, defaultHelperCandidates(), Limits{})
{}

CLITransport::CLITransport(const std::optional<QString> &token, QStringList helperCandidates, Limits limits)
    : m_helperCandidates(std::move(helperCandidates))
    , m_runner(ProcessPolicy::bounded(limits))
    , m_traits(std::make_shared<HelperTraits>())
{
    if (!token)
        return;
    QString trimmed = TextFolding::trimmed(*token);
    if (!trimmed.isEmpty())
        m_token = std::move(trimmed);
}

CLITransport::~CLITransport()
{
    m_runner.endAll();
}

QStringList CLITransport::defaultHelperCandidates()
{
    QStringList candidates;
    const QString bundled = AppBundle::main().helperFolder();
    if (!bundled.isEmpty())
        candidates.append(bundled + u"/ntn"_s);
    candidates.append(QDir::homePath() + u"/.local/bin/ntn"_s);
#ifdef Q_OS_MACOS
    candidates.append(u"/opt/homebrew/bin/ntn"_s);
#else
    candidates.append(u"/usr/bin/ntn"_s);
#endif
    candidates.append(u"/usr/local/bin/ntn"_s);
    return candidates;
}

QFuture<bool> CLITransport::signIn(const QString &helper, std::chrono::milliseconds pollInterval,
                                   std::chrono::milliseconds timeLimit)
{
    // The sign-in stays in the application's group: the browser it opens is not ours to end. Its output is
    // discarded; it is asked to end at the time limit, or when the application quits, and killed after a data
    // run's gap between the two.
    const Limits dataLimits;
    ProcessPolicy policy;
    policy.terminateAfter = timeLimit;
    policy.killAfter = timeLimit + (dataLimits.killAfter - dataLimits.terminateAfter);
    policy.readsOutput = false;
    policy.keepsErrors = false;
    policy.inheritsInput = true;
    policy.group = ProcessPolicy::Group::shared;
    policy.longestPause = pollInterval;
    // The sign-in's thread is its runner's only owner.
    ProcessRunner runner(policy);
    ProcessLaunch launch{helper, {u"login"_s}, signInEnvironment(), std::nullopt, {}, {}};

    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    // Answered once the sign-in is over, before a helper asked to end is reaped.
    launch.settled = [promise] {
        promise->addResult(true);
        promise->finish();
    };
    try {
        std::thread([runner = std::move(runner), launch = std::move(launch), promise] {
            const ProcessOutcome outcome = runner.run(launch);
            if (outcome.failure == ProcessOutcome::Failure::launch ||
                outcome.failure == ProcessOutcome::Failure::notStarted) {
                promise->addResult(false);
                promise->finish();
            }
        }).detach();
    } catch (const std::system_error &) {
        return QtFuture::makeReadyFuture(false);
    }
    return future;
}

bool CLITransport::lacksSubcommand(const QString &name) const
{
    const Result<QString, PelmDataError> helper = helperURL(m_helperCandidates);
    return helper && m_traits->lacksSubcommand(HelperTraits::keyOf(helper.value()), name);
}

bool CLITransport::needsIntegrationToken() const
{
    const Result<QString, PelmDataError> helper = helperURL(m_helperCandidates);
    return helper && m_traits->needsIntegrationToken(HelperTraits::keyOf(helper.value()));
}

std::optional<quint64> CLITransport::runsStarted() const
{
    return m_runsStarted.load(std::memory_order_relaxed);
}

Result<QString, PelmDataError> CLITransport::helperURL(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return PelmDataError::disconnected();
}

QCoro::Task<Result<QByteArray, PelmDataError>> CLITransport::run(QStringList arguments,
                                                                 std::optional<QByteArray> input) const
{
    Result<QString, PelmDataError> helper = helperURL(m_helperCandidates);
    if (!helper)
        co_return helper.error();

    m_runsStarted.fetch_add(1, std::memory_order_relaxed);
    // Verbose, the helper writes the answer's headers to its standard error: the only place it
    // tells how long a rate limit asks to wait.
    arguments.prepend(u"-v"_s);
    QStringList secrets;
    if (m_token)
        secrets.append(*m_token);
    HelperLaunch launch{
        m_runner,
        ProcessLaunch{
            helper.value(), std::move(arguments), childEnvironment(m_token), std::move(input), secrets, {}},
        m_traits, HelperTraits::keyOf(helper.value())};
    QPromise<RunResult> promise;
    QFuture<RunResult> future = promise.future();
    promise.start();
    try {
        // A thread per run: its reads and waits block for up to the kill limit, which a shared pool
        // must not be lent for. Nothing of the caller is captured, so cancelling it stops nothing.
        std::thread([promise = std::move(promise), launch = std::move(launch)]() mutable {
            RunResult result = performRun(launch);
            promise.addResult(std::move(result));
            promise.finish();
        }).detach();
    } catch (const std::system_error &error) {
        co_return PelmDataError::sourceUnavailable(QString::fromLocal8Bit(error.what()));
    }
    co_return co_await future;
}

} // namespace PelmCore
