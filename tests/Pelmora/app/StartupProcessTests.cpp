/*
 * Starts the real executable as a child process and judges it from outside, by exit status, output
 * streams and the files it leaves. Each test function or data row gets a new bundle and a new home
 * folder, fills in brand, bundle information or stored settings, and then launches with a
 * controlled environment. Runs that should end are waited for with a time limit, while launches
 * that should open a window are expected to be still running after a second and are then killed.
 * File listings taken before and after a run show what it changed.
 */
#include "support/BrandFixture.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using PelmTest::BrandFixture::patched;
using PelmTest::BrandFixture::validBrand;

namespace {

// Used both as the bundle identifier in Info.json and as the folder name under the data folder.
// The two must agree, or the run would not look at the files the tests prepare.
const QString acmeIdentifier = u"com.example.acme"_s;

// Every file and folder under `folder` with its size and modification time.
QStringList listing(const QString &folder)
{
    QStringList entries;
    // Hidden entries matter because leftovers of writes start with a dot, and the System filter
    // brings in pipes and broken links. Links to folders are listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Path, size and time are joined by single spaces; files() takes the entry apart again and
        // relies on these being the last two fields.
        entries << info.filePath() + u" "_s + QString::number(info.size()) + u" "_s +
                       QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, so two listings could differ without a change on disk.
    entries.sort();
    return entries;
}

// The files under `folder`, without the folders, whose times change as files come and go.
QStringList files(const QString &folder)
{
    QStringList entries = listing(folder);
    // Cuts off the last two fields to get the path back, even when it has spaces: "/tmp/x/a b.txt
    // 2 1700" gives "/tmp/x/a b.txt". The folder check looks at the disk now, so call this while
    // the listed entries still exist.
    entries.removeIf([](const QString &entry) { return QFileInfo(entry.section(u' ', 0, -3)).isDir(); });
    return entries;
}

} // namespace

