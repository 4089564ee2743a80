/*
 * Checks where an AppBundle finds its folders and what it reads from its JSON information file.
 * Most cases build a small bundle in a temporary folder and write share/pelmora/Info.json before
 * the bundle is constructed; the last one looks at the running test program instead.
 */
#include "PelmCore/platform/AppBundle.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;

class AppBundleTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void partsOfTheBundle()
    {
        QTemporaryDir top;
        writeInfo(top.path(), R"({"CFBundleIdentifier": "com.example.acme", "PELMDemoOnly": true})");
        const AppBundle bundle(top.path());
        QCOMPARE(bundle.topLevelFolder(), top.path());
        QCOMPARE(bundle.resourceFolder(), top.path() + u"/share/pelmora"_s);
        QCOMPARE(bundle.helperFolder(), top.path() + u"/libexec/pelmora"_s);
        QCOMPARE(bundle.identifier(), u"com.example.acme"_s);
        QCOMPARE(bundle.infoValue(u"PELMDemoOnly"_s), QJsonValue(true));
        // A missing key gives an undefined value, which differs from a JSON null.
        QVERIFY(bundle.infoValue(u"SUFeedURL"_s).isUndefined());
    }

    void identifierAbsent_data()
    {
        QTest::addColumn<QByteArray>("info");
        // Empty bytes mean that the test writes no file at all.
        QTest::newRow("no information file") << QByteArray();
        QTest::newRow("no identifier key") << QByteArray(R"({"CFBundleVersion": "1"})");
        QTest::newRow("empty identifier") << QByteArray(R"({"CFBundleIdentifier": ""})");
        // A wrong type, an empty text and a file that isn't JSON all end the same way, in
        // std::nullopt.
        QTest::newRow("identifier not a string") << QByteArray(R"({"CFBundleIdentifier": 7})");
        QTest::newRow("not JSON") << QByteArray("CFBundleIdentifier = com.example.acme");
    }

    void identifierAbsent()
    {
        QFETCH(QByteArray, info);
        QTemporaryDir top;
        if (!info.isEmpty())
            writeInfo(top.path(), info);
        QCOMPARE(AppBundle(top.path()).identifier(), std::nullopt);
    }

    void mainBundleIsAboveTheExecutablesFolder()
    {
        const AppBundle bundle = AppBundle::main();
        // Both sides use canonical paths, so a symbolic link on the way to the executable can't
        // make equal folders differ as text.
        const QString executableFolder = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
        QCOMPARE(bundle.topLevelFolder(), QFileInfo(executableFolder + u"/.."_s).canonicalFilePath());
        QCOMPARE(bundle.resourceFolder(), bundle.topLevelFolder() + u"/share/pelmora"_s);
    }

private:
    static void writeInfo(const QString &top, const QByteArray &info)
    {
        QVERIFY(QDir(top).mkpath(u"share/pelmora"_s));
        QFile file(top + u"/share/pelmora/Info.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, so the content is written out before the
        // caller's bundle reads it.
        file.write(info);
    }
};

PELM_TEST_CLASS(AppBundleTests)
#include "AppBundleTests.moc"
