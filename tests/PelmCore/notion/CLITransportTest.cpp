/*
 * Runs CLITransport against small shell scripts and checks what a run returns, how soon it ends
 * and that its process is gone afterwards. A test first writes a script with writeHelper, which
 * also makes it record its process id, then runs it through transport() and runToEnd(), and
 * finally judges the outcome and the recorded id. Tests that must act during a run start it with
 * record() and wait for a file the script touches. Time bounds are chosen between two limits, so
 * that passing shows which of them ended the run.
 */
#include "PelmCore/notion/CLITransport.h"

#include "support/MisbehavingChildren.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <signal.h>
#include <unistd.h>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Outcome = Result<QByteArray, PelmDataError>;

// A non-zero exit, a signal and a time limit all give this same message; only the error's detail
// tells them apart.
const QString incompleteMessage =
    u"Notion could not complete this request. Check your connection and sign-in."_s;
// Comes with the kind invalidResponse, whereas the message above comes with sourceUnavailable.
const QString oversizeMessage = u"Notion returned more data than this app can safely read."_s;

// Limits no well-behaved helper of these tests comes near; the timer tests set their own.
CLITransport::Limits relaxedLimits()
{
    // Only the two time limits are changed; the output limit and the chunk size keep their
    // defaults unless a test sets them.
    CLITransport::Limits limits;
    limits.terminateAfter = 5s;
    limits.killAfter = 8s;
    return limits;
}

CLITransport::Limits shortLimits(std::chrono::milliseconds terminateAfter,
                                 std::chrono::milliseconds killAfter)
{
    CLITransport::Limits limits;
    limits.terminateAfter = terminateAfter;
    limits.killAfter = killAfter;
    return limits;
}

// The arguments are taken by value because the coroutine may suspend and must own what it passes
// on.
QCoro::Task<std::optional<Outcome>> awaitRun(const CLITransport &transport, QStringList arguments,
                                             std::optional<QByteArray> input)
{
    co_return co_await transport.run(std::move(arguments), std::move(input));
}

// Runs to the end in a nested event loop, so the run's completion can reach this thread.
Outcome runToEnd(const CLITransport &transport, QStringList arguments = {},
                 std::optional<QByteArray> input = std::nullopt)
{
    // awaitRun returns only after filling the optional, so it can be dereferenced directly.
    return *QCoro::waitFor(awaitRun(transport, std::move(arguments), std::move(input)));
}

// The outcome stays empty until the run ends, which is what callers poll for. It is written after
// the suspension, so it must outlive the run. The transport is touched only to start the run,
// which lets runningHelperIsEnded destroy it meanwhile.
QCoro::Task<> record(const CLITransport &transport, QStringList arguments, std::optional<Outcome> &outcome)
{
    outcome = co_await transport.run(std::move(arguments), std::nullopt);
}

// What the application does as it quits, before its objects go.
void announceQuit()
{
    // aboutToQuit is a private signal, so it is invoked by name. The direct connection makes
    // directly connected receivers finish before this returns, and the application itself keeps
    // running for the next test.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
}

QHash<QByteArray, QByteArray> environmentOf(const QByteArray &envOutput)
{
    QHash<QByteArray, QByteArray> variables;
    for (const QByteArray &line : envOutput.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Splits at the first '=' only, so "PELM_TEST_VARIABLE=kept = as is" keeps its later '='.
        // The empty piece after the final newline gives -1 and is skipped.
        if (equals > 0)
            variables.insert(line.left(equals), line.mid(equals + 1));
    }
    return variables;
}

// For its lifetime this process's standard input is a pipe that stays open and empty: a helper
// that inherited it would wait for input that never comes.
class PendingStandardInput final {
public:
    PendingStandardInput()
        : m_saved(::dup(STDIN_FILENO))
    {
        int fds[2];
        // If saving the old descriptor fails, no pipe is made and standard input stays untouched;
        // m_writeEnd is then still -1 and isValid() reports it.
        if (m_saved < 0 || ::pipe(fds) != 0)
            return;
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        // Kept open on purpose: closing it would signal end of input, and a helper that wrongly
        // inherited the pipe would finish instead of hanging.
        m_writeEnd = fds[1];
    }
    Q_DISABLE_COPY_MOVE(PendingStandardInput)
    ~PendingStandardInput()
    {
        // Each descriptor is tested on its own because the constructor may have stopped after the
        // first step.
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
        if (m_writeEnd >= 0)
            ::close(m_writeEnd);
    }

    bool isValid() const { return m_writeEnd >= 0; }

private:
    int m_saved;
    int m_writeEnd = -1;
};

} // namespace

// Lets the limits be a column type in rateLimitIsWaitedOutWithinTheLimits_data.
Q_DECLARE_METATYPE(CLITransport::Limits)

class CLITransportTest final : public QObject {
    Q_OBJECT

private:
    // The path is only a name until writeHelper creates the file. Scripts that write to "$(dirname
    // "$0")" leave their files in this bin folder.
    QString helperPath() const { return m_root->filePath(u"bin/ntn"_s); }
    QString pidPath() const { return m_root->filePath(u"pid"_s); }
    // A helper that touches it has set itself up and is about to wait.
    QString readyPath() const { return m_root->filePath(u"ready"_s); }
    // Goes after any trap in a script, so that once the file exists the signal handling is already
    // in place.
    QByteArray touchReady() const { return "touch '" + QFile::encodeName(readyPath()) + "'\n"; }

