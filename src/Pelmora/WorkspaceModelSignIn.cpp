#include "AppSecrets.h"
#include "CLITransport.h"
#include "NotionLinkPolicy.h"
#include "WorkspaceModel.h"

#include <QByteArrayList>
#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Notion's own guide to installing its command-line helper.
const QString helperGuide = u"https://developers.notion.com/cli/get-started/installation"_s;

QString signInFailure()
{
    return u"Could not complete Notion sign-in. Try connecting again in Settings."_s;
}

struct LoginLaunch {
    QByteArray program;
    QByteArrayList environment;
    std::chrono::milliseconds pollInterval;
    std::chrono::milliseconds timeLimit;
};

// `ntn login` with its output discarded; absent when the helper could not be started.
std::optional<pid_t> spawnLogin(LoginLaunch &launch)
{
    QByteArrayList arguments{launch.program, QByteArrayLiteral("login")};
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (QByteArray &variable : launch.environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return std::nullopt;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    // The helper starts with no blocked signals and SIGPIPE at its default, whatever the thread
    // that starts it has set.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    const std::array<int, 5> steps{
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0),
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0),
        posix_spawnattr_setsigmask(&attributes, &noSignals),
        posix_spawnattr_setsigdefault(&attributes, &defaultSignals),
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)};
    pid_t pid = 0;
    const bool prepared = std::all_of(steps.begin(), steps.end(), [](int step) { return step == 0; });
    const bool started =
        prepared && ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return std::nullopt;
    return pid;
}

// Whether the child has ended (and is reaped); `options` 0 waits for it.
bool reaped(pid_t pid, int options)
{
    for (;;) {
        const pid_t result = ::waitpid(pid, nullptr, options);
        if (result < 0 && errno == EINTR)
            continue;
        // Anything but "still running" means the child is gone, here or elsewhere.
        return result != 0;
    }
}

// Polls the helper until it ends or the time limit passes, then asks it to end. Gives whether it
// could be started; the answer comes as soon as the sign-in is over, before the helper is reaped.
void runLogin(LoginLaunch launch, QPromise<bool> promise)
{
    const std::optional<pid_t> pid = spawnLogin(launch);
    if (!pid) {
        promise.addResult(false);
        promise.finish();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + launch.timeLimit;
    bool running = !reaped(*pid, WNOHANG);
    while (running && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(launch.pollInterval);
        running = !reaped(*pid, WNOHANG);
    }
    if (running)
        ::kill(*pid, SIGTERM);
    promise.addResult(true);
    promise.finish();
    // The sign-in does not wait for a terminated helper; this thread stays to reap it.
    if (running)
        reaped(*pid, 0);
}

// The sign-in's run on a thread of its own: its pauses and waits must not hold the GUI thread, and
// nothing of the model is captured, so a model released meanwhile is simply not told.
QFuture<bool> login(const QString &helper, std::chrono::milliseconds pollInterval,
                    std::chrono::milliseconds timeLimit)
{
    LoginLaunch launch{QFile::encodeName(helper), CLITransport::signInEnvironment(), pollInterval, timeLimit};
    QPromise<bool> promise;
    QFuture<bool> future = promise.future();
    promise.start();
    try {
        std::thread(runLogin, std::move(launch), std::move(promise)).detach();
    } catch (const std::system_error &) {
        return QtFuture::makeReadyFuture(false);
    }
    return future;
}

} // namespace

WorkspaceModel::Connector WorkspaceModel::systemConnector()
{
    Connector connector;
    connector.helperCandidates = CLITransport::defaultHelperCandidates();
    connector.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return connector;
}

void WorkspaceModel::connect()
{
    if (m_isDemo) {
        setNotice(u"Preview mode does not connect accounts."_s);
        return;
    }
    if (m_connecting)
        return;
    const Result<QString, PelmDataError> helper = CLITransport::helperURL(m_connector.helperCandidates);
    if (!helper) {
        open(QUrl(helperGuide));
        setNotice(u"Install the official Notion connection helper, then connect your own account."_s);
        return;
    }
    assign(m_connecting, true, Field::connecting);
    assign(m_connectionMessage,
           u"Finish sign-in in your browser. This window will refresh when you finish."_s,
           Field::connectionMessage);
    // Not kept: nothing cancels a sign-in.
    finishSignIn(helper.value());
}

QCoro::Task<> WorkspaceModel::finishSignIn(QString helper)
{
    QPointer<WorkspaceModel> self(this);
    const bool started = co_await login(helper, m_connector.pollInterval, m_connector.timeLimit);
    if (!self)
        co_return;
    assign(m_connecting, false, Field::connecting);
    if (!started) {
        setNotice(signInFailure());
        co_return;
    }
    // Whether the sign-in worked, was abandoned or timed out, the refresh's identity check tells.
    co_await refresh();
}

void WorkspaceModel::reloadConnection()
{
    stopContentLoading(false);
    assign(m_contentByID, QHash<QString, NotionPageContent>(), Field::contentByID);
    assign(m_contentErrors, QHash<QString, QString>(), Field::contentErrors);
    assign(m_currentCollections, QSet<PelmCollection>(), Field::currentCollections);
    assign(m_snapshots, QHash<PelmCollection, CollectionSnapshot>(), Field::snapshots);
    assign(m_verifiedIdentity, std::optional<NotionIdentity>(), Field::verifiedIdentity);
    setSelected(std::nullopt);
    m_service = NotionService(AppSecrets::notionToken(m_connector.secrets));
    // The refresh guards itself against the model going away.
    refresh();
}

void WorkspaceModel::open(const std::optional<QUrl> &url) const
{
    if (!url || !NotionLinkPolicy::allowed(*url))
        return;
    m_connector.openURL(*url);
}

} // namespace Pelmora