// Runs the built executable from a bundle laid out in a temporary folder.
class StartupProcessTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row sees files left by
    // another. The brand file is left out here; tests that need one write it themselves.
    void init()
    {
        m_bundle.emplace();
        m_home.emplace();
        QVERIFY(m_bundle->isValid() && m_home->isValid());
        const QDir top(m_bundle->path());
        QVERIFY(top.mkpath(u"bin"_s) && top.mkpath(u"share/pelmora/Brand"_s));
        QVERIFY(
            QFile::copy(QString::fromUtf8(PelmTest::BuildPaths::bundle) + u"/bin/pelmora"_s, executable()));
        QVERIFY(QFile::setPermissions(executable(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        write(u"share/pelmora/Info.json"_s,
              QJsonDocument(QJsonObject{{u"CFBundleIdentifier"_s, acmeIdentifier}}).toJson());
    }

    // Also called after a failed test. Destroying the QTemporaryDir objects deletes the folders
    // from disk.
    void cleanup()
    {
        m_bundle.reset();
        m_home.reset();
    }

    void badBrandExitsWithStatus78_data()
    {
        QTest::addColumn<QByteArray>("brand");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");

        const QString prefix = u"This build has an invalid brand configuration. "_s;
        // This reason has no line end because the parser's own detail follows it. The other
        // reasons end in a newline and so fix the complete message.
        QTest::newRow("malformed JSON") << QByteArray("{\"schemaVersion\": ") << QStringList()
                                        << prefix + u"The brand file is not valid JSON"_s;
        QTest::newRow("other bundle identifier")
            << brandText({{u"bundleIdentifier"_s, u"com.example.other"_s}}) << QStringList()
            << prefix + u"Bundle identifier com.example.acme does not match the brand configuration.\n"_s;
        // The preview argument does not get a launch past the brand check.
        QTest::newRow("meetings without decisions")
            << brandText({{u"features/decisions"_s, false}}) << QStringList{u"--demo"_s}
            << prefix + u"Meetings require decisions.\n"_s;
        // The brand is checked ahead of the collection run, which would otherwise end with status
        // 0.
        QTest::newRow("unsupported version with --collect-contributions")
            << brandText({{u"schemaVersion"_s, 3}}) << QStringList{u"--collect-contributions"_s}
            << prefix + u"Unsupported schema version 3.\n"_s;
    }

    void badBrandExitsWithStatus78()
    {
        QFETCH(QByteArray, brand);
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);

        write(u"share/pelmora/Brand/Brand.json"_s, brand);
        // Taken after the brand file is written, so that file does not count as a change made by
        // the run.
        const QStringList before = listing(m_bundle->path());

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable(), arguments);
        QVERIFY(process.waitForFinished(20000));
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 78);

        const QString errors = QString::fromUtf8(process.readAllStandardError());
        // Together these three checks allow exactly one line: it starts with the reason, ends with
        // a newline and contains no other. For a reason that already ends in a newline, the output
        // must equal it.
        QVERIFY2(errors.startsWith(reason), qPrintable(errors));
        QVERIFY(errors.endsWith(u"\n"_s));
        QCOMPARE(errors.count(QLatin1Char('\n')), 1);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        // Sizes and times are part of the listing, so rewriting a bundle file would show up as
        // well as adding one.
        QCOMPARE(listing(m_bundle->path()), before);
    }

    void validBrandOpensTheWindow()
    {
        write(u"share/pelmora/Brand/Brand.json"_s, brandText());
        QProcessEnvironment env = environment();
        // environment() removes the platform and both display variables. The offscreen plugin lets
        // the window open on a machine without a display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

        QProcess process;
        process.setProcessEnvironment(env);
        process.start(executable(), {u"--demo"_s});
        QVERIFY(process.waitForStarted(10000));
        // Still running a second later: the brand passed and the event loop is up.
        QVERIFY2(!process.waitForFinished(1000), process.readAllStandardError().constData());
        // The window's event loop would not end by itself. The process is waited for after the
        // kill so that its error output is complete when it is read below.
        process.kill();
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(!process.readAllStandardError().contains("invalid brand configuration"));
    }

    void collectionRunEndsWithoutDisplay_data()
    {
        QTest::addColumn<QByteArray>("brand");
        QTest::addColumn<QStringList>("arguments");

        // Both switches are turned on; otherLaunchesOpenTheWindow covers brands where a switch is
        // left as it was and the same argument opens a window instead.
        const QByteArray collecting =
            brandText({{u"features/contributions"_s, true}, {u"features/automation"_s, true}});
        // The built-in brand has every feature on.
        QTest::newRow("built-in brand") << QByteArray() << QStringList{u"--collect-contributions"_s};
        QTest::newRow("brand file with automation")
            << collecting << QStringList{u"--collect-contributions"_s};
        QTest::newRow("argument among others")
            << collecting << QStringList{u"--verbose"_s, u"--collect-contributions"_s, u"extra"_s};
    }

    void collectionRunEndsWithoutDisplay()
    {
        QFETCH(QByteArray, brand);
        QFETCH(QStringList, arguments);

        // An empty value stands for no brand file at all, not for an empty one, which makes the
        // run use the built-in brand.
        if (!brand.isEmpty())
            write(u"share/pelmora/Brand/Brand.json"_s, brand);
        // No display and no platform plugin named: the run must not build a GUI application.
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable(), arguments);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void collectionRunStoresItsSnapshot()
    {
        // This Mac collects Codex usage only; without a Notion helper signed in nothing is posted,
        // but the run keeps what it collected and still ends with status 0.
        const QString evidence = m_home->filePath(u"data/"_s + acmeIdentifier + u"/contributions"_s);
        // The folder is made in advance because writeFile creates a file but not its parents.
        QVERIFY(QDir().mkpath(evidence));
        writeFile(evidence + u"/settings.json"_s, QJsonDocument(collectingSettings()).toJson());
        // An empty sessions folder inside the temporary home: the usage source exists but has
        // nothing to report, and the user's real sessions are not read.
        QVERIFY(QDir().mkpath(m_home->filePath(u".codex/sessions"_s)));

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable(), {u"--collect-contributions"_s});
        // Allows a minute, where the other collection runs get 20 seconds, since this one really
        // collects.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QFile stored(evidence + u"/snapshot.json"_s);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QJsonObject snapshot = QJsonDocument::fromJson(stored.readAll()).object();
        QCOMPARE(snapshot.value(u"sharedStatus"_s).toString(),
                 u"Shared source unavailable. Evidence is saved on this computer; nothing was posted."_s);
        // Coverage has five entries although the settings switch on only "compute", so sources
        // that are off are still accounted for.
        QCOMPARE(snapshot.value(u"coverage"_s).toArray().size(), 5);
        // The lock file remains after the run has ended; its presence alone does not mean that a
        // collector is running.
        QVERIFY(QFileInfo::exists(evidence + u"/collector.lock"_s));
    }

    // Settings that are there but cannot be used keep collection off, and the run says why on
    // standard error, since nothing else would; the status stays 0.
    void unusableSettingsAreNamedOnStandardError_data()
    {
        // The first column is a label, not file content, because pipes and links cannot be given
        // as bytes. The test turns the label into a file, and a label without a branch there would
        // leave the settings valid.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("problem");

        // Compact JSON has sorted keys, so the text starts with "compute", "contributor" and
        // "deviceID". That is 1 + 15 + 21 + 10 = 47 bytes up to the closing quote of "deviceID";
        // the space put in place of the colon is the 48th and the next quote the 49th. Changing
        // the contributor's name or adding an earlier key moves this offset.
        QTest::newRow("broken JSON") << u"broken"_s
                                     << u"is not valid JSON: missing name separator at offset 49."_s;
        QTest::newRow("truncated") << u"truncated"_s << u"ends before its JSON is complete."_s;
        QTest::newRow("switch of the wrong type")
            << u"wrong type"_s
            << uR"(does not hold evidence settings. The value of "compute" is not a boolean.)"_s;
        QTest::newRow("over 64 KB") << u"over"_s << u"is larger than 64 KB."_s;
        QTest::newRow("named pipe") << u"pipe"_s << u"is not a regular file."_s;
        QTest::newRow("link to /dev/zero")
            << u"zero"_s << u"is a symbolic link or lies in a linked folder."_s;
        QTest::newRow("linked data folder")
            << u"linked data folder"_s << u"is a symbolic link or lies in a linked folder."_s;
    }

    void unusableSettingsAreNamedOnStandardError()
    {
        QFETCH(QString, settings);
        QFETCH(QString, problem);

        const QString data = m_home->filePath(u"data/"_s + acmeIdentifier);
        const QString path = data + u"/contributions/settings.json"_s;
        const QByteArray valid = QJsonDocument(collectingSettings()).toJson(QJsonDocument::Compact);
        // The data folder leads elsewhere, where valid settings lie.
        const QString elsewhere = m_home->filePath(u"elsewhere"_s);
        // The settings behind the link are valid, so only the link itself can be the cause of the
        // refusal. Just the parent of the data folder is created, because the link has to take the
        // folder's own name.
        if (settings == u"linked data folder"_s) {
            QVERIFY(QDir().mkpath(elsewhere + u"/contributions"_s) &&
                    QDir().mkpath(m_home->filePath(u"data"_s)));
            writeFile(elsewhere + u"/contributions/settings.json"_s, valid);
            QVERIFY(QFile::link(elsewhere, data));
        } else if (settings == u"pipe"_s) {
            QVERIFY(QDir().mkpath(data + u"/contributions"_s));
            // Opening a pipe for reading blocks until something opens it for writing, and nothing
            // does here. A run that opened it that way would hit the time limit below.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (settings == u"zero"_s) {
            QVERIFY(QDir().mkpath(data + u"/contributions"_s));
            // This device never reaches an end, so reading the file to its end would not finish
            // either.
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else {
            QByteArray bytes = valid;
            // The replacements search for text without spaces after the colons, which holds only
            // because the settings were written in compact form. With other spacing they would
            // change nothing and the row would test valid settings.
            if (settings == u"broken"_s)
                bytes.replace("\"deviceID\":", "\"deviceID\" ");
            else if (settings == u"truncated"_s)
                bytes.truncate(bytes.size() / 2);
            else if (settings == u"wrong type"_s)
                bytes.replace("\"compute\":true", "\"compute\":1");
            else if (settings == u"over"_s)
                bytes.append(QByteArray(64 * 1024, ' '));
            QVERIFY(QDir().mkpath(data + u"/contributions"_s));
            writeFile(path, bytes);
        }
        // Only the linked row creates this folder. For the other rows both listings are empty and
        // the comparison holds trivially.
        const QStringList elsewhereBefore = listing(elsewhere);

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable(), {u"--collect-contributions"_s});
        QVERIFY2(process.waitForFinished(20000), "the run did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Nothing was collected, locked or written, here or where a link leads.
        QVERIFY(!QFileInfo::exists(data + u"/contributions/snapshot.json"_s));
        QCOMPARE(listing(elsewhere), elsewhereBefore);
        // The whole error output is compared, so no second line may appear. The path is the one
        // under the data folder, even when a link leads elsewhere.
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 u"Background collection skipped: the evidence settings file “"_s + path + u"” "_s + problem +
                     u"\n"_s);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void aNamedPipeForTheBindingDoesNotHoldTheStart()
    {
        const QString data = m_home->filePath(u"data/"_s + acmeIdentifier);
        QVERIFY(QDir().mkpath(data));
        // As with the settings pipe, no writer ever comes, so a blocking open would keep the start
        // waiting until the time limit.
        QCOMPARE(::mkfifo(QFile::encodeName(data + u"/WorkspaceBinding.json"_s).constData(), 0600), 0);

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable(), {u"--collect-contributions"_s});
        QVERIFY2(process.waitForFinished(20000), "the start did not get past the binding");
        QCOMPARE(process.exitCode(), 0);
        // There is no settings file in this test, and that is silent: only settings that exist but
        // cannot be used are reported.
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    // A write cut short by its process's end left its temporary file; the next start removes it
    // and touches nothing else.
    void startRemovesLeftoversOfItsOwnWrites()
    {
        const QString account = m_home->filePath(u"data/"_s + acmeIdentifier + u"/cache/account"_s);
        QVERIFY(QDir().mkpath(account));
        // The name is a dot, the target's name "tasks.json", another dot and six characters. The
        // two files written next to it, the finished tasks.json and an unrelated note, do not have
        // that form and must stay.
        const QString leftover = account + u"/.tasks.json.Ab3dE9"_s;
        writeFile(leftover, "{\"collection\":\"tasks\",\"rec");
        QVERIFY(QFile::setPermissions(leftover, QFile::ReadOwner | QFile::WriteOwner));
        writeFile(account + u"/tasks.json"_s, "{}");
        writeFile(account + u"/notes.txt"_s, "mine");
        // files() is used instead of listing() because removing the leftover changes the
        // modification time of its folder, which would make the comparison fail.
        QStringList expected = files(m_home->filePath(u"data"_s));
        expected.removeIf([](const QString &entry) { return entry.contains(u".tasks.json.Ab3dE9"_s); });

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable(), {u"--collect-contributions"_s});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        // Entries carry size and time, so this also shows that the two other files were not
        // rewritten and that the run added no file under the data folder.
        QCOMPARE(files(m_home->filePath(u"data"_s)), expected);
    }

    void otherLaunchesOpenTheWindow_data()
    {
        QTest::addColumn<QByteArray>("brand");
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QStringList>("arguments");

        const QJsonObject plainInfo{{u"CFBundleIdentifier"_s, acmeIdentifier}};
        // PELMDemoOnly is set in the bundle's information, not in the brand, so this test needs a
        // column for Info.json.
        const QJsonObject previewInfo{{u"CFBundleIdentifier"_s, acmeIdentifier}, {u"PELMDemoOnly"_s, true}};
        const QByteArray collecting =
            brandText({{u"features/contributions"_s, true}, {u"features/automation"_s, true}});
        const QStringList collect{u"--collect-contributions"_s};

        QTest::newRow("automation off")
            << brandText({{u"features/contributions"_s, true}}) << plainInfo << collect;
        QTest::newRow("contributions and automation off") << brandText() << plainInfo << collect;
        // The brand would allow the collection run here; the preview argument beside it takes
        // precedence.
        QTest::newRow("preview argument")
            << collecting << plainInfo << QStringList{u"--collect-contributions"_s, u"--demo"_s};
        QTest::newRow("preview build") << QByteArray() << previewInfo << collect;
        // Arguments are compared whole: a prefix, an attached value or a trailing space each makes
        // a different argument, and the launch opens the window as usual.
        QTest::newRow("prefixed argument")
            << collecting << plainInfo << QStringList{u"x--collect-contributions"_s};
        QTest::newRow("argument with a value")
            << collecting << plainInfo << QStringList{u"--collect-contributions=1"_s};
        QTest::newRow("argument with a space")
            << collecting << plainInfo << QStringList{u"--collect-contributions "_s};
        QTest::newRow("no argument") << collecting << plainInfo << QStringList();
    }

    void otherLaunchesOpenTheWindow()
    {
        QFETCH(QByteArray, brand);
        QFETCH(QJsonObject, info);
        QFETCH(QStringList, arguments);

        if (!brand.isEmpty())
            write(u"share/pelmora/Brand/Brand.json"_s, brand);
        // Replaces the Info.json written by init(), since opening for writing only empties the
        // file first.
        write(u"share/pelmora/Info.json"_s, QJsonDocument(info).toJson());
        QProcessEnvironment env = environment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

        QProcess process;
        process.setProcessEnvironment(env);
        process.start(executable(), arguments);
        QVERIFY(process.waitForStarted(10000));
        // The collection run would have ended at once; the window's event loop is still up.
        QVERIFY2(!process.waitForFinished(1000), process.readAllStandardError().constData());
        process.kill();
        QVERIFY(process.waitForFinished(10000));
    }