    // A shell script that first records its process id, then runs `body`.
    void writeHelper(const QString &path, const QByteArray &body, bool executable = true)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // $$ is the shell's own id. A body that ends in exec keeps that id, so the recorded
        // process is then the sleep, cat or head itself, not a shell waiting for it.
        const QByteArray script =
            "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidPath()) + "'\n" + body + '\n';
        QCOMPARE(file.write(script), script.size());
        // Closed before it is run: this flushes the script, and a file still open for writing can
        // be refused as busy when executed.
        file.close();
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Without this bit the file exists but cannot be launched, which the lookup tests rely on.
        if (executable)
            permissions |= QFileDevice::ExeOwner;
        QVERIFY(file.setPermissions(permissions));
    }

    CLITransport transport(CLITransport::Limits limits = relaxedLimits(),
                           const std::optional<QString> &token = std::nullopt) const
    {
        // A single candidate path keeps an ntn installed on the machine from being picked up
        // instead.
        return CLITransport(token, {helperPath()}, limits);
    }

    // The helper's process, which the script recorded, no longer exists (not even unreaped).
    void verifyHelperGone() const { verifyGone(pidPath()); }

    static void verifyGone(const QString &pidFile)
    {
        QFile file(pidFile);
        QVERIFY2(file.open(QIODevice::ReadOnly), "the helper never ran");
        bool valid = false;
        const pid_t pid = file.readAll().trimmed().toInt(&valid);
        QVERIFY(valid && pid > 0);
        // Signal 0 delivers nothing and only asks whether the process exists. An exited but
        // unreaped child would still be found, so ESRCH shows that the transport has reaped it.
        const int result = ::kill(pid, 0);
        // Saved at once, since the comparisons that follow may change errno.
        const int error = errno;
        QCOMPARE(result, -1);
        QCOMPARE(error, ESRCH);
    }

    // The process the file names has ended; a survivor is killed, so it outlives no test.
    static void verifyEnded(const QString &pidFile)
    {
        QString why;
        QVERIFY2(PelmTest::MisbehavingChildren::ended(pidFile, &why), qPrintable(why));
    }

    static void verifyFailure(const Outcome &outcome, PelmDataError::Kind kind, const QString &message)
    {
        // Comes first because an error can be read only from a failed outcome.
        QVERIFY(!outcome.hasValue());
        QCOMPARE(outcome.error().kind(), kind);
        QCOMPARE(outcome.error().message(), message);
    }

    std::optional<QTemporaryDir> m_root;

