// A cold start to a painted window, Pelmora against an empty Qt Widgets window of the same size
// (pelm-empty-window), each a fresh process, in pairs whose order alternates. The same window with
// one line of text is measured alongside: the share of the difference that any window with text
// pays for setting up the font database. The moment a window
// is painted is the first time Qt flushes it to the screen, which Qt itself reports on standard
// error under QT_LOGGING_RULES=qt.widgets.painting.info=true ("Flushing <region> of <widget>"), the
// same way for both programs; neither program is changed for it. Resident memory is read from
// /proc at that moment, then the process is killed. The lines each program wrote to standard error
// up to that moment are counted: writing the reports is part of what is measured, for both.
// Two starts of Pelmora: preview (`--demo`), and a real start whose cache holds 5,000 task rows of
// 17 properties for the account the Notion emulator signs in. The latter is measured twice: to its
// first paint, and to the first flush of a page's content after the model said, in its own
// logging category (`pelmora.model`, switched on for both programs), that it put the signed-in
// account's cached records on screen: the repaint that shows them. The file may be read before the
// account is known, so its reading tells nothing. The collection reads that follow are held back
// by the emulator, so nothing else moves meanwhile.
// Platforms: offscreen, and xcb on an Xvfb display of the bench's own.
#include "EmulatorOnThread.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/stores/WorkspaceCache.h"
#include "support/CachedTasks.h"
#include "support/Median.h"
#include "support/SpawnArguments.h"
#include "support/TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace PelmCore;
using namespace PelmTest;
using PelmBench::median;
using namespace Qt::StringLiterals;

