/*
 * Drives ContributionBackgroundJob::configure against both back ends, with FakeTool executables
 * standing in for launchctl and systemctl. Before every test and every data row, init makes a
 * fresh temporary home, and the tools folder lies inside it, so no test touches the real user's
 * jobs. A test scripts the fake tool's answers by call number, runs configure, then checks the
 * files under that home and the exact sequence of recorded arguments. The back end is shared with
 * the job so that the test can still ask it for its file paths afterwards.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/evidence/ContributionBackgroundJob.h"
#include "PelmCore/evidence/LaunchAgentJob.h"
#include "PelmCore/evidence/SystemdUserJob.h"
#include "support/FakeTool.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <unistd.h>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// Equals what ContributionBackgroundJob::label gives for the identifier com.example.acme. The
// expected file names and service names below are built from it.
const QString label = u"com.example.acme.contribution-evidence"_s;
const QString installed = u"/Applications/Pelmora.app/Contents/MacOS/Pelmora"_s;
const QString preview = u"Preview mode does not change background collection."_s;
const QString refused = u"Enable background collection from your installed signed app after updating."_s;

// A place from which enabling succeeds. The refusal rows change one field of it at a time, so a
// refusal can only come from that field.
ContributionBackgroundJob::Place installedPlace()
{
    ContributionBackgroundJob::Place place;
    place.hasUpdateConfiguration = true;
    place.volumeIsReadOnly = false;
    place.executable = installed;
    return place;
}

// The property list's values by key, arrays as their strings joined with "|".
QHash<QString, QString> plistValues(const QByteArray &data)
{
    // Scalars keep their element name, so StartInterval reads "integer:900" and a number written
    // as a string would not match. Arrays carry no such prefix, and a true or false element is
    // stored as its own name.
    QHash<QString, QString> values;
    QXmlStreamReader xml(data);
    QString key;
    QStringList array;
    bool inArray = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The copy is needed: name is used again after readElementText has moved the reader
            // on, when a view into the reader would no longer be good.
            const QString name = xml.name().toString();
            if (name == u"key")
                key = xml.readElementText();
            else if (name == u"array")
                inArray = true, array.clear();
            else if (name == u"string" || name == u"integer") {
                // This reads past the closing tag and decodes entities, so the end-element branch
                // below never sees the end of a string or integer.
                const QString text = xml.readElementText();
                if (inArray)
                    array.append(text);
                else
                    values.insert(key, name + u':' + text);
            } else if (name == u"true" || name == u"false")
                values.insert(key, name);
        } else if (xml.isEndElement() && xml.name() == u"array") {
            // key still holds the array's own key here, because strings inside an array leave it
            // alone.
            inArray = false;
            values.insert(key, array.join(u'|'));
        }
    }
    // Malformed XML gives an empty hash, so a broken property list fails every comparison instead
    // of passing on the part read before the error.
    return xml.hasError() ? QHash<QString, QString>() : values;
}

} // namespace

// The background job's refusals and both back ends, with stand-in service managers.
class BackgroundJobTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Replacing the value destroys the previous QTemporaryDir and deletes its files. m_tools
        // has to be set afterwards because its path depends on the new folder.
        m_home.emplace();
        m_tools = m_home->filePath(u"tools"_s);
    }

    // The change column is either a keyword that refusals() knows or, for anything else, a path to
    // use as the executable.
    void refusals_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");

        QTest::newRow("preview, enabling") << true << u"demo"_s << preview;
        // Preview mode refuses disabling as well as enabling, and with its own message. The rows
        // after this one only try enabling.
        QTest::newRow("preview, disabling") << false << u"demo"_s << preview;
        QTest::newRow("no update configuration") << true << u"noUpdates"_s << refused;
        QTest::newRow("read-only volume") << true << u"readOnly"_s << refused;
        // An unknown volume state counts as a refusal, just like a volume known to be read-only.
        QTest::newRow("volume not told") << true << u"unknownVolume"_s << refused;
        QTest::newRow("no executable") << true << u"noExecutable"_s << refused;
        QTest::newRow("under /tmp") << true << u"/tmp/Pelmora/pelmora"_s << refused;
        QTest::newRow("under /private/tmp") << true << u"/private/tmp/x/pelmora"_s << refused;
    }

    void refusals()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, change);
        QFETCH(QString, message);

        ContributionBackgroundJob::Place place = installedPlace();
        if (change == u"demo")
            place.demoMode = true;
        else if (change == u"noUpdates")
            place.hasUpdateConfiguration = false;
        else if (change == u"readOnly")
            place.volumeIsReadOnly = true;
        else if (change == u"unknownVolume")
            place.volumeIsReadOnly = std::nullopt;
        else if (change == u"noExecutable")
            place.executable = std::nullopt;
        else
            place.executable = change;

        const FakeTool launchctl(m_tools, u"launchctl"_s);
        const auto backend = std::make_shared<LaunchAgentJob>(label, m_home->path(), launchctl.path());
        const auto result = ContributionBackgroundJob(backend).configure(enabled, place);
        QVERIFY(!result);
        QCOMPARE(result.error().kind(), PelmDataError::Kind::invalidEdit);
        QCOMPARE(result.error().message(), message);
        // The refusal has to come before the back end is used: launchctl is never run and no
        // property list appears.
        QVERIFY(launchctl.calls().isEmpty());
        QVERIFY(!QFileInfo::exists(backend->plist()));
    }

    void labelFallsBackToTheBrand()
    {
        // A given bundle identifier gets the suffix appended; without one, the current brand's
        // identifier takes its place.
        QCOMPARE(ContributionBackgroundJob::label(u"com.example.acme"_s), label);
        QCOMPARE(ContributionBackgroundJob::label(std::nullopt),
                 Brand::current().bundleIdentifier + u".contribution-evidence"_s);
    }

    void launchAgentInstallsAndRemoves()
    {
        const FakeTool launchctl(m_tools, u"launchctl"_s);
        // Nothing loaded yet: the first bootout fails and is ignored.
        launchctl.answer(1, "Boot-out failed: 3: No such process", 3);
        const auto backend = std::make_shared<LaunchAgentJob>(label, m_home->path(), launchctl.path());
        const ContributionBackgroundJob job(backend);
        QVERIFY(job.configure(true, installedPlace()).hasValue());

        const QString plist = m_home->filePath(u"Library/LaunchAgents/"_s + label + u".plist"_s);
        QCOMPARE(backend->plist(), plist);
        QFile file(plist);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // Checked on the raw bytes because plistValues ignores the document type.
        QVERIFY(data.contains("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""));
        const QHash<QString, QString> values = plistValues(data);
        // The size check catches an extra key, which the separate lookups below would miss.
        QCOMPARE(values.size(), 7);
        QCOMPARE(values.value(u"Label"_s), u"string:"_s + label);
        QCOMPARE(values.value(u"ProgramArguments"_s), installed + u"|--collect-contributions"_s);
        QCOMPARE(values.value(u"StartInterval"_s), u"integer:900"_s);
        QCOMPARE(values.value(u"RunAtLoad"_s), u"true"_s);
        QCOMPARE(values.value(u"ProcessType"_s), u"string:Background"_s);
        QCOMPARE(values.value(u"StandardOutPath"_s), u"string:/dev/null"_s);
        QCOMPARE(values.value(u"StandardErrorPath"_s), u"string:/dev/null"_s);

        // launchctl addresses a user's agents through the login session's domain. For user 501 the
        // domain is gui/501 and the service is gui/501/ followed by the label.
        const QString domain = u"gui/"_s + QString::number(::getuid());
        const QString service = domain + u'/' + label;
        // The order matters: launchd will not bootstrap a label that is still loaded, so bootout
        // goes first. Bootstrap takes the domain and the file, while bootout and print take the
        // service.
        QList<QStringList> expected{
            {u"bootout"_s, service}, {u"bootstrap"_s, domain, plist}, {u"print"_s, service}};
        QCOMPARE(arguments(launchctl), expected);

        // Enabling again rewrites and reloads; disabling boots out and removes the file.
        QVERIFY(job.configure(true, installedPlace()).hasValue());
        QVERIFY(job.configure(false, installedPlace()).hasValue());
        QVERIFY(!QFileInfo::exists(plist));
        // The fake tool keeps recording across configure calls. Appending the list to itself gives
        // the three calls twice, and the final bootout makes seven.
        expected << expected << QStringList{u"bootout"_s, service};
        QCOMPARE(arguments(launchctl), expected);
        // Nothing was ever installed: still fine.
        QVERIFY(job.configure(false, installedPlace()).hasValue());
    }

    void failedBootstrapKeepsThePropertyList()
    {
        const FakeTool launchctl(m_tools, u"launchctl"_s);
        // Call 1 is the bootout and call 2 the bootstrap, so it is the bootstrap that exits with
        // code 5.
        launchctl.answer(2, {}, 5);
        const auto backend = std::make_shared<LaunchAgentJob>(label, m_home->path(), launchctl.path());
        const auto result = ContributionBackgroundJob(backend).configure(true, installedPlace());
        QVERIFY(!result);
        QCOMPARE(result.error().message(),
                 u"Source is unavailable. Check its app, sign-in and read permissions on this computer."_s);
        QVERIFY(QFileInfo::exists(backend->plist()));
        // Two calls mean that print is not reached once bootstrap has failed.
        QCOMPARE(launchctl.calls().size(), 2);
    }

    void propertyListIsEscaped()
    {
        // No tool path is given because propertyList only builds text.
        const LaunchAgentJob job(label, m_home->path());
        // The path holds an ampersand, angle brackets and quotes. Written raw, the first two would
        // break the XML and plistValues would return nothing; escaped, they read back unchanged.
        const QString odd = u"/Applications/A & B <x> \"q\"/pelmora"_s;
        QCOMPARE(plistValues(job.propertyList(odd)).value(u"ProgramArguments"_s),
                 odd + u"|--collect-contributions"_s);
    }

    void systemdTimerInstallsAndRemoves()
    {
        const FakeTool systemctl(m_tools, u"systemctl"_s);
        const auto backend = std::make_shared<SystemdUserJob>(label, m_home->path(), systemctl.path());
        const ContributionBackgroundJob job(backend);
        QVERIFY(job.configure(true, installedPlace()).hasValue());

        const QString units = m_home->filePath(u".config/systemd/user/"_s);
        QCOMPARE(backend->serviceFile(), units + label + u".service"_s);
        QFile service(backend->serviceFile());
        QVERIFY(service.open(QIODevice::ReadOnly));
        // The line breaks at both ends pin the whole line: the executable is quoted as one word
        // and the argument follows outside the quotes.
        QVERIFY(service.readAll().contains(
            QByteArray("\nExecStart=\"" + installed.toUtf8() + "\" --collect-contributions\n")));
        QFile timer(backend->timerFile());
        QVERIFY(timer.open(QIODevice::ReadOnly));
        const QByteArray timerText = timer.readAll();
        // OnActiveSec=0 fires as soon as the timer is activated, and OnUnitActiveSec=900 repeats
        // 15 minutes after the service was last activated. The launch agent uses the same
        // interval.
        QVERIFY(timerText.contains("\nOnActiveSec=0\n") && timerText.contains("\nOnUnitActiveSec=900\n"));
        QVERIFY(timerText.contains(QByteArray("\nUnit=" + label.toUtf8() + ".service\n")));

        const QString unit = label + u".timer"_s;
        // Starting an active timer does nothing, so it is stopped first and takes up the new
        // schedule when started. daemon-reload has to come before enable, or systemd would work
        // from the unit files it had already loaded.
        QList<QStringList> expected{{u"--user"_s, u"stop"_s, unit},
                                    {u"--user"_s, u"daemon-reload"_s},
                                    {u"--user"_s, u"enable"_s, u"--now"_s, unit},
                                    {u"--user"_s, u"is-active"_s, unit}};
        QCOMPARE(arguments(systemctl), expected);

        QVERIFY(job.configure(false, installedPlace()).hasValue());
        QVERIFY(!QFileInfo::exists(backend->serviceFile()) && !QFileInfo::exists(backend->timerFile()));
        // Disabling adds two calls to the four recorded so far. The timer is stopped and disabled
        // by name before systemd rereads its unit folder.
        expected << QStringList{u"--user"_s, u"disable"_s, u"--now"_s, unit}
                 << QStringList{u"--user"_s, u"daemon-reload"_s};
        QCOMPARE(arguments(systemctl), expected);
    }

    // The setup sheet shows the fixed message; the error's detail keeps what systemctl said.
    void failedSystemctlSaysWhy()
    {
        // The shell fragment writes to standard error only when the call number is 3, which is the
        // enable call. The answer below makes that same call exit with code 1.
        const FakeTool systemctl(m_tools, u"systemctl"_s,
                                 "[ \"$n\" = 3 ] && echo 'Failed to connect to bus: No medium found' >&2");
        systemctl.answer(3, {}, 1);
        const auto backend = std::make_shared<SystemdUserJob>(label, m_home->path(), systemctl.path());
        const auto result = ContributionBackgroundJob(backend).configure(true, installedPlace());
        QVERIFY(!result);
        QCOMPARE(result.error().message(),
                 u"Source is unavailable. Check its app, sign-in and read permissions on this computer."_s);
        // The detail joins the exit code and the standard error text, including the line break
        // that echo adds.
        QCOMPARE(
            result.error().detail(),
            u"The tool exited with code 1.\nStandard error:\nFailed to connect to bus: No medium found\n"_s);
    }

    // Expected values are single quoted words for a unit file. Percent and dollar signs are
    // doubled, because systemd would otherwise expand them as specifiers and variables.
    void unitQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("spaces") << u"/opt/My Apps/pelmora"_s << u"\"/opt/My Apps/pelmora\""_s;
        QTest::newRow("specifier") << u"/opt/100%h/pelmora"_s << u"\"/opt/100%%h/pelmora\""_s;
        QTest::newRow("variable") << u"/opt/$HOME/pelmora"_s << u"\"/opt/$$HOME/pelmora\""_s;
        // Without the C++ escapes, the path has one backslash followed by a quote. Each gains a
        // backslash of its own, so the result holds three backslashes and then the quote, and the
        // word does not end early.
        QTest::newRow("backslash and quote")
            << u"/opt/a\\\"; rm -rf ~/pelmora"_s << u"\"/opt/a\\\\\\\"; rm -rf ~/pelmora\""_s;
        // A raw line break would start a new directive in the unit. It becomes a backslash and the
        // letter n, which keeps the path on the ExecStart line.
        QTest::newRow("line break") << u"/opt/a\nExecStartPost=/bin/evil"_s
                                    << u"\"/opt/a\\nExecStartPost=/bin/evil\""_s;
    }

    void unitQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, quoted);
        QCOMPARE(SystemdUserJob::quotedWord(path), quoted);
        const SystemdUserJob job(label, m_home->path());
        // The plain path /x sets the expected number of lines. An equal count shows that the path
        // under test added none to the whole unit.
        QCOMPARE(job.serviceUnit(path).count('\n'), job.serviceUnit(u"/x"_s).count('\n'));
    }

private:
    // Reduces the recorded calls to their arguments, in order, so that one comparison covers which
    // commands ran, how often and in what sequence.
    static QList<QStringList> arguments(const FakeTool &tool)
    {
        QList<QStringList> list;
        for (const FakeTool::Call &call : tool.calls())
            list.append(call.arguments);
        return list;
    }

    // Optional so that init can destroy the folder and build a new one between tests.
    std::optional<QTemporaryDir> m_home;
    QString m_tools;
};

PELM_TEST_CLASS(BackgroundJobTest)
#include "BackgroundJobTest.moc"
