#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <signal.h>
#include <unistd.h>

// A real Secret Service for tests: a gnome-keyring-daemon on a session bus of its own, started and
// stopped by the test, in folders that hold nothing of the desktop session the tests may run in.
namespace PelmTest {

// Starts an unlocked gnome-keyring-daemon on the session bus of dbus-run-session, prints the bus
// address once the default collection answers, and stops the daemon when its input closes.
inline const char keyringSessionScript[] = R"(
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

// What a real Secret Service needs and this machine lacks, as a reason to skip; empty when all is there.
inline QByteArray missingKeyringTools()
{
    QStringList missing;
    for (const char *tool : {"dbus-run-session", "dbus-send", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing.append(QLatin1String(tool));
    }
    return missing.isEmpty() ? QByteArray() : "Not installed: " + missing.join(QStringLiteral(", ")).toUtf8();
}

// Ends a keyring test that cannot run here for `reason`: CI installs the keyring, so there it
// fails; elsewhere it is skipped.
#define PELM_WITHOUT_KEYRING(reason)                                                                         \
    do {                                                                                                     \
        const QByteArray why = (reason);                                                                     \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                             \
            QFAIL(why.constData());                                                                          \
        QSKIP(why.constData());                                                                              \
    } while (false)

// A process environment with nothing of the desktop session the tests may run in: its own home,
// data and runtime folders, and no bus unless one is given.
inline QProcessEnvironment isolatedEnvironment(const QString &root)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"),
                       qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/home/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

inline bool makeFolders(const QString &root)
{
    return QDir().mkpath(root + QStringLiteral("/home")) && QDir().mkpath(root + QStringLiteral("/run")) &&
           QFile::setPermissions(root + QStringLiteral("/run"),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        m_process.start(QStringLiteral("dbus-run-session"),
                        {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QString::fromUtf8(keyringSessionScript), QStringLiteral("sh"), m_root});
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
        QFile log(m_root + QStringLiteral("/keyring.log"));
        const QString keyring = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        return QStringLiteral("session exit ") + QString::number(m_process.exitCode()) +
               QStringLiteral("; ") + QString::fromUtf8(m_process.readAllStandardError()) +
               QStringLiteral("; keyring: ") + keyring;
    }

private:
    QString m_root;
    QProcess m_process;
};

} // namespace PelmTest