private:
    QString executable() const { return m_bundle->filePath(u"bin/pelmora"_s); }

    // Takes a path relative to the bundle whose folder must already exist; init() makes the ones
    // used here. The file is closed when the helper returns, so the bytes are on disk before a
    // process starts. A failed check marks the test as failed but leaves only this helper.
    void write(const QString &relativePath, const QByteArray &bytes) const
    {
        QFile file(m_bundle->filePath(relativePath));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Takes a complete path, for files in the home folder, and otherwise follows the same rules as
    // write().
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // This Mac collects Codex usage only.
    static QJsonObject collectingSettings()
    {
        // Of the four sources only "compute" is on. The settings rows edit this text by key and
        // count offsets in it, so changes here have to be carried over to them.
        return {{u"deviceID"_s, u"device-1"_s}, {u"enabled"_s, true},
                {u"contributor"_s, u"Tavo"_s},  {u"githubLogin"_s, u"tavo-dev"_s},
                {u"github"_s, false},           {u"email"_s, false},
                {u"timing"_s, false},           {u"compute"_s, true}};
    }

    // A change is keyed by its path in the brand, with a slash between levels, such as
    // "features/automation". Without changes the result is the valid brand as it stands.
    static QByteArray brandText(const QJsonObject &changes = {})
    {
        return QJsonDocument(patched(validBrand(), changes)).toJson();
    }

    // No display at all, and a home of its own so the run touches no real user files.
    QProcessEnvironment environment() const
    {
        // Starts from the real environment so that things like library paths keep working, then
        // takes out the display variables and redirects the folders. XDG_DATA_HOME must stay
        // "data" in the home folder, because the tests build their paths from that name.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            env.remove(name);
        env.insert(u"HOME"_s, m_home->path());
        env.insert(u"XDG_DATA_HOME"_s, m_home->filePath(u"data"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, m_home->filePath(u"cache"_s));
        return env;
    }

    // Optional so that init() can replace the folders and cleanup() can delete them between rows
    // of the same test object.
    std::optional<QTemporaryDir> m_bundle;
    std::optional<QTemporaryDir> m_home;
};

PELM_TEST_CLASS(StartupProcessTests)
#include "StartupProcessTests.moc"
