/*
 * Checks the secure store against a real Secret Service by running a probe program for each step
 * and comparing what it prints. Two tests start a keyring session of their own, pass its bus
 * address to the probe through the environment, and then store, read and remove secrets; they
 * depend on the keyring tools being installed. The other two point the probe at a bus that is
 * missing or never answers and check how soon it gives up. Secrets go to the probe over standard
 * input, with the command and the item's names as arguments.
 */
#include "support/KeyringSession.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmTest;

namespace {

const QString secretService = u"com.example.pelm.notion"_s;
const QString secretAccount = u"integration-token"_s;

struct ProbeRun {
    // Stays at -1 when the probe does not start, runs out of time or crashes, so such a run cannot
    // be taken for one that ended normally.
    int exitCode = -1;
    QString output;
    QString errors;
    qint64 elapsedMs = 0;
};

// Blocks until the probe ends. On a failed start or a timeout the texts stay empty, so a caller
// comparing the output fails there.
ProbeRun runProbe(const QProcessEnvironment &environment, const QStringList &arguments,
                  const QByteArray &input = {})
{
    ProbeRun run;
    QProcess probe;
    probe.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(PELM_SECURE_STORE_PROBE), arguments);
    if (!probe.waitForStarted(10'000))
        return run;
    probe.write(input);
    // Closing the channel marks the end of the input; a program reading until the end would
    // otherwise wait for more.
    probe.closeWriteChannel();
    // Must stay above the longest limit handed to the probe, 30000 ms, so that the probe can give
    // up by itself first.
    if (!probe.waitForFinished(60'000)) {
        probe.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        probe.waitForFinished();
        return run;
    }
    run.elapsedMs = clock.elapsed();
    // After a crash QProcess has no meaningful exit code, so -1 is used instead.
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    run.output = QString::fromUtf8(probe.readAllStandardOutput());
    run.errors = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

// How many items of `service` the Secret Service on the bus of `environment` holds.
int itemCount(const QProcessEnvironment &environment)
{
    QProcess search;
    search.setProcessEnvironment(environment);
    // Asks the service directly, without the probe, for items whose attribute "server" equals
    // secretService.
    search.start(u"dbus-send"_s,
                 {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.secrets"_s,
                  u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service.SearchItems"_s,
                  u"dict:string:string:server,"_s + secretService});
    // A failed search gives -1, which keeps it apart from a successful search that found nothing.
    if (!search.waitForFinished(10'000) || search.exitCode() != 0)
        return -1;
    // The reply lists unlocked and locked items in two arrays, and each item prints as one "object
    // path", so the count covers both.
    return int(search.readAllStandardOutput().count("object path"));
}

} // namespace

class SecretServiceTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Store, read back, replace, remove and read a missing item on a real Secret Service, each step
    // from a process of its own.
    void realSecretServiceKeepsTheLatestSecret()
    {
        if (const QByteArray missing = PelmTest::missingKeyringTools(); !missing.isEmpty())
            PELM_WITHOUT_KEYRING(missing);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        // Declared after root and therefore destroyed before it, so the session is gone by the
        // time its folder is removed.
        KeyringSession session(root.path());
        const QString address = session.start();
        if (address.isEmpty())
            PELM_WITHOUT_KEYRING("The keyring session did not start: " + session.diagnostics().toUtf8());

        QProcessEnvironment environment = isolatedEnvironment(root.path());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
        const QStringList item{secretService, secretAccount};

        // Shows that the keyring starts out without the item, so later values can only come from
        // this test.
        const ProbeRun before = runProbe(environment, QStringList{u"get"_s} + item);
        QCOMPARE(before.output, u"absent"_s);

        const ProbeRun first = runProbe(environment, QStringList{u"set"_s} + item, "ntn_first");
        QCOMPARE(first.output, u"stored"_s);
        QCOMPARE(runProbe(environment, QStringList{u"get"_s} + item).output, u"value:ntn_first"_s);

        // The accented letter and the check mark take several bytes in UTF-8, so a wrong encoding
        // on the way in or out changes the text.
        const QString second = u"ntn_sécond ✓"_s;
        QCOMPARE(runProbe(environment, QStringList{u"set"_s} + item, second.toUtf8()).output, u"stored"_s);
        QCOMPARE(runProbe(environment, QStringList{u"get"_s} + item).output, u"value:"_s + second);
        // One item after two saves: the second replaced the first instead of being added beside
        // it.
        QCOMPARE(itemCount(environment), 1);

        // A keyring item holds text, which a NUL character would end: refused, the secret kept.
        const QString withNul = QString::fromUtf16(u"a\u0000b", 3);
        // The text was built with an explicit length of 3, so the NUL does not cut it short and
        // all three bytes reach the probe.
        QCOMPARE(runProbe(environment, QStringList{u"set"_s} + item, withNul.toUtf8()).output,
                 u"error:The secret is empty or could not be encoded."_s);
        QCOMPARE(runProbe(environment, QStringList{u"get"_s} + item).output, u"value:"_s + second);

        QCOMPARE(runProbe(environment, QStringList{u"remove"_s} + item).output, u"removed"_s);
        const ProbeRun removed = runProbe(environment, QStringList{u"get"_s} + item);
        QCOMPARE(removed.output, u"absent"_s);
        // A missing item is an ordinary answer and not a failure, hence exit code 0.
        QCOMPARE(removed.exitCode, 0);
        QCOMPARE(itemCount(environment), 0);
        QCOMPARE(runProbe(environment, {u"get"_s, secretService, u"never-stored"_s}).output, u"absent"_s);
        // Removing an item that was never stored also counts as success.
        QCOMPARE(runProbe(environment, {u"remove"_s, secretService, u"never-stored"_s}).exitCode, 0);
    }

    // Secrets are kept as text, as the keyring's own tools show them; a secret an earlier build
    // kept in qtkeychain's binary mode (base64 text) is still read, and replaced by text.
    void secretsAreKeptAsText()
    {
        if (const QByteArray missing = PelmTest::missingKeyringTools(); !missing.isEmpty())
            PELM_WITHOUT_KEYRING(missing);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        KeyringSession session(root.path());
        const QString address = session.start();
        if (address.isEmpty())
            PELM_WITHOUT_KEYRING("The keyring session did not start: " + session.diagnostics().toUtf8());
        QProcessEnvironment environment = isolatedEnvironment(root.path());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
        const QStringList item{secretService, secretAccount};
        // Returns only the printed text. A probe that did not run gives an empty string, which
        // matches none of the expected answers.
        const auto run = [&environment, &item](const QString &command, const QByteArray &input = {}) {
            return runProbe(environment, QStringList{command} + item, input).output;
        };

        QCOMPARE(run(u"set"_s, "sk-test-123"), u"stored"_s);
        QCOMPARE(run(u"shown"_s), u"sk-test-123"_s);
        // Text that is also valid base64 is read as the text it is.
        QCOMPARE(run(u"set"_s, "c2stdGVzdC0xMjM="), u"stored"_s);
        // Shown and read back unchanged. Guessing the format from the content would return the
        // decoded bytes here.
        QCOMPARE(run(u"shown"_s), u"c2stdGVzdC0xMjM="_s);
        QCOMPARE(run(u"get"_s), u"value:c2stdGVzdC0xMjM="_s);
        QCOMPARE(run(u"remove"_s), u"removed"_s);

        // Kept the old way: qtkeychain marks the item as binary and reads it back decoded.
        QCOMPARE(run(u"set-binary"_s, u"sk-old ✓"_s.toUtf8()), u"stored"_s);
        // The raw item holds the base64 form, while the get that follows returns the original
        // text, so the decoding happens on reading.
        QCOMPARE(run(u"shown"_s), QString::fromLatin1(u"sk-old ✓"_s.toUtf8().toBase64()));
        QCOMPARE(run(u"get"_s), u"value:sk-old ✓"_s);
        // Replaced by text, with no copy of the old secret left beside it.
        QCOMPARE(run(u"set"_s, "sk-new-456"), u"stored"_s);
        QCOMPARE(run(u"shown"_s), u"sk-new-456"_s);
        QCOMPARE(run(u"get"_s), u"value:sk-new-456"_s);
        // Counts the items because a leftover in the old format would not show in what get
        // returns.
        QCOMPARE(itemCount(environment), 1);

        // Removal has to work on an item in the old format too, without a save in the new format
        // coming first.
        QCOMPARE(run(u"set-binary"_s, "sk-old"), u"stored"_s);
        QCOMPARE(run(u"remove"_s), u"removed"_s);
        QCOMPARE(run(u"get"_s), u"absent"_s);
        QCOMPARE(itemCount(environment), 0);
    }

    void withoutABusTheStoreFailsAtOnce()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        QProcessEnvironment environment = isolatedEnvironment(root.path());
        // No socket exists at this path, so connecting fails at once instead of hanging.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.filePath(u"no-bus"_s));

        const ProbeRun run =
            runProbe(environment, {u"set"_s, secretService, secretAccount, u"30000"_s}, "ntn_secret");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.startsWith(u"error:Could not use the system keyring: "_s),
                 qPrintable(run.output));
        // The message may end up in front of a user or in a log, so it must not repeat the secret.
        QVERIFY2(!run.output.contains(u"ntn_secret"_s), qPrintable(run.output));
        // Well below the 30000 ms passed to the probe, so the failure was not reached by waiting
        // out that limit.
        QVERIFY2(run.elapsedMs < 10'000, qPrintable(QString::number(run.elapsedMs)));
        // Reading fails with exit code 1 as well. Without a bus the store must not answer
        // "absent", which exits with 0.
        QCOMPARE(runProbe(environment, {u"get"_s, secretService, secretAccount, u"30000"_s}).exitCode, 1);
    }

    void aSilentBusIsGivenUpInBoundedTime()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        // Connections wait in the listen queue and are never answered: the keychain's first call
        // hangs until the store stops waiting.
        QLocalServer silentBus;
        QVERIFY(silentBus.listen(root.filePath(u"bus"_s)));
        QProcessEnvironment environment = isolatedEnvironment(root.path());
        // Clients can connect to this socket, unlike the missing one in the previous test, so the
        // failure shows up only as silence.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + silentBus.fullServerName());

        const ProbeRun run =
            runProbe(environment, {u"set"_s, secretService, secretAccount, u"1500"_s}, "ntn_secret");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.output,
                 u"error:Could not use the system keyring: The keychain service did not answer in time."_s);
        // The lower bound shows that the probe really waited its 1500 ms. The upper one leaves
        // room for starting the process but rules out an open-ended wait.
        QVERIFY2(run.elapsedMs >= 1'500 && run.elapsedMs < 15'000,
                 qPrintable(QString::number(run.elapsedMs)));
    }
};

PELM_TEST_CLASS(SecretServiceTests)

#include "SecretServiceTests.moc"
