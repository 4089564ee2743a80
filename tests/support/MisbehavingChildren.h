#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <signal.h>

namespace PelmTest::MisbehavingChildren {

// What a run came to, in the terms every owner of child processes shares: its own fixed message
// for a failed child or for output past its cap.
enum class Verdict { accepted, failed, tooLarge };

} // namespace PelmTest::MisbehavingChildren

Q_DECLARE_METATYPE(PelmTest::MisbehavingChildren::Verdict)

namespace PelmTest::MisbehavingChildren {

using namespace Qt::StringLiterals;

struct Limits {
    std::chrono::milliseconds terminateAfter;
    std::chrono::milliseconds killAfter;
    qsizetype largestOutput;
};

struct Outcome {
    std::optional<Verdict> verdict;
    QByteArray output;
    QString detail;
};

// Runs `program` through one owner under `limits`, with `secret` as the credential its
// environment hands the child.
using Run = std::function<Outcome(const QString &program, const Limits &limits, const QString &secret)>;

// The process the file names has ended (a zombie nobody reaps counts as ended); a survivor is
// killed, so it outlives no test.
inline bool ended(const QString &pidFile, QString *why)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = u"the process never started"_s;
        return false;
    }
    bool valid = false;
    const pid_t pid = file.readAll().trimmed().toInt(&valid);
    if (!valid || pid <= 0) {
        *why = u"no process id"_s;
        return false;
    }
    const auto gone = [pid] {
        if (::kill(pid, 0) != 0)
            return errno == ESRCH;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = stat.readAll();
        return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
    };
    // A signal ends its target shortly after it was sent, not at once.
    if (QTest::qWaitFor(gone, 2'000))
        return true;
    ::kill(pid, SIGKILL);
    *why = QFileInfo(pidFile).fileName() + u" outlived the run"_s;
    return false;
}

// The table of misbehaving children: each row is one shell script with the limits it runs under
// and what must become of it, whoever runs it.
inline void addRows()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("terminateAfter");
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<qsizetype>("largestOutput");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QByteArray>("output");
    // The run's bounds in milliseconds.
    QTest::addColumn<int>("earliest");
    QTest::addColumn<int>("latest");
    // How the child ended, as the failure's detail tells it after the child's name.
    QTest::addColumn<QString>("ending");
    // What the detail keeps of the standard error.
    QTest::addColumn<QStringList>("kept");
    // Files in which the script recorded processes it started: each must be gone with the run.
    QTest::addColumn<QStringList>("descendants");

    const QByteArray json = "printf '{\"object\":\"list\"}'";
    const QByteArray answer = "{\"object\":\"list\"}";
    const QByteArray recordGrandchild = "echo $! > \"$(dirname \"$0\")/grandchild\"\n";
    const QStringList none;
    const QStringList grandchild{u"grandchild"_s};
    const qsizetype roomy = 20'000'000;

    QTest::newRow("exit 0 with JSON") << json << 5'000 << 8'000 << roomy << Verdict::accepted << answer << 0
                                      << 3'000 << QString() << none << none;
    QTest::newRow("exit 1 after JSON")
        << QByteArray(json + "\nexit 1") << 5'000 << 8'000 << roomy << Verdict::failed << QByteArray() << 0
        << 3'000 << u"exited with code 1."_s << none << none;
    QTest::newRow("exit 2 without output")
        << "exit 2"_ba << 5'000 << 8'000 << roomy << Verdict::failed << QByteArray() << 0 << 3'000
        << u"exited with code 2."_s << none << none;
    QTest::newRow("ended by a signal")
        << "printf '{}'\nkill -KILL $$"_ba << 5'000 << 8'000 << roomy << Verdict::failed << QByteArray() << 0
        << 3'000 << u"was ended by signal 9."_s << none << none;
    QTest::newRow("hangs until terminated")
        << "exec sleep 30"_ba << 300 << 3'000 << roomy << Verdict::failed << QByteArray() << 300 << 2'500
        << u"was ended by signal 15."_s << none << none;
    QTest::newRow("ignores terminate")
        << "trap '' TERM\nexec sleep 30"_ba << 300 << 1'200 << roomy << Verdict::failed << QByteArray()
        << 1'200 << 4'000 << u"was ended by signal 9."_s << none << none;
    // The orphan keeps the output open after the child is killed; the run must still end.
    QTest::newRow("grandchild holds the output, both ignore terminate")
        << QByteArray("trap '' TERM\nsleep 30 &\n" + recordGrandchild + "wait") << 300 << 1'200 << roomy
        << Verdict::failed << QByteArray() << 1'200 << 4'000 << u"was ended by signal 9."_s << none
        << grandchild;
    QTest::newRow("hangs with a sleep grandchild")
        << QByteArray("sleep 30 &\n" + recordGrandchild + "wait") << 1'000 << 4'000 << roomy
        << Verdict::failed << QByteArray() << 1'000 << 3'500 << u"was ended by signal 15."_s << none
        << grandchild;
    QTest::newRow("only its grandchild ignores terminate")
        << QByteArray("(trap '' TERM; exec sleep 30) &\n" + recordGrandchild + "wait") << 1'000 << 2'500
        << roomy << Verdict::failed << QByteArray() << 1'000 << 5'000 << u"was ended by signal 15."_s << none
        << grandchild;
    QTest::newRow("exits 0 while a background child holds the output")
        << QByteArray("sleep 30 &\n" + recordGrandchild + json) << 5'000 << 8'000 << roomy
        << Verdict::accepted << answer << 0 << 3'000 << QString() << none << grandchild;
    QTest::newRow("exactly the largest output")
        << "exec head -c 1000 /dev/zero"_ba << 5'000 << 8'000 << qsizetype(1'000) << Verdict::accepted
        << QByteArray(1'000, '\0') << 0 << 3'000 << QString() << none << none;
    QTest::newRow("one byte past the largest output")
        << "exec head -c 1001 /dev/zero"_ba << 5'000 << 8'000 << qsizetype(1'000) << Verdict::tooLarge
        << QByteArray() << 0 << 3'000 << QString() << none << none;
    // Stopped as soon as it passes the largest output, not at the time limits.
    QTest::newRow("floods its output")
        << "exec cat /dev/zero"_ba << 5'000 << 8'000 << qsizetype(100'000) << Verdict::tooLarge
        << QByteArray() << 0 << 3'000 << QString() << none << none;
    QTest::newRow("floods its output, ignores terminate")
        << "trap '' TERM\nexec cat /dev/zero"_ba << 5'000 << 8'000 << qsizetype(100'000) << Verdict::tooLarge
        << QByteArray() << 0 << 3'000 << QString() << none << none;
    // Neither blocks on its standard error nor fills the detail with it.
    QTest::newRow("floods its standard error")
        << "head -c 1000000 /dev/zero | tr '\\0' e >&2\nexit 2"_ba << 5'000 << 8'000 << roomy
        << Verdict::failed << QByteArray() << 0 << 3'000 << u"exited with code 2."_s << QStringList{u"eee…"_s}
        << none;
    QTest::newRow("standard error kept, credentials redacted")
        << "echo \"cannot reach the server with $NOTION_API_TOKEN$GH_TOKEN\" >&2\n"
           "echo 'Authorization: Bearer eyJhbGciOi.payload' >&2\n"
           "echo 'also secret_AbC123xyz, ntn_998877aabb and ghp_A1b2C3d4E5f6' >&2\n"
           "env >&2\nexit 4"_ba
        << 5'000 << 8'000 << roomy << Verdict::failed << QByteArray() << 0 << 3'000
        << u"exited with code 4."_s
        << QStringList{u"Standard error:\ncannot reach the server with [redacted]\n"_s,
                       u"Authorization: Bearer [redacted]"_s, u"also [redacted], [redacted] and [redacted]"_s}
        << none;
}

// Runs the current row through `run` and checks what became of it; `subject` is how the owner's
// failure detail names the child ("The helper ", "The tool "). `run` hands the child the credential
// as its owner would: the Notion helper's token in NOTION_API_TOKEN, a tool's in GH_TOKEN.
inline void verifyRow(const Run &run, const QString &subject)
{
    QFETCH(QByteArray, body);
    QFETCH(int, terminateAfter);
    QFETCH(int, killAfter);
    QFETCH(qsizetype, largestOutput);
    QFETCH(Verdict, verdict);
    QFETCH(QByteArray, output);
    QFETCH(int, earliest);
    QFETCH(int, latest);
    QFETCH(QString, ending);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, descendants);

    const QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString secret = u"plain-token-7f3c9a"_s;
    const QString program = root.filePath(u"child"_s);
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + '\n');
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QElapsedTimer clock;
    clock.start();
    const Outcome outcome =
        run(program,
            {std::chrono::milliseconds(terminateAfter), std::chrono::milliseconds(killAfter), largestOutput},
            secret);
    const qint64 elapsed = clock.elapsed();
    // Looked at before anything can fail, so that no survivor outlives the test.
    QStringList survivors;
    for (const QString &name : descendants) {
        QString why;
        if (!ended(root.filePath(name), &why))
            survivors.append(why);
    }

    QVERIFY2(survivors.isEmpty(), qPrintable(survivors.join(u"; "_s)));
    QVERIFY2(outcome.verdict == verdict, qPrintable(outcome.detail));
    if (verdict == Verdict::accepted)
        QCOMPARE(outcome.output, output);
    QVERIFY2(elapsed >= earliest, qPrintable(u"the run took %1 ms"_s.arg(elapsed)));
    QVERIFY2(elapsed < latest, qPrintable(u"the run took %1 ms"_s.arg(elapsed)));
    if (!ending.isEmpty())
        QVERIFY2(outcome.detail.startsWith(subject + ending), qPrintable(outcome.detail));
    QCOMPARE(outcome.detail.contains(u"Standard error:"_s), !kept.isEmpty());
    for (const QString &text : kept)
        QVERIFY2(outcome.detail.contains(text), qPrintable(outcome.detail));
    QVERIFY(outcome.detail.size() < 5'000);
    for (const QString &credential :
         {secret, u"eyJhbGciOi"_s, u"AbC123xyz"_s, u"998877aabb"_s, u"A1b2C3d4"_s})
        QVERIFY2(!outcome.detail.contains(credential), qPrintable(credential));
}

} // namespace PelmTest::MisbehavingChildren
