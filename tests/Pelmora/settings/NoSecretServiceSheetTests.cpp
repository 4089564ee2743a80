/*
 * Saves a token through the connection sheet while the session bus address leads nowhere, then
 * checks that the failure is reported and the token reaches neither a load nor a file. The
 * isolated session has to be set up before the sheet first uses the keychain.
 */
#include "KeychainSheet.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/controls/TokenField.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using namespace PelmTest::SetupSheet;
using namespace PelmTest::KeychainSheet;

// Without a Secret Service the token is refused and kept nowhere.
class NoSecretServiceSheetTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutASecretServiceTheTokenIsKeptNowhere()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(makeFolders(root.path()));
        // No socket is created at this path, so the keychain's connection to the bus fails instead
        // of reaching the user's own session.
        useIsolatedSession(root.path(), u"unix:path="_s + root.filePath(u"no-bus"_s));
        Brand::use(BrandConfig::pelm());

        Fixture fixture;
        const auto sheet = sheetOnTheSystemKeychain(fixture);
        saveToken(*sheet, u"secret_with_nowhere_to_go"_s);

        QVERIFY(sheet->error());
        QVERIFY2(sheet->error()->startsWith(u"Could not use the system keyring: "_s),
                 qPrintable(*sheet->error()));
        QVERIFY(!sheet->error()->contains(u"secret_with_nowhere_to_go"_s));
        QVERIFY(!sheet->hasToken());
        // The refused token stays in the field, so the user can try again without pasting it anew.
        QCOMPARE(sheet->findChild<TokenField *>(u"notion-token"_s)->text(), u"secret_with_nowhere_to_go"_s);
        QVERIFY(fixture.loadTokens.isEmpty());
        QCOMPARE(filesHolding(root.path(), "secret_with_nowhere_to_go"), QStringList());
        QCOMPARE(filesHolding(fixture.folder.path(), "secret_with_nowhere_to_go"), QStringList());
    }
};

PELM_TEST_CLASS(NoSecretServiceSheetTests)

#include "NoSecretServiceSheetTests.moc"