namespace {

constexpr int cachedRows = 5'000;
// A flush whose bounds are at least this large (in pixels) repaints a page's content: the syncing
// indicator's frames and the sidebar's account line are far smaller.
constexpr qint64 contentFlush = 20'000;
constexpr int startLimitMs = 60'000;

enum Platform { offscreen = 0, xcb = 1 };
enum Start { preview = 0, cached = 1 };

qint64 nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A value of /proc/<pid>/status in kB ("VmRSS", "VmHWM").
qint64 statusKB(pid_t pid, const QByteArray &field)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The area of the bounds of the region in a "Flushing QRegion(…) of …" line.
qint64 flushedArea(const QByteArray &line)
{
    static const QRegularExpression bounds(u"(\\d+),(\\d+) (\\d+)x(\\d+)"_s);
    const QRegularExpressionMatch match = bounds.match(QString::fromLatin1(line));
    return match.hasMatch() ? match.captured(3).toLongLong() * match.captured(4).toLongLong() : 0;
}

struct Painted {
    double seconds = 0;
    qint64 residentKB = 0;
    qint64 peakKB = 0;
    // The lines the program wrote to standard error up to the measured flush: mostly Qt's
    // painting reports, which the program formats and writes before it gets there.
    int errorLines = 0;
};

// Starts `command` and waits for the standard error line `accepted` takes, a flush, reading
// resident memory then; the process is killed and reaped either way.
template <typename Accept>
std::optional<Painted> startUntilPainted(const QByteArrayList &command, const QByteArrayList &environment,
                                         Accept accepted)
{
    std::vector<char *> argv = PelmBench::spawnList(command);
    std::vector<char *> envp = PelmBench::spawnList(environment);
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    const qint64 started = nowNs();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    if (error != 0) {
        ::close(errors[0]);
        return std::nullopt;
    }
    std::optional<Painted> painted;
    QByteArray pending;
    int lines = 0;
    char chunk[16'384];
    while (!painted && nowNs() - started < qint64(startLimitMs) * 1'000'000) {
        pollfd readable{errors[0], POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t count = ::read(errors[0], chunk, sizeof chunk);
        if (count <= 0)
            break;
        const qint64 readAt = nowNs();
        pending.append(chunk, count);
        qsizetype end = 0;
        while (!painted && (end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            ++lines;
            if (accepted(line))
                painted = Painted{double(readAt - started) / 1e9, statusKB(pid, "VmRSS"),
                                  statusKB(pid, "VmHWM"), lines};
        }
    }
    ::kill(pid, SIGKILL);
    ::close(errors[0]);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return painted;
}

// An Xvfb display of the bench's own, stopped with it.
class VirtualDisplay final {
public:
    VirtualDisplay()
    {
        const QString program = QStandardPaths::findExecutable(u"Xvfb"_s);
        int numbers[2];
        if (program.isEmpty() || ::pipe(numbers) != 0)
            return;
        const QByteArray path = QFile::encodeName(program);
        const QByteArray fd = QByteArray::number(numbers[1]);
        const char *argv[] = {path.constData(), "-displayfd", fd.constData(), "-screen", "0",
                              "1600x1000x24",   "-nolisten",  "tcp",          nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, numbers[0]);
        const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(numbers[1]);
        if (error == 0) {
            char text[16] = {};
            pollfd readable{numbers[0], POLLIN, 0};
            if (::poll(&readable, 1, 10'000) > 0 && ::read(numbers[0], text, sizeof text - 1) > 0 &&
                acceptsConnections(QByteArray(text).trimmed()))
                m_display = ':' + QByteArray(text).trimmed();
        } else {
            m_pid = 0;
        }
        ::close(numbers[0]);
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Q_DISABLE_COPY_MOVE(VirtualDisplay)

    // ":<number>", or empty when no display could be started.
    const QByteArray &display() const { return m_display; }

private:
    // Xvfb names its display before it serves clients: waits until a client's connection setup
    // is accepted (the setup request of the X protocol, version 11.0, answered with success).
    static bool acceptsConnections(const QByteArray &number)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = "/tmp/.X11-unix/X" + number;
        if (number.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
            return false;
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            char answer = 0;
            pollfd readable{probe, POLLIN, 0};
            const bool served =
                ::connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                ::write(probe, setup, sizeof setup) == sizeof setup && ::poll(&readable, 1, 1'000) > 0 &&
                ::read(probe, &answer, 1) == 1 && answer == 1;
            ::close(probe);
            if (served)
                return true;
            ::usleep(50'000);
        }
        return false;
    }

    pid_t m_pid = 0;
    QByteArray m_display;
};

// The environment both programs start in: the bench's own with HOME in `home`, the XDG folders
// under it, the platform chosen and Qt's painting reports on.
QByteArrayList startEnvironment(const QString &home, Platform platform, const QByteArray &display)
{
    static const QByteArrayList dropped{"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                        "XDG_CACHE_HOME", "XDG_STATE_HOME",  "QT_QPA_PLATFORM",
                                        "DISPLAY",        "QT_LOGGING_RULES"};
    QByteArrayList entries;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const QByteArray variable(*entry);
        if (!dropped.contains(variable.left(variable.indexOf('='))))
            entries.append(variable);
    }
    entries << "HOME=" + QFile::encodeName(home)
            << (platform == xcb ? QByteArray("QT_QPA_PLATFORM=xcb") : QByteArray("QT_QPA_PLATFORM=offscreen"))
            << "QT_LOGGING_RULES=qt.widgets.painting.info=true;pelmora.model.debug=true";
    if (platform == xcb)
        entries << "DISPLAY=" + display;
    return entries;
}

// The account the emulator signs in, as the application will know it.
std::optional<NotionIdentity> emulatedIdentity()
{
    const NotionService service(std::nullopt);
    const std::optional<NotionIdentityStatus> status = awaitTask(service.identityStatus(), 60'000);
    if (!status || status->kind() != NotionIdentityStatus::Kind::verified)
        return std::nullopt;
    return *status->identity();
}

void BM_ColdStart(benchmark::State &state)
{
    const auto platform = Platform(state.range(0));
    const auto start = Start(state.range(1));
    int argc = 1;
    char name[] = "cold_start";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    std::optional<VirtualDisplay> display;
    if (platform == xcb) {
        display.emplace();
        if (display->display().isEmpty()) {
            state.SkipWithError("no Xvfb display");
            return;
        }
    }

    // The emulator's test home serves as HOME for both programs; only Pelmora's real start uses
    // the emulator, through the wrapper at $HOME/.local/bin/ntn.
    EmulatorOnThread notion;
    QString error;
    if (!notion.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The collection reads wait, so the window stays as the cache made it.
    notion.onThread(
        [&] { notion.emulator().delayNext(u"POST"_s, u"/v1/data_sources/*/query"_s, startLimitMs, 1'000); });
    const QString home = notion.homePath();
    if (start == cached) {
        const std::optional<NotionIdentity> identity = emulatedIdentity();
        const AppBundle bundle(QStringLiteral(PELM_BENCH_BUNDLE_DIR));
        const QString identifier = bundle.identifier().value_or(Brand::current().bundleIdentifier);
        const WorkspaceCache cache(home + u"/.local/share/"_s + identifier + u"/cache"_s);
        if (!identity ||
            !cache.save(PelmBench::cachedTasks(cachedRows, QDateTime::currentDateTimeUtc()), *identity)) {
            state.SkipWithError("no cache for the emulated account");
            return;
        }
    }

    const QByteArrayList environment =
        startEnvironment(home, platform, display ? display->display() : QByteArray());
    const QByteArrayList emptyWindow{PELM_BENCH_EMPTY_WINDOW};
    const QByteArrayList textWindow{PELM_BENCH_EMPTY_WINDOW, "--label"};
    QByteArrayList pelmora{PELM_BENCH_BUNDLE_DIR "/bin/pelmora"};
    if (start == preview)
        pelmora << "--demo";
    const auto firstFlush = [](const QByteArray &line) { return line.contains("Flushing"); };
    // The cached records show in the first large repaint after the model said it put them on
    // screen for the signed-in account; their file may be read before that account is known.
    bool accountShown = false;
    const auto recordsShown = [&accountShown](const QByteArray &line) {
        if (line.contains("Signed-in account shown with"))
            accountShown = !line.contains(" 0 cached records");
        return accountShown && line.contains("Flushing") && flushedArea(line) >= contentFlush;
    };

    // One start of each first: the files both read come from the page cache from then on.
    (void)startUntilPainted(emptyWindow, environment, firstFlush);
    (void)startUntilPainted(textWindow, environment, firstFlush);
    (void)startUntilPainted(pelmora, environment, firstFlush);

    std::vector<double> emptySeconds, textSeconds, appSeconds, appFirstSeconds, emptyKB, appKB, appPeakKB;
    std::vector<double> emptyLines, appLines;
    int turn = 0;
    for (auto _ : state) {
        std::optional<Painted> empty;
        std::optional<Painted> app;
        std::optional<Painted> appFirst;
        const std::optional<Painted> text = startUntilPainted(textWindow, environment, firstFlush);
        for (int step = 0; step < 2; ++step) {
            if ((turn + step) % 2 == 0) {
                empty = startUntilPainted(emptyWindow, environment, firstFlush);
                continue;
            }
            if (start == cached) {
                appFirst = startUntilPainted(pelmora, environment, firstFlush);
                accountShown = false;
                app = startUntilPainted(pelmora, environment, recordsShown);
            } else {
                app = startUntilPainted(pelmora, environment, firstFlush);
            }
        }
        ++turn;
        if (!empty || !text || !app || (start == cached && !appFirst)) {
            state.SkipWithError("a window was not painted in time");
            return;
        }
        emptySeconds.push_back(empty->seconds);
        textSeconds.push_back(text->seconds);
        appSeconds.push_back(app->seconds);
        emptyKB.push_back(double(empty->residentKB));
        appKB.push_back(double(app->residentKB));
        appPeakKB.push_back(double(app->peakKB));
        emptyLines.push_back(double(empty->errorLines));
        appLines.push_back(double(app->errorLines));
        if (appFirst)
            appFirstSeconds.push_back(appFirst->seconds);
    }
    const double emptyTime = median(emptySeconds);
    const double appTime = median(appSeconds);
    state.counters["empty_s"] = emptyTime;
    state.counters["pelmora_s"] = appTime;
    state.counters["ratio"] = appTime / emptyTime;
    state.counters["text_window_s"] = median(textSeconds);
    state.counters["ratio_vs_text_window"] = appTime / median(textSeconds);
    if (!appFirstSeconds.empty())
        state.counters["first_paint_ratio"] = median(appFirstSeconds) / emptyTime;
    state.counters["empty_rss_MB"] = median(emptyKB) / 1024.0;
    state.counters["pelmora_rss_MB"] = median(appKB) / 1024.0;
    state.counters["above_empty_MB"] = (median(appKB) - median(emptyKB)) / 1024.0;
    state.counters["pelmora_hwm_MB"] = median(appPeakKB) / 1024.0;
    // How much of the measurement is the reports themselves: the lines each program wrote first.
    state.counters["empty_log_lines"] = median(emptyLines);
    state.counters["pelmora_log_lines"] = median(appLines);
}

} // namespace

// Arguments: the platform (0 offscreen, 1 xcb), then the start (0 preview, 1 with the cache).
BENCHMARK(BM_ColdStart)
    ->ArgsProduct({{offscreen, xcb}, {preview, cached}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();
