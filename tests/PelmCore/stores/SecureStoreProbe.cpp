// Runs one operation of the secure store on the system's keychain and reports its outcome on
// standard output, for tests that give it a session bus and keyring of their own:
//   pelm-secure-store-probe set|get|remove <service> <account> [<answer timeout in ms>]
// `set` takes the secret from standard input, so that it never shows in a process listing.
// Output: "stored", "value:<secret>", "absent", "removed", or "error:<message>" (exit status 1).
// Two more look past the store, at the Secret Service itself:
//   pelm-secure-store-probe set-binary <service> <account>
// stores standard input through qtkeychain's binary mode, as earlier builds stored every secret;
//   pelm-secure-store-probe shown <service> <account>
// prints the secret of each item of the service and account as keyring tools show it, one a line.

#include "PelmCore/stores/KeychainSecretBackend.h"
#include "PelmCore/stores/SecureStore.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace {

QByteArray standardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return input.readAll();
}

int setBinary(const QString &service, const QString &account, QTextStream &out)
{
    QKeychain::WritePasswordJob job(service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    job.setBinaryData(standardInput());
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError) {
        out << "error:" << job.errorString();
        return 1;
    }
    out << "stored";
    return 0;
}

QDBusMessage secretsCall(const QString &path, const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, path, interface, method);
}

// Through a plain session, as secret-tool and Seahorse read items.
int shown(const QString &service, const QString &account, QTextStream &out)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QString servicePath = u"/org/freedesktop/secrets"_s;
    const QString serviceInterface = u"org.freedesktop.Secret.Service"_s;
    QDBusMessage open = secretsCall(servicePath, serviceInterface, u"OpenSession"_s);
    open << u"plain"_s << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = bus.call(open);
    QDBusMessage search = secretsCall(servicePath, serviceInterface, u"SearchItems"_s);
    search << QVariant::fromValue(QMap<QString, QString>{{u"server"_s, service}, {u"user"_s, account}});
    const QDBusMessage found = bus.call(search);
    if (opened.type() != QDBusMessage::ReplyMessage || found.type() != QDBusMessage::ReplyMessage) {
        out << "error:" << opened.errorMessage() << found.errorMessage();
        return 1;
    }
    const auto session = opened.arguments().at(1).value<QDBusObjectPath>();
    QStringList secrets;
    for (const QDBusObjectPath &item : qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0))) {
        QDBusMessage get = secretsCall(item.path(), u"org.freedesktop.Secret.Item"_s, u"GetSecret"_s);
        get << QVariant::fromValue(session);
        const QDBusMessage secret = bus.call(get);
        if (secret.type() != QDBusMessage::ReplyMessage) {
            out << "error:" << secret.errorMessage();
            return 1;
        }
        const QDBusArgument fields = secret.arguments().at(0).value<QDBusArgument>();
        QDBusObjectPath itsSession;
        QByteArray parameters;
        QByteArray value;
        QString contentType;
        fields.beginStructure();
        fields >> itsSession >> parameters >> value >> contentType;
        fields.endStructure();
        secrets.append(QString::fromUtf8(value));
    }
    secrets.sort();
    out << secrets.join(u'\n');
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4 || arguments.size() > 5)
        return 2;
    const QString command = arguments.at(1);
    const QString service = arguments.at(2);
    const QString account = arguments.at(3);
    const auto timeout = arguments.size() == 5 ? std::chrono::milliseconds(arguments.at(4).toLongLong())
                                               : KeychainSecretBackend::defaultAnswerTimeout;

    const auto backend = std::make_shared<KeychainSecretBackend>(timeout);
    const SecureStore store(backend);
    QTextStream out(stdout);

    if (command == u"set-binary"_s)
        return setBinary(service, account, out);
    if (command == u"shown"_s)
        return shown(service, account, out);
    if (command == u"set"_s) {
        const auto stored = store.set(QString::fromUtf8(standardInput()), service, account);
        if (!stored) {
            out << "error:" << stored.error().message();
            return 1;
        }
        out << "stored";
        return 0;
    }
    if (command == u"get"_s) {
        if (const std::optional<QString> value = store.get(service, account)) {
            out << "value:" << *value;
            return 0;
        }
        // The store reads a failure as no secret; tell the two apart for the test.
        const auto read = backend->read(service, account);
        if (!read) {
            out << "error:" << read.error().message();
            return 1;
        }
        out << "absent";
        return 0;
    }
    if (command == u"remove"_s) {
        store.remove(service, account);
        out << "removed";
        return 0;
    }
    return 2;
}
