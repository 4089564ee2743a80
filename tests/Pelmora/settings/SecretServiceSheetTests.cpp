#include "KeychainSheet.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/TokenField.h"
#include "support/TestRegistry.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using namespace PelmTest::SetupSheet;
using namespace PelmTest::KeychainSheet;

// The token through the system keychain: a gnome-keyring-daemon on a bus of the test's own.
class SecretServiceSheetTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTokenLivesOnlyInTheSecretService()
    {
        if (const QByteArray missing = PelmTest::missingKeyringTools(); !missing.isEmpty())
            PELM_WITHOUT_KEYRING(missing);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        // The keychain's bus connection ends this process when its bus goes away, so the session
        // must outlive it: it is never stopped from here, and stops itself once the end of this
        // process closes its input.
        auto &session = *new KeyringSession(root.path());
        const QString address = session.start();
        if (address.isEmpty())
            PELM_WITHOUT_KEYRING("The keyring session did not start: " + session.diagnostics().toUtf8());
        useIsolatedSession(root.path(), address);
        Brand::use(BrandConfig::pelm());

        Fixture fixture;
        fixture.sheetTransport->answer(searchArguments(), searchAnswer({u"Projects"_s}));
        {
            const auto sheet = sheetOnTheSystemKeychain(fixture);
            QVERIFY(!sheet->hasToken());
            saveToken(*sheet, u"  secret_through_the_keyring \n"_s);
            QVERIFY(!sheet->error());
            QVERIFY(sheet->hasToken());
            QCOMPARE(sheet->findChild<TokenField *>(u"notion-token"_s)->text(), QString());
            QCOMPARE(fixture.loadTokens.last(), u"secret_through_the_keyring"_s);
            QTRY_VERIFY(!sheet->loading());
        }
        QCOMPARE(AppSecrets::notionToken(SecureStore()), u"secret_through_the_keyring"_s);
        // Nothing under the session's folders holds it in the clear (the keyring file is sealed).
        QCOMPARE(filesHolding(root.path(), "secret_through_the_keyring"), QStringList());

        // Shown again, the sheet knows a token is stored, and removes it.
        const auto again = sheetOnTheSystemKeychain(fixture);
        QVERIFY(again->hasToken());
        QTRY_VERIFY(!again->loading());
        again->findChild<PelmButton *>(u"remove-token"_s)->click();
        QCOMPARE(AppSecrets::notionToken(SecureStore()), std::nullopt);
    }
};

PELM_TEST_CLASS(SecretServiceSheetTests)

#include "SecretServiceSheetTests.moc"
