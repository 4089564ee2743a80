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

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"com.example.pelm.notion"_s;
const QString account = u"integration-token"_s;

// Starts an unlocked gnome-keyring-daemon on the session bus of dbus-run-session, prints the bus
// address once the default collection answers, and stops the daemon when its input closes.
const char keyringSessionScript[] = R"(
dir=$1
printf '%s' pelm-test-keyring |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$dir/keyring.out" 2>"$dir/keyring.log" &
keyring=$!
ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' &&
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | grep -q '/collection/'
}
tries=0
until ready; do
    kill -0 "$keyring" 2>/dev/null || exit 4
    tries=$((tries + 1))
    if [ "$tries" -ge 300 ]; then kill "$keyring"; exit 3; fi
    sleep 0.05
done
echo "$DBUS_SESSION_BUS_ADDRESS"
read -r _
kill "$keyring"
wait "$keyring"
)";

struct ProbeRun {
    int exitCode = -1;
    QString output;
    QString errors;
    qint64 elapsedMs = 0;
};

// A process environment with nothing of the desktop session the tests may run in: its own home,
// data and runtime folders, and no bus unless one is given.
QProcessEnvironment isolatedEnvironment(const QString &root)
{
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, qEnvironmentVariable("PATH", u"/usr/local/bin:/usr/bin:/bin"_s));
    environment.insert(u"HOME"_s, root + u"/home"_s);
    environment.insert(u"XDG_DATA_HOME"_s, root + u"/home/.local/share"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, root + u"/home/.config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, root + u"/home/.cache"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, root + u"/run"_s);
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    return environment;
}

