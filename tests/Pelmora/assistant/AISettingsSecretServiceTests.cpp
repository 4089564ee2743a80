#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/assistant/AISettingsView.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/TokenField.h"
#include "support/KeyringSession.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;

namespace {

// Compares raw bytes and includes hidden files, so text inside a database or binary file is found
// too. Files that cannot be opened are passed over.
QStringList filesHolding(const QString &root, const QByteArray &text)
{
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(file.fileName());
    }
    return found;
}

} // namespace

// A provider's key through the system keychain: a gnome-keyring-daemon on a bus of the test's own.
class AISettingsSecretServiceTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theKeyLivesOnlyInTheSecretService()
    {
        if (const QByteArray missing = missingKeyringTools(); !missing.isEmpty())
            PELM_WITHOUT_KEYRING(missing);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        // The keychain's bus connection ends this process when its bus goes away: the session is
        // never stopped from here and stops itself once this process ends.
        auto &session = *new KeyringSession(root.path());
        // An empty address means that the session did not start, and the diagnostics then say why.
        const QString address = session.start();
        if (address.isEmpty())
            PELM_WITHOUT_KEYRING("The keyring session did not start: " + session.diagnostics().toUtf8());
        const QProcessEnvironment environment = isolatedEnvironment(root.path());
        for (const QString &name :
             {u"HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_CACHE_HOME"_s, u"XDG_RUNTIME_DIR"_s})
            qputenv(name.toUtf8().constData(), environment.value(name).toUtf8());
        // The view and the store run in this process, not in a child, so its own environment is
        // changed. This has to happen before the first keychain access, which connects to the bus
        // named here.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // QSettings does not apply a new path to objects that already exist, so this comes before
        // the configuration is read below.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(u"config"_s));
        QCoreApplication::setOrganizationName(u"com.example.assistant-keyring"_s);
        QCoreApplication::setApplicationName(u"com.example.assistant-keyring"_s);

        QNetworkAccessManager network;
        const QString provider = AIConfiguration::current().provider.rawValue();
        {
            // The inner scope destroys this view before the key is looked up again, so nothing
            // later can rely on a value it still holds.
            AISettingsView sheet(SecureStore(), network, [](const QUrl &) {});
            sheet.show();
            QVERIFY(!sheet.hasKey());
            // The spaces and the line end around the key must be gone when it is read back from
            // the store below.
            sheet.findChild<TokenField *>(u"ai-key"_s)->setText(u"  sk-through-the-keyring \n"_s);
            // The spy is set up before the click because saving may finish during it. The check
            // below accepts a signal that has already arrived and otherwise waits up to a minute.
            QSignalSpy saved(&sheet, &AISettingsView::keySaveFinished);
            sheet.findChild<PelmButton *>(u"save-ai-key"_s)->click();
            QVERIFY(saved.size() == 1 || saved.wait(60000));
            QCOMPARE(sheet.error(), std::nullopt);
            QVERIFY(sheet.hasKey());
        }
        QCOMPARE(AppSecrets::aiKey(SecureStore(), provider), u"sk-through-the-keyring"_s);
        // The root also holds the redirected data, configuration and cache folders, so a copy of
        // the key in a settings file would be found.
        QCOMPARE(filesHolding(root.path(), "sk-through-the-keyring"), QStringList());

        AISettingsView again(SecureStore(), network, [](const QUrl &) {});
        again.show();
        // A new view reports the key without any input, so it learned of it from the store.
        QVERIFY(again.hasKey());
        again.findChild<PelmButton *>(u"remove-ai-key"_s)->click();
        // Checked right after the click without waiting for a signal: unlike saving, removal must
        // be complete when click() returns.
        QCOMPARE(again.status(), std::optional(u"Key removed."_s));
        QVERIFY(!again.hasKey());
        QCOMPARE(AppSecrets::aiKey(SecureStore(), provider), std::nullopt);
    }
};

PELM_TEST_CLASS(AISettingsSecretServiceTests)

#include "AISettingsSecretServiceTests.moc"
