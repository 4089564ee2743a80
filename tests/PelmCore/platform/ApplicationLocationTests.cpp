/*
 * Checks two decisions made from the command line and the bundle's information file: whether demo
 * mode is on, and whether updates are configured. Each table row supplies the JSON text, which
 * bundleWith writes into a fresh temporary bundle before the decision is asked for. The last test
 * reads the information file of the actual build and checks that its value types and the two
 * decisions fit together.
 */
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using PelmCore::AppBundle;
namespace ApplicationLocation = PelmCore::ApplicationLocation;

class ApplicationLocationTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoMode_data();
    void demoMode();
    void updateConfiguration_data();
    void updateConfiguration();
    void buildInformationFileIsRead();

private:
    // A bundle in `top` whose information file is `info`; no file at all when `info` is empty.
    static AppBundle bundleWith(const QTemporaryDir &top, const QByteArray &info)
    {
        // The caller owns the temporary folder and must keep it alive while the bundle is used,
        // since the folder is deleted together with `top`.
        if (!info.isEmpty()) {
            const QString resources = top.path() + u"/share/pelmora"_s;
            QDir().mkpath(resources);
            QFile file(resources + u"/Info.json"_s);
            if (!file.open(QIODevice::WriteOnly) || file.write(info) != info.size())
                qFatal("cannot write the information file");
        }
        return AppBundle(top.path());
    }
};

void ApplicationLocationTests::demoMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("enabled");

    const QString program = u"/opt/pelmora/bin/pelmora"_s;
    QTest::newRow("neither") << QStringList{program} << QByteArray(R"({"PELMDemoOnly": false})") << false;
    QTest::newRow("no information file") << QStringList{program} << QByteArray() << false;
    // The argument is enough by itself, even without an information file.
    QTest::newRow("argument") << QStringList{program, u"--demo"_s} << QByteArray() << true;
    QTest::newRow("argument after others")
        << QStringList{program, u"--support"_s, u"--demo"_s} << QByteArray() << true;
    // Either source can switch demo mode on, and a false flag doesn't cancel the argument.
    QTest::newRow("argument beats a false flag")
        << QStringList{program, u"--demo"_s} << QByteArray(R"({"PELMDemoOnly": false})") << true;
    // The argument must be exactly "--demo": another case, an attached value or a trailing space
    // leaves demo mode off.
    QTest::newRow("argument in capitals") << QStringList{program, u"--Demo"_s} << QByteArray() << false;
    QTest::newRow("argument with a value") << QStringList{program, u"--demo=1"_s} << QByteArray() << false;
    QTest::newRow("argument with a space") << QStringList{program, u"--demo "_s} << QByteArray() << false;
    QTest::newRow("flag true") << QStringList{program} << QByteArray(R"({"PELMDemoOnly": true})") << true;
    // Only the JSON value true counts. The text "true" and the number 1 are not converted.
    QTest::newRow("flag as text") << QStringList{program} << QByteArray(R"({"PELMDemoOnly": "true"})")
                                  << false;
    QTest::newRow("flag as number") << QStringList{program} << QByteArray(R"({"PELMDemoOnly": 1})") << false;
    QTest::newRow("flag absent") << QStringList{program} << QByteArray(R"({"CFBundleVersion": "1"})")
                                 << false;
}

void ApplicationLocationTests::demoMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, info);
    QFETCH(bool, enabled);
    QTemporaryDir top;
    QCOMPARE(ApplicationLocation::demoModeEnabled(arguments, bundleWith(top, info)), enabled);
}

