/*
 * Runs EvidenceCommand against small scripted tools and checks what comes back: lookup through a
 * list of folders, arguments and environment, the output cap, and the ending of tools that will
 * not stop. The tests that start a tool write it into a fresh temporary home, call run() with its
 * full path, and then compare the result with the calls and process ids that the tool recorded.
 * Two failure texts tell an ended or failed tool from one that wrote too much. The quit test alone
 * moves run() to a second thread, because run() blocks until the tool is gone.
 */
#include "PelmCore/evidence/EvidenceCommand.h"

#include "support/FakeTool.h"
#include "support/MisbehavingChildren.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <optional>
#include <signal.h>
#include <thread>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// Both failures arrive with the same error kind, as the misbehaving-tool test shows, so only the
// exact text tells them apart.
const QString unavailableText =
    u"Source is unavailable. Check its app, sign-in and read permissions on this computer."_s;
const QString limitText = u"Source exceeded the safe read limit; coverage is incomplete."_s;

// Gone for good: neither running nor left as a zombie waiting to be reaped.
bool reaped(qint64 pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie still exists,
    // so the call fails with ESRCH only once the parent has waited for it. The check for a
    // positive pid matters because kill() takes 0 and negative numbers as process groups.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

// The bounded runner of the outside tools, with stand-in tools written into a temporary home.
class EvidenceCommandTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Replacing the directory before each test function and data row removes the previous one
        // with its tools, so no lookup finds a tool left over from earlier.
        m_home.emplace();
        QVERIFY(m_home->isValid());
    }

    void lookupTakesTheFirstExecutableFolder()
    {
        const QString first = m_home->filePath(u"first"_s);
        const QString second = m_home->filePath(u"second"_s);
        // The command is built before either tool exists and still finds both, so path() has to
        // look at the disk on each call instead of remembering an earlier answer. Folders carry
        // their trailing slash, and the tool name is simply appended.
        const EvidenceCommand command({first + u'/', second + u'/'});

        FakeTool inSecond(second, u"gh"_s);
        QCOMPARE(command.path(u"gh"_s).value(), second + u"/gh"_s);
        FakeTool inFirst(first, u"gh"_s);
        QCOMPARE(command.path(u"gh"_s).value(), first + u"/gh"_s);
        // A file the user may not execute is passed over.
        QVERIFY(QFile::setPermissions(inFirst.path(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(command.path(u"gh"_s).value(), second + u"/gh"_s);
    }

    void missingToolNamesItself()
    {
        // The folder itself does not exist. That counts as not finding the tool, and the error
        // names the tool instead of the folder.
        const EvidenceCommand command({m_home->filePath(u"none/"_s)});
        const auto path = command.path(u"gh"_s);
        QVERIFY(!path);
        QCOMPARE(path.error().message(),
                 u"Install and sign into gh on this computer to connect this source."_s);
    }

    void defaultFoldersNeverIncludePath()
    {
        // Order matters as well as content, since lookup takes the first folder that holds the
        // tool: the system folders win over the one in the user's home.
        QCOMPARE(EvidenceCommand::defaultToolFolders(u"/home/meris"_s),
                 QStringList({u"/usr/bin/"_s, u"/usr/local/bin/"_s, u"/home/meris/.local/bin/"_s}));
    }

    // The shell text in "before" runs ahead of the tool's own answer. An empty "failure" means the
    // run must succeed with "size" bytes; otherwise the size is not looked at.
    void outputAndStatus_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("status");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("failure");

        QTest::newRow("nothing, status 0") << QByteArray() << 0 << qsizetype(0) << QString();
        QTest::newRow("non-zero status") << QByteArray() << 3 << qsizetype(0) << unavailableText;
        QTest::newRow("exactly the cap")
            << QByteArray("head -c 8000000 /dev/zero") << 0 << qsizetype(8'000'000) << QString();
        // The status is 0 here too, so the size alone causes the failure: 8,000,000 bytes pass and
        // 8,000,001 lose the whole output instead of being cut to the cap.
        QTest::newRow("one byte past the cap")
            << QByteArray("head -c 8000001 /dev/zero") << 0 << qsizetype(0) << limitText;
        // Two million bytes are more than a pipe holds, so a runner that left standard error
        // unread would block the tool before it reached printf. The expected 4 bytes are "done":
        // standard error does not count towards the output.
        QTest::newRow("floods standard error")
            << QByteArray("head -c 2000000 /dev/zero >&2; printf done") << 0 << qsizetype(4) << QString();
    }

    void outputAndStatus()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, status);
        QFETCH(qsizetype, size);
        QFETCH(QString, failure);

        const FakeTool tool(m_home->filePath(u"bin"_s), u"tool"_s, before);
        // The scripted answer is empty, so the bytes measured below come from "before" alone. Slot
        // 0 answers calls that have no numbered answer.
        tool.answer(0, {}, status);
        const auto output = EvidenceCommand({}).run(tool.path(), {}, std::nullopt);
        if (failure.isEmpty()) {
            QVERIFY2(output.hasValue(), qPrintable(output ? QString() : output.error().message()));
            QCOMPARE(output->size(), size);
        } else {
            QVERIFY(!output);
            QCOMPARE(output.error().message(), failure);
        }
        // Stands outside the branches because a finished run must leave no process behind, whether
        // it succeeded or failed.
        QVERIFY(reaped(tool.pid(1)));
    }

    void argumentsPassUnchangedWithoutAShell()
    {
        const FakeTool tool(m_home->filePath(u"bin"_s), u"tool"_s);
        // A shell would replace $(id), split at the ampersand, the semicolon and the blanks, and
        // expand the tilde. Getting the same four strings back shows that the list goes to the
        // process directly.
        const QStringList arguments{u"api"_s, u"repos/x?state=all&since=$(id)"_s, u"two words"_s,
                                    u"; rm -rf ~"_s};
        QVERIFY(EvidenceCommand({}).run(tool.path(), arguments, std::nullopt).hasValue());
        QCOMPARE(tool.calls().size(), 1);
        QCOMPARE(tool.calls().first().arguments, arguments);
        // Nothing is written to the tool.
        QCOMPARE(tool.calls().first().input, QByteArray());
    }

    void environmentIsExactlyTheOneGiven()
    {
        const FakeTool tool(m_home->filePath(u"bin"_s), u"tool"_s);
        QProcessEnvironment environment;
        environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        environment.insert(u"GH_TOKEN"_s, u"secret"_s);
        QVERIFY(EvidenceCommand({}).run(tool.path(), {}, environment).hasValue());
        // The shell adds only what every shell sets for itself.
        QStringList seen = tool.calls().first().environment;
        // These four are set by the shell that runs the scripted tool, not handed over by the
        // runner. What remains is sorted before the comparison, as the order of environment
        // entries is not fixed.
        seen.removeIf([](const QString &entry) {
            return entry.startsWith(u"PWD="_s) || entry.startsWith(u"SHLVL="_s) ||
                   entry.startsWith(u"_="_s) || entry.startsWith(u"OLDPWD="_s);
        });
        seen.sort();
        QCOMPARE(seen, QStringList({u"GH_TOKEN=secret"_s, u"PATH=/usr/bin:/bin"_s}));

        // Changes the test process itself. With no environment given, the second run must pass on
        // the variables of its parent, whereas the first run saw only the two it was given.
        qputenv("PELM_INHERITED_CHECK", "yes");
        QVERIFY(EvidenceCommand({}).run(tool.path(), {}, std::nullopt).hasValue());
        QCOMPARE(tool.calls().at(1).variable(u"PELM_INHERITED_CHECK"_s), u"yes"_s);
        qunsetenv("PELM_INHERITED_CHECK");
    }

    void hangingToolIsEndedAndReaped_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("ignoresTerminate");

        // With exec the sleep takes over the shell's process, so the terminate signal reaches it
        // directly and nothing else is left to end.
        QTest::newRow("stops at terminate") << QByteArray("exec sleep 30") << false;
        QTest::newRow("ignores terminate")
            << QByteArray("trap '' TERM; while :; do sleep 0.05; done") << true;
        // Its own child keeps the output open after the tool itself is gone.
        QTest::newRow("child holds the output") << QByteArray("trap '' TERM; sleep 30 & wait") << true;
    }

    void hangingToolIsEndedAndReaped()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, ignoresTerminate);

        const FakeTool tool(m_home->filePath(u"bin"_s), u"tool"_s, before);
        EvidenceCommand::Limits limits;
        // The two limits lie 600 ms apart so that the elapsed time shows which of them ended the
        // tool. Below 850 ms it was the terminate request at 300; from 850 on it took the kill at
        // 900. Each lower bound leaves 50 ms for timer slack, and the ceiling of 5 seconds is far
        // below the 30 second sleep.
        limits.terminateAfter = std::chrono::milliseconds(300);
        limits.killAfter = std::chrono::milliseconds(900);
        QElapsedTimer timer;
        timer.start();
        const auto output = EvidenceCommand({}, limits).run(tool.path(), {}, std::nullopt);
        const qint64 took = timer.elapsed();
        QVERIFY(!output);
        QCOMPARE(output.error().message(), unavailableText);
        QVERIFY2(took >= 250, qPrintable(QString::number(took)));
        QVERIFY2(ignoresTerminate ? took >= 850 : took < 850, qPrintable(QString::number(took)));
        QVERIFY2(took < 5'000, qPrintable(QString::number(took)));
        QVERIFY(reaped(tool.pid(1)));
    }

    void toolPastTheCapIsReaped()
    {
        // Writes 9,000,000 bytes against a cap of 8,000,000, then lingers. With TERM and PIPE
        // ignored, neither a request to terminate nor a closed pipe ends the script, so the runner
        // has to kill it and must still report the cap as the reason.
        const FakeTool tool(m_home->filePath(u"bin"_s), u"tool"_s,
                            "trap '' TERM PIPE; head -c 9000000 /dev/zero; sleep 30");
        EvidenceCommand::Limits limits;
        limits.terminateAfter = std::chrono::milliseconds(5'000);
        limits.killAfter = std::chrono::milliseconds(6'000);
        const auto output = EvidenceCommand({}, limits).run(tool.path(), {}, std::nullopt);
        QVERIFY(!output);
        QCOMPARE(output.error().message(), limitText);
        QVERIFY(reaped(tool.pid(1)));
    }

    // The Notion helper's table of misbehaving children, met by a tool: what it starts ends with
    // the run, and a failure tells how the tool ended and what it wrote to its standard error.
    void misbehavingTool_data() { PelmTest::MisbehavingChildren::addRows(); }

    void misbehavingTool()
    {
        namespace Misbehaving = PelmTest::MisbehavingChildren;
        Misbehaving::verifyRow(
            [](const QString &program, const Misbehaving::Limits &limits, const QString &secret) {
                // An environment given to run() replaces the inherited one completely, so the
                // secret is added to a copy of the current variables instead of being passed
                // alone.
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(u"GH_TOKEN"_s, secret);
                const EvidenceCommand command(
                    {}, {limits.terminateAfter, limits.killAfter, limits.largestOutput, 65'536});
                const Result<QByteArray, PelmDataError> result = command.run(program, {}, environment);
                if (result)
                    return Misbehaving::Outcome{Misbehaving::Verdict::accepted, result.value(), {}};
                // The verdict starts out empty and is set only for the two known texts. An error
                // of another kind or wording therefore reaches the table without a verdict instead
                // of passing as an ordinary failure.
                Misbehaving::Outcome outcome{std::nullopt, {}, result.error().detail()};
                if (result.error().kind() == PelmDataError::Kind::sourceUnavailable &&
                    result.error().message() == limitText)
                    outcome.verdict = Misbehaving::Verdict::tooLarge;
                else if (result.error().kind() == PelmDataError::Kind::sourceUnavailable &&
                         result.error().message() == unavailableText)
                    outcome.verdict = Misbehaving::Verdict::failed;
                return outcome;
            },
            u"The tool "_s);
    }

    // A tool still running when the application quits is ended at once, even when it ignores the
    // request to terminate, and reaped before the quit goes on; its limits are far away.
    void runningToolIsEndedOnQuit()
    {
        const QString ready = m_home->filePath(u"ready"_s);
        // The order inside the script matters: the file appears only after TERM is ignored, so
        // seeing it proves that the tool is running and deaf to terminate. The exec keeps both the
        // process id and the ignored signal.
        const FakeTool tool(m_home->filePath(u"bin"_s), u"tool"_s,
                            "trap '' TERM\ntouch '" + QFile::encodeName(ready) + "'\nexec sleep 30");
        EvidenceCommand::Limits limits;
        limits.terminateAfter = std::chrono::milliseconds(20'000);
        limits.killAfter = std::chrono::milliseconds(20'500);
        const EvidenceCommand command({}, limits);
        std::optional<Result<QByteArray, PelmDataError>> output;
        std::thread worker([&] { output = command.run(tool.path(), {}, std::nullopt); });
        // A failed check returns from the test early, and destroying a thread that is still
        // joinable would end the whole test program. The guard is declared last, so it joins
        // before the thread and the output it writes to are destroyed.
        const auto joined = qScopeGuard([&worker] {
            if (worker.joinable())
                worker.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 5'000);

        QElapsedTimer timer;
        timer.start();
        // Raises the signal without quitting, so the tests can go on. The direct call runs the
        // slots connected in this thread before it returns.
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        // The worker writes the output, so it may be read only after this join.
        worker.join();
        QVERIFY2(timer.elapsed() < 3'000, "ending the tool waited for its limits");
        QVERIFY(reaped(tool.pid(1)));
        QVERIFY(output && !*output);
        QCOMPARE(output->error().message(), unavailableText);
        QVERIFY2(output->error().detail().startsWith(u"The run was ended as its owner went away."_s),
                 qPrintable(output->error().detail()));
    }

private:
    std::optional<QTemporaryDir> m_home;
};

PELM_TEST_CLASS(EvidenceCommandTest)
#include "EvidenceCommandTest.moc"
