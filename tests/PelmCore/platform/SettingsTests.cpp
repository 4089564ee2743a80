/*
 * Checks that the listed SettingKey values use fixed stored names, by writing through Settings and
 * looking at the same store through a plain QSettings. The organization and application names set
 * at the start choose that store, so they must be in place before it is first cleared. The
 * round-trip test takes a key from its default to a stored value, then removes it and expects the
 * default again.
 */
#include "PelmCore/platform/Settings.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;

class SettingsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The test executable's own settings, in the test location QStandardPaths keeps.
        QCoreApplication::setOrganizationName(u"com.example.settings-tests"_s);
        QCoreApplication::setApplicationName(u"com.example.settings-tests"_s);
    }
    // Qt Test calls this before each data row too, so the first comparison with the default cannot
    // meet a value left by the previous row.
    void init() { QSettings().clear(); }
    void cleanupTestCase() { QSettings().clear(); }

    void keysRoundTripUnderTheirStoredNames_data()
    {
        QTest::addColumn<SettingKey>("key");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("appearance, no default")
            << SettingKey::appearance << u"appearance"_s << QVariant() << QVariant(u"Dark"_s);
        QTest::newRow("onboarding completed, false until finished")
            << SettingKey::onboardingCompleted << u"onboarding.completed"_s << QVariant(false)
            << QVariant(true);
        QTest::newRow("AI configuration, none until saved")
            << SettingKey::aiConfiguration << u"workspace.ai.configuration"_s << QVariant()
            << QVariant(QByteArray(R"({"provider":"openai","model":"gpt-4o-mini"})"));
    }

    void keysRoundTripUnderTheirStoredNames()
    {
        QFETCH(SettingKey, key);
        QFETCH(QString, storedName);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, value);

        QCOMPARE(Settings().value(key), defaultValue);

        // Each call builds a new Settings, so the reads below cannot be answered from the member
        // state of the object that wrote.
        Settings().setValue(key, value);
        // Stored under the name earlier releases used, and read back by a later `Settings`. The
        // native format keeps text on this platform, so stored values compare as text.
        QCOMPARE(QSettings().value(storedName).toString(), value.toString());
        QCOMPARE(Settings().value(key).toString(), value.toString());

        // Removal has to delete the entry itself: contains() would still be true if an empty value
        // were stored in its place.
        Settings().remove(key);
        QVERIFY(!QSettings().contains(storedName));
        QCOMPARE(Settings().value(key), defaultValue);
    }
};

PELM_TEST_CLASS(SettingsTests)
#include "SettingsTests.moc"