void ApplicationLocationTests::updateConfiguration_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("configured");

    QTest::newRow("https feed and key")
        << QByteArray(R"({"SUFeedURL": "https://updates.example.com/appcast.xml", "SUPublicEDKey": "abc="})")
        << true;
    // The key is only checked for being a non-empty text; it isn't trimmed, so one space passes.
    QTest::newRow("key of one space")
        << QByteArray(R"({"SUFeedURL": "https://updates.example.com/appcast.xml", "SUPublicEDKey": " "})")
        << true;
    QTest::newRow("empty key")
        << QByteArray(R"({"SUFeedURL": "https://updates.example.com/appcast.xml", "SUPublicEDKey": ""})")
        << false;
    QTest::newRow("no key") << QByteArray(R"({"SUFeedURL": "https://updates.example.com/appcast.xml"})")
                            << false;
    QTest::newRow("key not a text")
        << QByteArray(R"({"SUFeedURL": "https://updates.example.com/appcast.xml", "SUPublicEDKey": 7})")
        << false;
    // The scheme must be lower-case in the text itself. QUrl lowers the scheme as it parses, so a
    // check that relied on QUrl::scheme() alone would accept this row.
    QTest::newRow("feed scheme in capitals")
        << QByteArray(R"({"SUFeedURL": "HTTPS://updates.example.com/appcast.xml", "SUPublicEDKey": "abc="})")
        << false;
    QTest::newRow("http feed")
        << QByteArray(R"({"SUFeedURL": "http://updates.example.com/appcast.xml", "SUPublicEDKey": "abc="})")
        << false;
    QTest::newRow("no feed") << QByteArray(R"({"SUPublicEDKey": "abc="})") << false;
    QTest::newRow("feed not a text") << QByteArray(R"({"SUFeedURL": true, "SUPublicEDKey": "abc="})")
                                     << false;
    QTest::newRow("feed without scheme")
        << QByteArray(R"({"SUFeedURL": "updates.example.com/appcast.xml", "SUPublicEDKey": "abc="})")
        << false;
    QTest::newRow("feed that does not parse")
        << QByteArray(R"({"SUFeedURL": "https://updates example.com/", "SUPublicEDKey": "abc="})") << false;
    // The feed text is not trimmed before it is judged.
    QTest::newRow("feed with a space before it")
        << QByteArray(R"({"SUFeedURL": " https://updates.example.com/", "SUPublicEDKey": "abc="})") << false;
    QTest::newRow("no information file") << QByteArray() << false;
}

void ApplicationLocationTests::updateConfiguration()
{
    QFETCH(QByteArray, info);
    QFETCH(bool, configured);
    QTemporaryDir top;
    QCOMPARE(ApplicationLocation::hasUpdateConfiguration(bundleWith(top, info)), configured);
}

void ApplicationLocationTests::buildInformationFileIsRead()
{
    // The information file CMake wrote for this build: the preview flag is a JSON Boolean, and the
    // update keys are texts, empty unless a release build sets both.
    const AppBundle bundle(QString::fromUtf8(PelmTest::BuildPaths::bundle));
    const QJsonValue demoOnly = bundle.infoValue(u"PELMDemoOnly"_s);
    // The type is checked first because toBool() returns false for anything that isn't a Boolean,
    // which would hide a flag written as text.
    QVERIFY(demoOnly.isBool());
    // The argument list has no "--demo", so the result depends on the flag alone.
    QCOMPARE(ApplicationLocation::demoModeEnabled({u"pelmora"_s}, bundle), demoOnly.toBool());
    QVERIFY(bundle.infoValue(u"SUFeedURL"_s).isString());
    QVERIFY(bundle.infoValue(u"SUPublicEDKey"_s).isString());
    // One filled key is not enough: with a feed but no key, or the reverse, the expected result
    // stays false. When both are filled, the feed must also be a valid https address or the
    // comparison below fails.
    const bool releaseBuild = !bundle.infoValue(u"SUFeedURL"_s).toString().isEmpty() &&
                              !bundle.infoValue(u"SUPublicEDKey"_s).toString().isEmpty();
    QCOMPARE(ApplicationLocation::hasUpdateConfiguration(bundle), releaseBuild);
}

PELM_TEST_CLASS(ApplicationLocationTests)

#include "ApplicationLocationTests.moc"