bool makeFolders(const QString &root)
{
    return QDir().mkpath(root + u"/home"_s) && QDir().mkpath(root + u"/run"_s) &&
           QFile::setPermissions(root + u"/run"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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
    probe.closeWriteChannel();
    if (!probe.waitForFinished(60'000)) {
        probe.kill();
        probe.waitForFinished();
        return run;
    }
    run.elapsedMs = clock.elapsed();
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
    search.start(u"dbus-send"_s,
                 {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.secrets"_s,
                  u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service.SearchItems"_s,
                  u"dict:string:string:server,"_s + service});
    if (!search.waitForFinished(10'000) || search.exitCode() != 0)
        return -1;
    return int(search.readAllStandardOutput().count("object path"));
}

// A session bus with an unlocked keyring of its own, in a process group of its own so that
// whatever it started can be stopped together.
class KeyringSession final {
public:
    explicit KeyringSession(QString root)
        : m_root(std::move(root))
    {}
    ~KeyringSession() { stop(); }

    // The bus address, or empty when the session could not be started.
    QString start()
    {
        m_process.setProcessEnvironment(isolatedEnvironment(m_root));
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start(u"dbus-run-session"_s, {u"--"_s, u"sh"_s, u"-c"_s,
                                                QString::fromUtf8(keyringSessionScript), u"sh"_s, m_root});
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < 30'000) {
            if (!m_process.waitForReadyRead(500) && m_process.state() == QProcess::NotRunning)
                break;
        }
        if (!m_process.canReadLine())
            return {};
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const qint64 group = m_process.processId();
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10'000)) {
            ::kill(-static_cast<pid_t>(group), SIGKILL);
            m_process.waitForFinished(5'000);
        }
    }

    QString diagnostics()
    {
        QFile log(m_root + u"/keyring.log"_s);
        const QString keyring = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        return u"session exit "_s + QString::number(m_process.exitCode()) + u"; "_s +
               QString::fromUtf8(m_process.readAllStandardError()) + u"; keyring: "_s + keyring;
    }

private:
    QString m_root;
    QProcess m_process;
};

} // namespace

class SecretServiceTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Store, read back, replace, remove and read a missing item on a real Secret Service, each step
    // from a process of its own.
    void realSecretServiceKeepsTheLatestSecret()
    {
        QStringList missing;
        for (const QString &tool : {u"dbus-run-session"_s, u"dbus-send"_s, u"gnome-keyring-daemon"_s}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                missing.append(tool);
        }
        const bool required = qEnvironmentVariable("CI") == u"true"_s;
        if (!missing.isEmpty()) {
            const QByteArray reason = "Not installed: " + missing.join(u", "_s).toUtf8();
            if (required)
                QFAIL(reason.constData());
            QSKIP(reason.constData());
        }

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        KeyringSession session(root.path());
        const QString address = session.start();
        if (address.isEmpty()) {
            const QByteArray reason = "The keyring session did not start: " + session.diagnostics().toUtf8();
            if (required)
                QFAIL(reason.constData());
            QSKIP(reason.constData());
        }

        QProcessEnvironment environment = isolatedEnvironment(root.path());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
        const QStringList item{service, account};

        const ProbeRun before = runProbe(environment, QStringList{u"get"_s} + item);
        QCOMPARE(before.output, u"absent"_s);

        const ProbeRun first = runProbe(environment, QStringList{u"set"_s} + item, "ntn_first");
        QCOMPARE(first.output, u"stored"_s);
        QCOMPARE(runProbe(environment, QStringList{u"get"_s} + item).output, u"value:ntn_first"_s);

        const QString second = u"ntn_sécond ✓"_s;
        QCOMPARE(runProbe(environment, QStringList{u"set"_s} + item, second.toUtf8()).output, u"stored"_s);
        QCOMPARE(runProbe(environment, QStringList{u"get"_s} + item).output, u"value:"_s + second);
        QCOMPARE(itemCount(environment), 1);

        // A NUL character survives the keyring (a text item would end there).
        const QString withNul = QString::fromUtf16(u"a\u0000b", 3);
        QCOMPARE(runProbe(environment, QStringList{u"set"_s} + item, withNul.toUtf8()).output, u"stored"_s);
        QCOMPARE(runProbe(environment, QStringList{u"get"_s} + item).output, u"value:"_s + withNul);

        QCOMPARE(runProbe(environment, QStringList{u"remove"_s} + item).output, u"removed"_s);
        const ProbeRun removed = runProbe(environment, QStringList{u"get"_s} + item);
        QCOMPARE(removed.output, u"absent"_s);
        QCOMPARE(removed.exitCode, 0);
        QCOMPARE(itemCount(environment), 0);
        QCOMPARE(runProbe(environment, {u"get"_s, service, u"never-stored"_s}).output, u"absent"_s);
        QCOMPARE(runProbe(environment, {u"remove"_s, service, u"never-stored"_s}).exitCode, 0);
    }

    void withoutABusTheStoreFailsAtOnce()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        QProcessEnvironment environment = isolatedEnvironment(root.path());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.filePath(u"no-bus"_s));

        const ProbeRun run = runProbe(environment, {u"set"_s, service, account, u"30000"_s}, "ntn_secret");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.startsWith(u"error:Could not use the macOS Keychain: "_s),
                 qPrintable(run.output));
        QVERIFY2(!run.output.contains(u"ntn_secret"_s), qPrintable(run.output));
        QVERIFY2(run.elapsedMs < 10'000, qPrintable(QString::number(run.elapsedMs)));
        QCOMPARE(runProbe(environment, {u"get"_s, service, account, u"30000"_s}).exitCode, 1);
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
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + silentBus.fullServerName());

        const ProbeRun run = runProbe(environment, {u"set"_s, service, account, u"1500"_s}, "ntn_secret");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.output,
                 u"error:Could not use the macOS Keychain: The keychain service did not answer in time."_s);
        QVERIFY2(run.elapsedMs >= 1'500 && run.elapsedMs < 15'000,
                 qPrintable(QString::number(run.elapsedMs)));
    }
};

PELM_TEST_CLASS(SecretServiceTests)

#include "SecretServiceTests.moc"