private Q_SLOTS:
    void init()
    {
        // Replacing the directory before each row removes the previous one with its script and pid
        // file, so no check can read an id left by an earlier run.
        m_root.emplace();
        QVERIFY(m_root->isValid());
    }

    // The largest output itself is accepted and one byte more is refused, whatever the chunk size.
    void outputSize_data()
    {
        QTest::addColumn<qsizetype>("largestOutput");
        QTest::addColumn<qsizetype>("readChunk");
        QTest::addColumn<qsizetype>("written");
        QTest::addColumn<bool>("accepted");

        // A helper that writes nothing and exits with 0 succeeds with an empty result.
        QTest::newRow("nothing") << qsizetype(1'000) << qsizetype(65'536) << qsizetype(0) << true;
        QTest::newRow("exactly the largest")
            << qsizetype(1'000) << qsizetype(65'536) << qsizetype(1'000) << true;
        QTest::newRow("one byte over") << qsizetype(1'000) << qsizetype(65'536) << qsizetype(1'001) << false;
        // With chunks of 64 bytes, 15 full ones make 960 and the last 40 reach 1,000, so the limit
        // falls inside a chunk rather than on its edge.
        QTest::newRow("exactly the largest in small chunks")
            << qsizetype(1'000) << qsizetype(64) << qsizetype(1'000) << true;
        QTest::newRow("one byte over in small chunks")
            << qsizetype(1'000) << qsizetype(64) << qsizetype(1'001) << false;
        QTest::newRow("exactly 20,000,000")
            << qsizetype(20'000'000) << qsizetype(65'536) << qsizetype(20'000'000) << true;
        QTest::newRow("20,000,001") << qsizetype(20'000'000) << qsizetype(65'536) << qsizetype(20'000'001)
                                    << false;
    }

    void outputSize()
    {
        QFETCH(qsizetype, largestOutput);
        QFETCH(qsizetype, readChunk);
        QFETCH(qsizetype, written);
        QFETCH(bool, accepted);

        // head ends with exit code 0 after exactly this many bytes, so only the size can decide
        // the outcome.
        writeHelper(helperPath(), "exec head -c " + QByteArray::number(written) + " /dev/zero");
        CLITransport::Limits limits = relaxedLimits();
        limits.largestOutput = largestOutput;
        limits.readChunk = readChunk;

        const Outcome outcome = runToEnd(transport(limits));
        if (accepted) {
            QVERIFY(outcome.hasValue());
            QCOMPARE(outcome.value().size(), written);
            QCOMPARE(outcome.value(), QByteArray(written, '\0'));
        } else {
            verifyFailure(outcome, PelmDataError::Kind::invalidResponse, oversizeMessage);
        }
        verifyHelperGone();
    }

    // A helper that would write forever is stopped as soon as it passes the largest output, not
    // at the time limits, even when it ignores the request to terminate.
    void endlessOutputIsCutOff_data()
    {
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("stops when asked") << "exec cat /dev/zero"_ba;
        // An ignored signal stays ignored across exec, so cat itself is deaf to SIGTERM and has to
        // be killed.
        QTest::newRow("ignores terminate") << "trap '' TERM\nexec cat /dev/zero"_ba;
    }

    void endlessOutputIsCutOff()
    {
        QFETCH(QByteArray, body);

        writeHelper(helperPath(), body);
        CLITransport::Limits limits = relaxedLimits();
        limits.largestOutput = 100'000;
        QElapsedTimer clock;
        clock.start();

        verifyFailure(runToEnd(transport(limits)), PelmDataError::Kind::invalidResponse, oversizeMessage);
        // The terminate limit is 5 s, so ending within 3 s shows that the size, not the clock,
        // stopped the helper.
        QVERIFY2(clock.elapsed() < 3'000, "the run waited for the time limits");
        verifyHelperGone();
    }

    void exitStatus_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("exit 0 with JSON") << "printf '{\"object\":\"list\"}'"_ba << true;
        // Complete output does not make up for a failing exit code; the JSON is discarded.
        QTest::newRow("exit 1 after JSON") << "printf '{\"object\":\"list\"}'\nexit 1"_ba << false;
        QTest::newRow("exit 2 without output") << "exit 2"_ba << false;
        // The shell kills itself after valid output, so there is no exit code at all, and that too
        // must count as failure.
        QTest::newRow("ended by a signal") << "printf '{}'\nkill -KILL $$"_ba << false;
    }

    void exitStatus()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);

        writeHelper(helperPath(), body);
        const Outcome outcome = runToEnd(transport());
        if (accepted) {
            QVERIFY(outcome.hasValue());
            QCOMPARE(outcome.value(), "{\"object\":\"list\"}"_ba);
        } else {
            verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        }
        verifyHelperGone();
    }

    void hangingHelperIsTerminated()
    {
        writeHelper(helperPath(), "exec sleep 30");
        QElapsedTimer clock;
        clock.start();

        verifyFailure(runToEnd(transport(shortLimits(300ms, 3s))), PelmDataError::Kind::sourceUnavailable,
                      incompleteMessage);
        // The terminate limit is 300 ms and the kill limit 3 s. Ending between 300 and 2,500 ms
        // means the first request was enough.
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY2(clock.elapsed() < 2'500, "the helper was not ended at the terminate limit");
        verifyHelperGone();
    }

    void helperIgnoringTerminateIsKilled_data()
    {
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("helper itself") << "trap '' TERM\nexec sleep 30"_ba;
        // The orphan keeps the output open after the helper is killed; the run must still end.
        QTest::newRow("grandchild holds the output")
            << "trap '' TERM\nsleep 30 &\necho $! > \"$(dirname \"$0\")/grandchild\"\nwait"_ba;
    }

    void helperIgnoringTerminateIsKilled()
    {
        QFETCH(QByteArray, body);

        writeHelper(helperPath(), body);
        QElapsedTimer clock;
        clock.start();

        const Outcome outcome = runToEnd(transport(shortLimits(300ms, 1200ms)));
        // Taken before the cleanup below, so that the cleanup does not count towards the run.
        const qint64 elapsed = clock.elapsed();
        const QString grandchild = m_root->filePath(u"bin/grandchild"_s);
        // Cleaned up before any check, because a failed check returns and would leave the sleep
        // running. The first row writes no such file and skips this.
        if (QFile grandchildFile(grandchild); grandchildFile.open(QIODevice::ReadOnly))
            ::kill(grandchildFile.readAll().trimmed().toInt(), SIGKILL);

        verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        // SIGTERM at 300 ms is ignored, so the run cannot end before the kill at 1,200 ms.
        QVERIFY(elapsed >= 1'200);
        QVERIFY2(elapsed < 4'000, "the run outlasted the kill limit");
        verifyHelperGone();
    }

    // What a helper starts is in its process group, which the limits signal whole; a run ends when
    // the helper has exited and its output is drained, whoever else still holds the pipe.
    void descendantsEndWithTheRun_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("terminateAfter");
        QTest::addColumn<int>("killAfter");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("latest");

        // $! is the id of the latest background process, so this line must directly follow the one
        // that starts it.
        const QByteArray recordGrandchild = "echo $! > \"$(dirname \"$0\")/grandchild\"\n";
        // The upper bound of 3,500 ms lies below the kill limit of 4,000 ms, so the terminate
        // signal alone has to end both processes.
        QTest::newRow("hangs with a sleep grandchild")
            << "sleep 30 &\n" + recordGrandchild + "wait" << 1'000 << 4'000 << false << 3'500;
        QTest::newRow("ignores terminate, and so does its grandchild")
            << "trap '' TERM\nsleep 30 &\n" + recordGrandchild + "wait" << 1'000 << 2'500 << false << 5'000;
        // The subshell replaces itself with sleep, so $! names the very process that ignores the
        // signal. The helper goes at 1 s and leaves this one behind, and it must still be gone
        // when the run returns.
        QTest::newRow("only its grandchild ignores terminate")
            << "(trap '' TERM; exec sleep 30) &\n" + recordGrandchild + "wait" << 1'000 << 2'500 << false
            << 5'000;
        // The helper exits at once but the pipe never reaches end of file. A bound of 3 s, below
        // the terminate limit of 5 s, shows that the run follows the helper's exit and not the
        // pipe.
        QTest::newRow("exits 0 while a background child holds the output")
            << "sleep 30 &\n" + recordGrandchild + "printf '{\"object\":\"list\"}'" << 5'000 << 8'000 << true
            << 3'000;
    }

    void descendantsEndWithTheRun()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, terminateAfter);
        QFETCH(int, killAfter);
        QFETCH(bool, accepted);
        QFETCH(int, latest);

        writeHelper(helperPath(), body);
        QElapsedTimer clock;
        clock.start();

        const Outcome outcome = runToEnd(transport(
            shortLimits(std::chrono::milliseconds(terminateAfter), std::chrono::milliseconds(killAfter))));
        const qint64 elapsed = clock.elapsed();
        // Comes before the outcome checks, so a surviving grandchild is dealt with even if one of
        // them fails.
        verifyEnded(m_root->filePath(u"bin/grandchild"_s));
        if (accepted) {
            QVERIFY(outcome.hasValue());
            QCOMPARE(outcome.value(), "{\"object\":\"list\"}"_ba);
        } else {
            verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
            // Applies only to the failing rows; the accepted one has to finish long before its
            // limit.
            QVERIFY(elapsed >= terminateAfter);
        }
        QVERIFY2(elapsed < latest, qPrintable(u"the run took %1 ms"_s.arg(elapsed)));
        verifyHelperGone();
    }

    void unreadInput_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");

        // The limits run from the launch, so a body the helper never takes cannot hold the run.
        QTest::newRow("helper hangs without reading") << "exec sleep 30"_ba << false;
        // The helper exits with the body unread, so writing to it breaks off; that must not turn a
        // good answer into a failure.
        QTest::newRow("helper answers without reading") << "printf done"_ba << true;
    }

    void unreadInput()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);

        writeHelper(helperPath(), body);
        QElapsedTimer clock;
        clock.start();

        // Eight million bytes are far more than a pipe holds, so the write is still pending when
        // the helper exits or the limit strikes.
        const Outcome outcome = runToEnd(transport(shortLimits(300ms, 3s)), {}, QByteArray(8'000'000, 'x'));
        if (accepted) {
            QVERIFY(outcome.hasValue());
            QCOMPARE(outcome.value(), "done"_ba);
        } else {
            verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        }
        QVERIFY2(clock.elapsed() < 2'500, "the unread body held the run");
        verifyHelperGone();
    }

    // `cat` gives back exactly what reached its standard input, and ends only at end of input.
    void inputReachesTheHelper_data()
    {
        // The optional tells a run without a body from one with an empty body. In both cases cat
        // must see end of input and return nothing.
        QTest::addColumn<std::optional<QByteArray>>("input");

        QTest::newRow("no input: end of input at once") << std::optional<QByteArray>();
        QTest::newRow("empty body") << std::optional<QByteArray>(QByteArray());
        QTest::newRow("JSON body") << std::optional<QByteArray>(R"({"properties":{}})"_ba);
        // Far larger than a pipe holds: the answer must be read while the body is written.
        QByteArray large;
        // Numbered lines make each stretch of the body different, so a lost or reordered piece
        // shows up in the comparison.
        for (int line = 0; large.size() < 4'000'000; ++line)
            large += QByteArray::number(line) + '\n';
        QTest::newRow("body larger than the pipes") << std::optional<QByteArray>(large);
    }

    void inputReachesTheHelper()
    {
        QFETCH(std::optional<QByteArray>, input);

        writeHelper(helperPath(), "exec cat");
        // Must live until the run is over. If the helper inherited this process's input, cat would
        // wait on the empty pipe until the 3 s limit and the run would fail.
        const PendingStandardInput pending;
        QVERIFY(pending.isValid());
        const Outcome outcome = runToEnd(transport(shortLimits(3s, 4s)), {}, input);
        QVERIFY(outcome.hasValue());
        QCOMPARE(outcome.value(), input.value_or(QByteArray()));
        verifyHelperGone();
    }

    void argumentsArePassedVerbatim()
    {
        // Prints the number of arguments and then one per line, so an empty argument appears as an
        // empty line.
        writeHelper(helperPath(), "printf '%s\\n' \"$#\" \"$@\"");
        // Seven arguments, and the -v the transport puts in front makes the expected count 8. The
        // command substitution, the star, the space and the empty string would each change if a
        // shell expanded or split them.
        const QStringList arguments{u"api"_s,    u"v1/pages/a b"_s, u"$(touch injected)"_s, u"*"_s,
                                    u"--json"_s, QString(),         u"Zürich ✓"_s};

        const Outcome outcome = runToEnd(transport(), arguments);
        QVERIFY(outcome.hasValue());
        // Verbose first: the helper then tells on its standard error how long a rate limit asks to wait.
        QCOMPARE(QString::fromUtf8(outcome.value()), u"8\n-v\n"_s + arguments.join(u'\n') + u'\n');
        QVERIFY(!QFile::exists(m_root->filePath(u"bin/injected"_s)));
    }

    void environment_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QByteArray>("expectedToken");

        QTest::newRow("no token") << std::optional<QString>() << QByteArray();
        QTest::newRow("empty token") << std::optional<QString>(QString()) << QByteArray();
        // The no-break space counts as blank too, so nothing is left of this token and none is
        // passed on.
        QTest::newRow("blank token") << std::optional<QString>(u" \t\r\n\u00A0 "_s) << QByteArray();
        QTest::newRow("token trimmed")
            << std::optional<QString>(u" \n secret_abc123 \r\n"_s) << "secret_abc123"_ba;
    }

    void environment()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QByteArray, expectedToken);

        const QList<QByteArray> scrubbed{
            "NOTION_API_TOKEN",    "NOTION_KEYRING", "NOTION_API_BASE_URL",
            "NOTION_BASE_URL",     "NOTION_ENV",     "NOTION_API_VERSION",
            "NOTION_WORKSPACE_ID", "NOTION_HOME",    "NOTION_WORKERS_CONFIG_FILE",
            "XDG_CONFIG_HOME"};
        // Set in this process because a child inherits its environment; each value must then be
        // dropped or replaced by the transport.
        for (const QByteArray &name : scrubbed)
            qputenv(name.constData(), "from-the-application");
        qputenv("NOTION_OTHER_SETTING", "kept");
        qputenv("PELM_TEST_VARIABLE", "kept = as is");
        // Runs on an early return from a failed check as well, so the variables do not leak into
        // later tests.
        const auto restore = qScopeGuard([&scrubbed] {
            for (const QByteArray &name : scrubbed)
                qunsetenv(name.constData());
            qunsetenv("NOTION_OTHER_SETTING");
            qunsetenv("PELM_TEST_VARIABLE");
        });

        writeHelper(helperPath(), "exec env");
        const CLITransport withToken = transport(relaxedLimits(), token);
        // A token that is empty after trimming counts as not given.
        QCOMPARE(withToken.hasExplicitToken(), !expectedToken.isEmpty());

        const Outcome outcome = runToEnd(withToken);
        QVERIFY(outcome.hasValue());
        // Not const, because take() below removes the variables the transport sets itself. After
        // that, the loop can demand that no name from the scrubbed list remains.
        QHash<QByteArray, QByteArray> variables = environmentOf(outcome.value());
        if (expectedToken.isEmpty()) {
            QVERIFY(!variables.contains("NOTION_API_TOKEN"));
            QVERIFY(!variables.contains("NOTION_KEYRING"));
        } else {
            QCOMPARE(variables.take("NOTION_API_TOKEN"), expectedToken);
            // Given together with the token; without one, neither variable is passed.
            QCOMPARE(variables.take("NOTION_KEYRING"), "0"_ba);
        }
        // The API version is the application's own, never the shell's.
        QCOMPARE(variables.take("NOTION_API_VERSION"), "2025-09-03"_ba);
        for (const QByteArray &name : scrubbed)
            QVERIFY2(!variables.contains(name), name.constData());
        // Variables are dropped by exact name, not by the NOTION_ prefix.
        QCOMPARE(variables.value("NOTION_OTHER_SETTING"), "kept"_ba);
        QCOMPARE(variables.value("PELM_TEST_VARIABLE"), "kept = as is"_ba);
        QCOMPARE(variables.value("PATH"), qgetenv("PATH"));
    }

    // A helper still running when its owner ends the transport, or when the application quits, is
    // ended at once and reaped before that returns, even when it ignores the request to terminate;
    // the time limits are far away.
    void runningHelperIsEnded_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<bool>("byQuit");

        QTest::newRow("owner goes, stops when asked") << QByteArray() << false;
        QTest::newRow("owner goes, ignores terminate") << "trap '' TERM"_ba << false;
        QTest::newRow("application quits, stops when asked") << QByteArray() << true;
        QTest::newRow("application quits, ignores terminate") << "trap '' TERM"_ba << true;
    }

    void runningHelperIsEnded()
    {
        QFETCH(QByteArray, setup);
        QFETCH(bool, byQuit);

        // The order matters: trap first, then the ready file, then the wait. If the file came
        // first, the signal could arrive before the trap was set.
        writeHelper(helperPath(), setup + '\n' + touchReady() + "exec sleep 30");
        // Held by pointer so the test can destroy it in mid-run. Limits of 20 s and more cannot
        // explain an end within the 3 s allowed below.
        auto owned = std::make_unique<CLITransport>(std::nullopt, QStringList{helperPath()},
                                                    shortLimits(20s, 20'500ms));
        std::optional<Outcome> outcome;
        QCoro::Task<> running = record(*owned, {}, outcome);
        // Processes events while waiting, which the run may need in order to start. The clock
        // starts only once the helper is known to be up.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(readyPath()), 5'000);

        QElapsedTimer clock;
        clock.start();
        if (byQuit)
            announceQuit();
        else
            owned.reset();
        QVERIFY2(clock.elapsed() < 3'000, "ending the helper waited for the time limits");
        // No events are processed between the ending and this check, so the helper must have been
        // reaped before the call returned.
        verifyHelperGone();

        // The result arrives through the event loop, and must do so even when the transport no
        // longer exists.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5'000);
        verifyFailure(*outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        // The message is the same as for a time limit, so the detail is what shows why the run
        // ended.
        QVERIFY2(outcome->error().detail().startsWith(u"The run was ended as its owner went away."_s),
                 qPrintable(outcome->error().detail()));

        if (byQuit) {
            // Once ended, the transport starts no helper.
            QVERIFY(QFile::remove(pidPath()));
            verifyFailure(runToEnd(*owned), PelmDataError::Kind::sourceUnavailable, incompleteMessage);
            QVERIFY(!QFile::exists(pidPath()));
        }
    }

    void signInIsEndedOnQuit_data()
    {
        QTest::addColumn<QByteArray>("setup");

        QTest::newRow("stops when asked") << QByteArray();
        QTest::newRow("ignores terminate") << "trap '' TERM"_ba;
    }

    void signInIsEndedOnQuit()
    {
        QFETCH(QByteArray, setup);

        writeHelper(helperPath(), setup + '\n' + touchReady() + "exec sleep 30");
        // The last argument, 60 s, is the limit that the 5 s bound below must not wait for.
        QFuture<bool> started = CLITransport::signIn(helperPath(), 10ms, 60s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(readyPath()), 5'000);

        QElapsedTimer clock;
        clock.start();
        announceQuit();
        QVERIFY2(clock.elapsed() < 5'000, "ending the sign-in waited for its time limit");
        verifyHelperGone();
        QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), 5'000);
        // The expected result is true even though the quit, not the helper itself, ended the
        // sign-in.
        QCOMPARE(started.result(), true);
    }

    // A failed run keeps how the helper ended and the start of its standard error in the detail,
    // never the token it was given nor anything that looks like one; the message stays as it is.
    void failureDetail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status");
        // An empty list means that the detail must have no standard error section at all.
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("exit 3 with standard error")
            << "echo 'cannot reach api.notion.com' >&2\nexit 3"_ba << u"The helper exited with code 3."_s
            << QStringList{u"Standard error:\ncannot reach api.notion.com\n"_s};
        QTest::newRow("exit 1 without standard error")
            << "exit 1"_ba << u"The helper exited with code 1."_s << QStringList();
        QTest::newRow("ended by a signal")
            << "echo dying >&2\nkill -KILL $$"_ba << u"The helper was ended by signal 9."_s
            << QStringList{u"dying"_s};
        // The token is leaked twice, in a sentence and in the env listing, beside a bearer value
        // and two prefixed tokens that the transport was never given.
        QTest::newRow("credentials redacted")
            << "echo \"token $NOTION_API_TOKEN refused\" >&2\n"
               "echo 'Authorization: Bearer eyJhbGciOi.payload' >&2\n"
               "echo 'also secret_AbC123xyz and ntn_998877aabb' >&2\n"
               "env >&2\nexit 4"_ba
            << u"The helper exited with code 4."_s
            << QStringList{u"token [redacted] refused"_s, u"Authorization: Bearer [redacted]"_s,
                           u"also [redacted] and [redacted]"_s, u"NOTION_API_TOKEN=[redacted]"_s};
    }

    void failureDetail()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        QFETCH(QStringList, kept);

        // Has none of the prefixes used in the rows, so it can be redacted only because the
        // transport knows its own token.
        const QString token = u"plain-token-7f3c9a"_s;
        writeHelper(helperPath(), body);
        const Outcome outcome = runToEnd(transport(relaxedLimits(), token));
        verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        const QString detail = outcome.error().detail();
        QVERIFY2(detail.startsWith(status), qPrintable(detail));
        QCOMPARE(detail.contains(u"Standard error:"_s), !kept.isEmpty());
        for (const QString &text : kept)
            QVERIFY2(detail.contains(text), qPrintable(text));
        // Lists inner parts of the credentials, so a redaction that removed just the prefix would
        // fail too.
        for (const QString &secret : {token, u"eyJhbGciOi"_s, u"AbC123xyz"_s, u"998877aabb"_s})
            QVERIFY2(!detail.contains(secret), qPrintable(secret));
    }

    // A helper that floods its standard error neither blocks on it nor fills the detail.
    void standardErrorIsCapped()
    {
        // A million letters, far beyond what a pipe holds: if standard error were not drained, the
        // helper would block before reaching exit 2.
        writeHelper(helperPath(), "head -c 1000000 /dev/zero | tr '\\0' e >&2\nexit 2");
        const Outcome outcome = runToEnd(transport());
        verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        const QString detail = outcome.error().detail();
        QVERIFY(detail.contains(u"The helper exited with code 2."_s));
        QVERIFY(detail.size() < 5'000);
        // The ellipsis marks the cut, and the letters before it show that the start of the text
        // was kept.
        QVERIFY(detail.endsWith(u"eee…"_s));
        verifyHelperGone();
    }

    // The table of misbehaving children that the evidence tools' runner meets as well.
    void misbehavingHelper_data() { PelmTest::MisbehavingChildren::addRows(); }

    void misbehavingHelper()
    {
        namespace Misbehaving = PelmTest::MisbehavingChildren;
        // The shared table supplies a program, limits and a secret; this adapter runs them through
        // the transport, with the secret as token, and translates the result into the table's own
        // terms.
        Misbehaving::verifyRow(
            [](const QString &program, const Misbehaving::Limits &limits, const QString &secret) {
                const CLITransport run(
                    secret, {program},
                    {limits.terminateAfter, limits.killAfter, limits.largestOutput, 65'536});
                const Result<QByteArray, PelmDataError> result = runToEnd(run);
                if (result)
                    return Misbehaving::Outcome{Misbehaving::Verdict::accepted, result.value(), {}};
                // The verdict starts unset and is filled only when both kind and message match a
                // known pair, so an unexpected error is not passed off as one of the expected
                // verdicts.
                Misbehaving::Outcome outcome{std::nullopt, {}, result.error().detail()};
                if (result.error().kind() == PelmDataError::Kind::invalidResponse &&
                    result.error().message() == oversizeMessage)
                    outcome.verdict = Misbehaving::Verdict::tooLarge;
                else if (result.error().kind() == PelmDataError::Kind::sourceUnavailable &&
                         result.error().message() == incompleteMessage)
                    outcome.verdict = Misbehaving::Verdict::failed;
                return outcome;
            },
            u"The helper "_s);
    }

    void missingHelper()
    {
        const QString notExecutable = m_root->filePath(u"plain/ntn"_s);
        writeHelper(notExecutable, "touch \"$(dirname \"$0\")/ran\"", false);
        // A directory usually carries the execute permission, so testing that bit alone would
        // accept it as a helper.
        const QString folder = m_root->filePath(u"folder/ntn"_s);
        QVERIFY(QDir().mkpath(folder));
        const QStringList candidates{m_root->filePath(u"nowhere/ntn"_s), notExecutable, folder};

        const Result<QString, PelmDataError> found = CLITransport::helperURL(candidates);
        QVERIFY(!found.hasValue());
        QCOMPARE(found.error(), PelmDataError::disconnected());

        const Outcome outcome = runToEnd(CLITransport(u"token"_s, candidates, relaxedLimits()));
        QVERIFY(!outcome.hasValue());
        QCOMPARE(outcome.error(), PelmDataError::disconnected());
        // The plain script would have recorded its id on starting, so the missing file shows that
        // it was never run.
        QVERIFY(!QFile::exists(pidPath()));
    }

    void nonExecutableCandidateIsSkipped()
    {
        const QString first = m_root->filePath(u"first/ntn"_s);
        const QString second = m_root->filePath(u"second/ntn"_s);
        // Each script prints its own name, so the output shows which one was run.
        writeHelper(first, "printf first", false);
        writeHelper(second, "printf second");
        const QStringList candidates{first, second};

        const Result<QString, PelmDataError> found = CLITransport::helperURL(candidates);
        QVERIFY(found.hasValue());
        QCOMPARE(found.value(), second);
        const Outcome outcome = runToEnd(CLITransport(std::nullopt, candidates, relaxedLimits()));
        QVERIFY(outcome.hasValue());
        QCOMPARE(outcome.value(), "second"_ba);
    }

    void defaultLookupStartsInTheUsersHome()
    {
        const QByteArray originalHome = qgetenv("HOME");
        // Restores HOME even when a check fails, since later tests share this process.
        const auto restore = qScopeGuard([&originalHome] { qputenv("HOME", originalHome); });
        const QString home = m_root->filePath(u"home"_s);
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));

        const QStringList candidates = CLITransport::defaultHelperCandidates();
        QVERIFY(candidates.size() >= 3);
        const QStringList expectedTail{home + u"/.local/bin/ntn"_s, u"/usr/bin/ntn"_s,
                                       u"/usr/local/bin/ntn"_s};
        // Only the last three entries are fixed here; others may precede them, so the tail is
        // compared.
        QCOMPARE(candidates.mid(candidates.size() - 3), expectedTail);

        // The path in the home folder precedes the two system paths, so an ntn installed there is
        // not used.
        writeHelper(home + u"/.local/bin/ntn"_s, "printf home");
        const Outcome outcome = runToEnd(CLITransport());
        QVERIFY(outcome.hasValue());
        QCOMPARE(outcome.value(), "home"_ba);
    }

    void launchFailureCarriesThePlatformsReason()
    {
        QVERIFY(QDir().mkpath(m_root->filePath(u"bin"_s)));
        QFile file(helperPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The literal is split because E is a hex digit: in one piece, the escape would read on
        // past 7f. The file looks like a program by its first bytes but cannot be loaded.
        file.write("\x7f"
                   "ELF but not a program");
        file.close();
        // Executable, so the lookup accepts it and the failure comes only at launch.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        const Outcome outcome = runToEnd(transport());
        QVERIFY(!outcome.hasValue());
        QCOMPARE(outcome.error().kind(), PelmDataError::Kind::sourceUnavailable);
        QVERIFY(!outcome.error().message().isEmpty());
        // The kind is the usual one, but the text must differ from the general message, as it
        // carries the system's reason.
        QVERIFY(outcome.error().message() != incompleteMessage);
    }

    // Notion's rate limit refuses a request unseen: the run waits what the helper reports Notion
    // asked for (a second when it does not say) and asks again, within the run's limits. A wait
    // that would outlast them fails the run at once, with the transport's usual message.
    void rateLimitIsWaitedOutWithinTheLimits_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<CLITransport::Limits>("limits");
        QTest::addColumn<int>("launches");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("leastWaitMilliseconds");

        QTest::newRow("wait said") << "< retry-after: 1\n"_ba << relaxedLimits() << 2 << true << 1'000;
        QTest::newRow("wait unsaid") << QByteArray() << relaxedLimits() << 2 << true << 1'000;
        // Waiting 30 s cannot fit into a limit of 3 s, so the helper is launched once and not
        // asked again.
        QTest::newRow("wait past the limits")
            << "< retry-after: 30\n"_ba << shortLimits(3s, 4s) << 1 << false << 0;
    }

    void rateLimitIsWaitedOutWithinTheLimits()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(CLITransport::Limits, limits);
        QFETCH(int, launches);
        QFETCH(bool, succeeds);
        QFETCH(int, leastWaitMilliseconds);

        // Refused the first time, answered the second.
        const QByteArray count = QFile::encodeName(m_root->filePath(u"launches"_s));
        // Each launch adds a line to the count file, which outlives the process. With one line the
        // script reports the 429 and exits with 5; with two it answers. The retry-after text
        // brings its own newline, so the empty row prints no such line.
        writeHelper(helperPath(), "echo x >> '" + count + "'\n" + "if [ \"$(wc -l < '" + count +
                                      "')\" -eq 1 ]; then\n" + "printf '%s' '" + retryAfter + "' >&2\n" +
                                      "echo 'error: Public API request failed (429 Too Many Requests "
                                      "rate_limited): You have been rate limited.' >&2\nexit 5\nfi\n" +
                                      "printf answered");
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = runToEnd(transport(limits), {u"api"_s, u"v1/users/me"_s});
        if (succeeds) {
            QVERIFY(outcome.hasValue());
            QCOMPARE(outcome.value(), "answered"_ba);
        } else {
            verifyFailure(outcome, PelmDataError::Kind::sourceUnavailable, incompleteMessage);
            QVERIFY(outcome.error().detail().contains(u"429"_s));
        }
        // For the failing row the least wait is 0, so only the succeeding rows are held to a full
        // second.
        QVERIFY(clock.elapsed() >= leastWaitMilliseconds);
        QFile launched(QFile::decodeName(count));
        QVERIFY(launched.open(QIODevice::ReadOnly));
        QCOMPARE(launched.readAll().count('\n'), launches);
    }

    // A subcommand the helper refuses as unknown, and an API it opens only to an integration token,
    // are remembered for that helper: a helper replaced in place is a new helper.
    void refusalsAreLearntForTheHelper()
    {
        // The script looks at $2 because $1 is the -v that the transport puts first.
        writeHelper(helperPath(),
                    "case \"$2\" in\n"
                    "datasources) echo \"error: unrecognized subcommand 'datasources'\" >&2; exit 2 ;;\n"
                    "api) echo 'error: Public API commands currently require NOTION_API_TOKEN.' >&2; "
                    "exit 4 ;;\nesac");
        const CLITransport shared = transport();
        QVERIFY(!shared.lacksSubcommand(u"datasources"_s));
        QVERIFY(!shared.needsIntegrationToken());
        // Asking the two questions above started no helper.
        QCOMPARE(shared.runsStarted(), std::optional<quint64>(0));

        verifyFailure(runToEnd(shared, {u"datasources"_s, u"query"_s}),
                      PelmDataError::Kind::sourceUnavailable, incompleteMessage);
        QVERIFY(shared.lacksSubcommand(u"datasources"_s));
        // The refusal is remembered for the one subcommand, not for the helper as a whole.
        QVERIFY(!shared.lacksSubcommand(u"api"_s));
        QVERIFY(!shared.needsIntegrationToken());
        verifyFailure(runToEnd(shared, {u"api"_s, u"v1/users/me"_s}), PelmDataError::Kind::sourceUnavailable,
                      incompleteMessage);
        QVERIFY(shared.needsIntegrationToken());
        // Two requests, two launches: neither refusal was tried again.
        QCOMPARE(shared.runsStarted(), std::optional<quint64>(2));

        // Same path, new content. What was learnt must be forgotten without a run in between.
        writeHelper(helperPath(), "printf '{}'\n# an upgraded helper");
        QVERIFY(!shared.lacksSubcommand(u"datasources"_s));
        QVERIFY(!shared.needsIntegrationToken());
    }

    // The calling thread keeps serving its events while runs are in flight, and each run stands on
    // its own: a quick one finishes while a slow one still runs.
    void runsNeverBlockTheCallingThread()
    {
        // As above, $2 is the first argument the test passes. It selects the delay and comes back
        // as the answer.
        writeHelper(helperPath(), "if [ \"$2\" = slow ]; then sleep 0.6; fi\nprintf '%s' \"$2\"");
        const CLITransport shared = transport();
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start();

        std::optional<Outcome> slow;
        std::optional<Outcome> quick;
        // The slow run starts first: if runs were queued, the quick one could not finish before
        // it.
        QCoro::Task<> slowRun = record(shared, {u"slow"_s}, slow);
        QCoro::Task<> quickRun = record(shared, {u"quick"_s}, quick);
        QTRY_VERIFY_WITH_TIMEOUT(quick.has_value(), 5'000);
        QVERIFY(!slow.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(slow.has_value(), 5'000);

        QVERIFY(quick->hasValue());
        QCOMPARE(quick->value(), "quick"_ba);
        QVERIFY(slow->hasValue());
        QCOMPARE(slow->value(), "slow"_ba);
        // The slow run lasts at least 600 ms, enough for about 60 ticks of 10 ms. Asking for 20
        // leaves room for a busy machine, while a blocked thread would give almost none.
        QVERIFY2(ticks >= 20, qPrintable(u"only %1 timer ticks during the runs"_s.arg(ticks)));
    }
};

PELM_TEST_CLASS(CLITransportTest)
#include "CLITransportTest.moc"
