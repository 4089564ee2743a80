/*
 * Checks the pairs of user-facing texts that differ between macOS and other systems. One table
 * takes every text from PlatformWording::all() and applies a general rule about Mac names; a
 * second compares chosen texts word for word in both versions. Both versions are requested
 * explicitly, so either can be checked on any build.
 */
#include "PelmCore/platform/PlatformWording.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;

// Lets PlatformText be used as a table column. The macro has to stand outside any namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(PelmCore::PlatformText)

namespace {

const QRegularExpression &namesTheMac()
{
    // Case-sensitive. The word boundaries let "Mac" and "Mac's" match but not "Machine", and
    // "macOS" needs its own alternative because of its lower-case m.
    static const QRegularExpression mac(u"\\bMac\\b|macOS|Keychain"_s);
    return mac;
}

} // namespace

class PlatformWordingTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRunningSystemIsThisBuilds()
    {
#ifdef Q_OS_MACOS
        QCOMPARE(PlatformWording::running(), PlatformWording::System::macOS);
#else
        QCOMPARE(PlatformWording::running(), PlatformWording::System::other);
#endif
        // Without a system argument, text() must give the wording of the running system.
        QCOMPARE(PlatformWording::text(PlatformText::aiKeySaved),
                 PlatformWording::text(PlatformText::aiKeySaved, PlatformWording::running()));
    }

    void everyTextNamesTheMacThereAndTheComputerElsewhere_data()
    {
        QTest::addColumn<PlatformText>("text");
        const QList<PlatformText> texts = PlatformWording::all();
        // Rows come from all(), so a text added there is covered without touching this test.
        for (const PlatformText text : texts) {
            const QString mac = PlatformWording::text(text, PlatformWording::System::macOS);
            QTest::newRow(qPrintable(mac.left(48))) << text;
        }
    }

    void everyTextNamesTheMacThereAndTheComputerElsewhere()
    {
        QFETCH(PlatformText, text);
        const QString mac = PlatformWording::text(text, PlatformWording::System::macOS);
        const QString other = PlatformWording::text(text, PlatformWording::System::other);
        // The text itself is the failure message, which shows at once which wording broke the
        // rule.
        QVERIFY2(namesTheMac().match(mac).hasMatch(), qPrintable(mac));
        QVERIFY2(!namesTheMac().match(other).hasMatch(), qPrintable(other));
    }

    void textsReadAsEachSystemWritesThem_data()
    {
        QTest::addColumn<PlatformText>("text");
        QTest::addColumn<QString>("macOS");
        QTest::addColumn<QString>("other");
        // Spaces at either end belong to the text and are compared too, as in the leading space
        // here and the one after "System:" below.
        QTest::newRow("keys stay in the keyring")
            << PlatformText::assistantConnectHint
            << u" to ask questions across the workspace. Keys stay in the macOS Keychain."_s
            << u" to ask questions across the workspace. Keys stay in your system keyring."_s;
        QTest::newRow("this Mac is this computer")
            << PlatformText::evidenceCollectionDisabled << u"Collection is disabled on this Mac."_s
            << u"Collection is disabled on this computer."_s;
        QTest::newRow("this Mac's, possessive")
            << PlatformText::connectEvidenceTitle << u"Connect this Mac's evidence"_s
            << u"Connect this computer's evidence"_s;
        QTest::newRow("macOS version is the system version")
            << PlatformText::feedbackIncludeContext << u"Include app version and macOS version"_s
            << u"Include app version and system version"_s;
        QTest::newRow("the feedback body's system line")
            << PlatformText::feedbackSystemLabel << u"macOS: "_s << u"System: "_s;
        // The keyring is "the system keyring" here but "your system keyring" in the first row, so
        // the other wording can't be made by replacing one fixed phrase.
        QTest::newRow("a keychain failure")
            << PlatformText::keychainFailure << u"Could not use the macOS Keychain: "_s
            << u"Could not use the system keyring: "_s;
    }

    void textsReadAsEachSystemWritesThem()
    {
        QFETCH(PlatformText, text);
        QFETCH(QString, macOS);
        QFETCH(QString, other);
        QCOMPARE(PlatformWording::text(text, PlatformWording::System::macOS), macOS);
        QCOMPARE(PlatformWording::text(text, PlatformWording::System::other), other);
    }
};

PELM_TEST_CLASS(PlatformWordingTests)

#include "PlatformWordingTests.moc"
