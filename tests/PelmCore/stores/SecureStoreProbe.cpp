// Runs one operation of the secure store on the system's keychain and reports its outcome on
// standard output, for tests that give it a session bus and keyring of their own:
//   pelm-secure-store-probe set|get|remove <service> <account> [<answer timeout in ms>]
// `set` takes the secret from standard input, so that it never shows in a process listing.
// Output: "stored", "value:<secret>", "absent", "removed", or "error:<message>" (exit status 1).

#include "PelmCore/stores/KeychainSecretBackend.h"
#include "PelmCore/stores/SecureStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;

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

    if (command == u"set"_s) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return 2;
        const auto stored = store.set(QString::fromUtf8(input.readAll()), service, account);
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
