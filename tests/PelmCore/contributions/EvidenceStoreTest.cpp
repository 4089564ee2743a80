/*
 * Checks EvidenceStore against real files in a temporary home: what it writes, what it reads back,
 * and what it falls back to when a file is absent, malformed, odd or reached through a link. Most
 * cases go through a store rooted three folders below that home, so the first write has to create
 * the path, and then inspect the bytes, permissions and folder entries on disk. Plain reads hide a
 * failure behind defaults, while readChecked gives its kind and message, and the two are compared
 * with each other. Writes answer with an empty optional on success, which is why many checks
 * compare against nullopt. The home is emptied before each case, so no case depends on what
 * another left behind.
 */
#include "PelmCore/contributions/EvidenceStore.h"

#include "PelmCore/foundation/StoredDate.h"
#include "support/OddFiles.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using OddKind = PelmTest::OddFiles::Kind;
using SettingsError = EvidenceStore::SettingsError;

// QTest keeps column values as QVariants, so these optional types must be known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(std::optional<OddKind>)
Q_DECLARE_METATYPE(std::optional<SettingsError::Kind>)

namespace {

// The permission checks compare for equality with these sets, so an extra group or other bit fails
// a test just as a missing owner bit does.
constexpr auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Permissions as the file system holds them (QFileInfo adds the "User" flags of the current user).
QFileDevice::Permissions permissions(const QString &path)
{
    // Masking keeps the nine owner, group and other bits and drops the "User" ones, which would
    // otherwise make every equality check depend on who runs the test.
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// A path that cannot be opened gives the same empty array as an empty file. Folders therefore pass
// through everythingUnder with empty contents instead of stopping it.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file, folder and link under `folder`, with what each file holds.
QStringList everythingUnder(const QString &folder)
{
    QStringList entries;
    // Hidden and System bring in dot files, dangling links and special files, so leftovers of a
    // write show up. Without FollowSymlinks the iterator lists a linked folder but does not
    // descend into it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Base64 keeps arbitrary bytes intact within one string, so two listings are equal only if
        // the names and the contents both match.
        entries << QDir(folder).relativeFilePath(path) + u' ' + QString::fromUtf8(contents(path).toBase64());
    }
    // Directory order is not defined, so two listings of an unchanged folder could differ without
    // the sort.
    entries.sort();
    return entries;
}

// Creates the parent folders and replaces the file's contents. A QVERIFY that fails in here
// records the failure but returns from this helper alone, so the calling test still runs on.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each call makes a new device id, so two results are not interchangeable: a test that compares
// what it saved must keep the object it saved. Timing is switched off because it is on by default,
// so a round trip that lost the switch would be noticed.
EvidenceSettings merisSettings()
{
    EvidenceSettings settings;
    settings.enabled = true;
    settings.contributor = u"Meris"_s;
    settings.githubLogin = u"meris-dev"_s;
    settings.timing = false;
    return settings;
}

EvidenceSnapshot sampleSnapshot()
{
    // The fraction .125 is exact both in binary and in whole milliseconds, so the time can survive
    // a round trip without rounding and be compared for equality.
    const QDateTime checked = StoredDate::fromSeconds(788918400.125);
    // The rows cover both shapes of evidence: the GitHub row has a source link and no token count,
    // the compute row has nullopt for the optional fields before its 4096 tokens. Each coverage
    // list entry likewise has its own kind and status.
    return EvidenceSnapshot(
        {ContributionEvidence(u"https://github.com/acme/app/issues/3"_s, EvidenceKind::github, u"Meris"_s,
                              checked, u"Crash on start"_s, u"Opened issue"_s,
                              u"https://github.com/acme/app/issues/3"_s),
         ContributionEvidence(u"codex:app:2026-01-01"_s, EvidenceKind::compute, u"Meris"_s, checked,
                              u"Codex tokens"_s, u"app"_s, std::nullopt, std::nullopt, std::nullopt, 4096)},
        {EvidenceCoverage(EvidenceKind::github, checked, u"Checked"_s, u"Read 1 item."_s),
         EvidenceCoverage(EvidenceKind::invoice, checked, u"Not connected"_s, u"No invoicing source."_s)},
        checked, u"Shared 2 rows."_s);
}

} // namespace

// Which odd thing a case puts in place of the settings file, if any.
const std::optional<OddKind> NoOdd;

// QTest runs each private slot as a test, once for every row that the slot of the same name ending
// in _data adds.
class EvidenceStoreTest final : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole object and is removed with it; init clears it between cases.
    QTemporaryDir m_home;
    // None of these three levels exists after init. A test that needs the folder beforehand makes
    // it, and the others show what the store creates by itself.
    QString folder() const { return m_home.filePath(u"support/app.example/contributions"_s); }

private Q_SLOTS:
    void init()
    {
        // QTest calls init before every data row as well as every plain test. removeRecursively
        // deletes the home folder too, hence the mkpath after it.
        QVERIFY(m_home.isValid() && QDir(m_home.path()).removeRecursively() && QDir().mkpath(m_home.path()));
    }

    void settingsValidity_data()
    {
        QTest::addColumn<QString>("contributor");
        QTest::addColumn<QString>("githubLogin");
        QTest::addColumn<bool>("expected");

        QTest::newRow("Meris without login") << u"Meris"_s << QString() << true;
        QTest::newRow("Tavo with one-letter login") << u"Tavo"_s << u"a"_s << true;
        // One letter and 38 hyphens make 39 characters, the longest login accepted. It also shows
        // that hyphens may repeat and may end a login; the leading one below is refused.
        QTest::newRow("login of 39") << u"Tavo"_s << u"a"_s + QString(38, u'-') << true;
        QTest::newRow("login of 40") << u"Tavo"_s << QString(40, u'a') << false;
        QTest::newRow("leading hyphen") << u"Tavo"_s << u"-tavo"_s << false;
        QTest::newRow("underscore") << u"Tavo"_s << u"ta_vo"_s << false;
        QTest::newRow("space") << u"Tavo"_s << u"ta vo"_s << false;
        // In a regular expression "$" also matches just before a final line feed, so a pattern
        // ended that way would let this login through.
        QTest::newRow("trailing line feed") << u"Tavo"_s << u"tavo\n"_s << false;
        // An empty login is fine beside a known contributor, so this row and the last one fail for
        // the contributor alone. The name must match exactly, case included.
        QTest::newRow("Unattributed") << u"Unattributed"_s << QString() << false;
        QTest::newRow("no contributor") << QString() << u"tavo"_s << false;
        QTest::newRow("contributor in other case") << u"tavo"_s << QString() << false;
    }

    void settingsValidity()
    {
        QFETCH(QString, contributor);
        QFETCH(QString, githubLogin);
        QFETCH(bool, expected);

        EvidenceSettings settings;
        settings.contributor = contributor;
        settings.githubLogin = githubLogin;
        QCOMPARE(settings.valid(), expected);
    }

    void defaultsAndSwitches()
    {
        const EvidenceSettings settings;
        // The id is a UUID in upper case without braces, unlike the default text of QUuid, which
        // is lower case with braces.
        QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(settings.deviceID)
                    .hasMatch());
        QVERIFY(!settings.enabled);
        QVERIFY(settings.contributor.isEmpty() && settings.githubLogin.isEmpty());
        // The id is drawn at construction, so even two untouched defaults differ by it.
        QVERIFY(EvidenceSettings().deviceID != settings.deviceID);

        for (EvidenceKind kind :
             {EvidenceKind::github, EvidenceKind::email, EvidenceKind::timing, EvidenceKind::compute})
            QVERIFY(settings.collects(kind));
        // Invoices have no switch of their own among the settings, so the answer is false even
        // with all four switches on.
        QVERIFY(!settings.collects(EvidenceKind::invoice));

        EvidenceSettings someOff;
        someOff.email = false;
        someOff.compute = false;
        QVERIFY(someOff.collects(EvidenceKind::github) && someOff.collects(EvidenceKind::timing));
        QVERIFY(!someOff.collects(EvidenceKind::email) && !someOff.collects(EvidenceKind::compute));
    }

    void rootIsUnderTheApplicationFolder()
    {
        // Only the end of the path is compared, since what comes before depends on the machine and
        // user.
        QVERIFY(EvidenceSettings::root().endsWith(u"/contributions"));
        QCOMPARE(EvidenceStore().root(), EvidenceSettings::root());
    }

    void absentSettingsReadAsFreshDefaults()
    {
        const EvidenceStore store(folder());
        const EvidenceSettings first = store.read();
        const EvidenceSettings second = store.read();
        // Nothing is remembered between reads: until settings are saved, each read makes new
        // defaults with another device id.
        QVERIFY(first.deviceID != second.deviceID);
        QVERIFY(!first.enabled && first.contributor.isEmpty());
        // Reading must not create the folder as a side effect; that is left to the first write.
        QVERIFY(!QFileInfo::exists(folder()));
    }

    void savedSettingsReadBackWithTheirPermissions()
    {
        const EvidenceStore store(folder());
        const EvidenceSettings settings = merisSettings();
        QCOMPARE(store.save(settings), std::nullopt);

        QCOMPARE(store.read(), settings);
        // Once a file exists the id comes from it, so repeated reads agree, unlike reads with no
        // file.
        QCOMPARE(store.read().deviceID, settings.deviceID);
        const QString file = QDir(folder()).filePath(u"settings.json"_s);
        QCOMPARE(permissions(file), ownerOnlyFile);
        // Every folder the write made is owner-only.
        QCOMPARE(permissions(folder()), ownerOnlyFolder);
        QCOMPARE(permissions(m_home.filePath(u"support"_s)), ownerOnlyFolder);

        const QJsonObject json = QJsonDocument::fromJson(contents(file)).object();
        // QJsonObject returns its keys sorted, so this pins the set of keys and says nothing about
        // their order in the file. The extra parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        QCOMPARE(json.keys(), (QStringList{u"compute"_s, u"contributor"_s, u"deviceID"_s, u"email"_s,
                                           u"enabled"_s, u"github"_s, u"githubLogin"_s, u"timing"_s}));
        // The file is compact JSON on a single line, without a final line feed.
        QVERIFY(!contents(file).contains('\n'));
    }

    void existingFolderKeepsItsPermissions()
    {
        QVERIFY(QDir().mkpath(folder()));
        // This is 0755: all rights for the owner, read and enter for the rest. It is set
        // explicitly because the mode mkpath gives depends on the umask.
        const auto wide = ownerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(folder(), wide));

        QCOMPARE(EvidenceStore(folder()).save(merisSettings()), std::nullopt);
        QCOMPARE(permissions(folder()), wide);
        QCOMPARE(permissions(QDir(folder()).filePath(u"settings.json"_s)), ownerOnlyFile);
    }

    void settingsFileThatDoesNotReadGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // The first three rows are well-formed JSON with the id "D" and one fault each. Seeing "D"
        // afterwards would mean that the good keys had been taken from a bad file.
        QTest::newRow("missing compute")
            << QByteArray(R"({"deviceID":"D","enabled":true,"contributor":"Meris","githubLogin":"",)"
                          R"("github":true,"email":true,"timing":true})");
        QTest::newRow("null switch") << QByteArray(
            R"({"deviceID":"D","enabled":true,"contributor":"Meris","githubLogin":"",)"
            R"("github":true,"email":true,"timing":true,"compute":null})");
        QTest::newRow("switch as text")
            << QByteArray(R"({"deviceID":"D","enabled":"yes","contributor":"Meris","githubLogin":"",)"
                          R"("github":true,"email":true,"timing":true,"compute":true})");
        QTest::newRow("not JSON") << QByteArray("{\"deviceID\":");
        // Valid JSON, but settings must be an object at the top level.
        QTest::newRow("an array") << QByteArray("[]");
    }

    void settingsFileThatDoesNotReadGivesDefaults()
    {
        QFETCH(QByteArray, bytes);

        put(QDir(folder()).filePath(u"settings.json"_s), bytes);
        const EvidenceSettings settings = EvidenceStore(folder()).read();
        // The file is used whole or not at all: a missing or mistyped key brings back every
        // default, including a fresh id.
        QVERIFY(settings.deviceID != u"D");
        QVERIFY(!settings.enabled);
        QVERIFY(settings.contributor.isEmpty());
        QVERIFY(settings.compute);
    }

    void settingsReadInAnyKeyOrderWithUnknownKeys()
    {
        // Compute is false here and true by default, so the value can only have come from the
        // file. The unknown key "future" is passed over and does not make the file unreadable.
        put(QDir(folder()).filePath(u"settings.json"_s),
            R"( { "compute" : false, "timing":true,"email":true,"github":true,"githubLogin":"tavo",
                 "contributor":"Tavo","enabled":true,"deviceID":"D", "future": [1, 2] } )");
        const EvidenceSettings settings = EvidenceStore(folder()).read();
        QCOMPARE(settings.deviceID, u"D"_s);
        QCOMPARE(settings.contributor, u"Tavo"_s);
        QVERIFY(settings.enabled && !settings.compute && settings.valid());
    }

    void snapshotRoundTrip()
    {
        const EvidenceStore store(folder());
        const EvidenceSnapshot snapshot = sampleSnapshot();
        QCOMPARE(store.write(snapshot.toJson(), u"snapshot.json"_s), std::nullopt);

        QCOMPARE(store.snapshot(), snapshot);
        const QString file = QDir(folder()).filePath(u"snapshot.json"_s);
        QCOMPARE(permissions(file), ownerOnlyFile);
        // The check is on the raw bytes because a JSON parser reads an escaped and a plain slash
        // as the same text. In the raw literal each backslash is one that stands in the file.
        QVERIFY(contents(file).contains(R"("sourceURL":"https:\/\/github.com\/acme\/app\/issues\/3")"));
        QVERIFY(contents(file).contains(R"("tokens":4096)"));
    }

    void snapshotThatDoesNotReadIsAnEmptyNotSyncedOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // The replacement needs the compact form, which has no space after the colon. The GitHub
        // row stays intact, so this case shows that one unreadable row discards the entire
        // snapshot and is not merely skipped.
        QByteArray unknownKind = QJsonDocument(sampleSnapshot().toJson()).toJson(QJsonDocument::Compact);
        unknownKind.replace(R"("kind":"Compute")", R"("kind":"Slack")");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("one row of unknown kind") << unknownKind;
        QTest::newRow("missing sharedStatus") << QByteArray(R"({"evidence":[],"coverage":[],"checkedAt":1})");
        QTest::newRow("coverage without status")
            << QByteArray(R"({"evidence":[],"coverage":[{"kind":"Timing","checkedAt":1,"detail":"d"}],)"
                          R"("checkedAt":1,"sharedStatus":"s"})");
    }

    void snapshotThatDoesNotReadIsAnEmptyNotSyncedOne()
    {
        QFETCH(QByteArray, bytes);

        // Empty bytes stand for no file at all, so this test does not cover a file of zero length.
        if (!bytes.isEmpty())
            put(QDir(folder()).filePath(u"snapshot.json"_s), bytes);
        // The fallback snapshot is dated at the moment of reading. Taking the time before and
        // after brackets it without a fixed tolerance.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const EvidenceSnapshot snapshot = EvidenceStore(folder()).snapshot();
        QVERIFY(snapshot.evidence.isEmpty() && snapshot.coverage.isEmpty());
        QCOMPARE(snapshot.sharedStatus, u"Not synced"_s);
        QVERIFY(snapshot.checkedAt >= before && snapshot.checkedAt <= QDateTime::currentDateTimeUtc());
    }

    void snapshotKeepsRowsThatAreNotValid()
    {
        // The snapshot holds what the collector stored; validity is for the readers of evidence.
        EvidenceSnapshot snapshot = sampleSnapshot();
        snapshot.evidence[0].contributor = u"someone"_s;
        const EvidenceStore store(folder());
        QCOMPARE(store.write(snapshot.toJson(), u"snapshot.json"_s), std::nullopt);
        QCOMPARE(store.snapshot(), snapshot);
    }

    void writeReplacesTheWholeFile()
    {
        const EvidenceStore store(folder());
        QCOMPARE(store.save(merisSettings()), std::nullopt);
        EvidenceSettings other = merisSettings();
        other.contributor = u"Tavo"_s;
        // With "Tavo" for "Meris" and no login the second text is ten bytes shorter, one for the
        // name and nine for "meris-dev". Writing over the old file without truncating would leave
        // a tail that breaks the JSON.
        other.githubLogin.clear();
        QCOMPARE(store.save(other), std::nullopt);
        QCOMPARE(store.read(), other);
        // Hidden files are listed too, so a temporary file left behind by either write would fail
        // this.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"settings.json"_s});
    }

    void failedFolderCreationIsReportedAndWritesNothing()
    {
        // A file where a parent folder should be.
        put(m_home.filePath(u"support"_s), "not a folder");
        // A regular file named "support" makes it impossible to create the folders below it,
        // whoever runs the test.
        const std::optional<EvidenceStore::WriteError> error = EvidenceStore(folder()).save(merisSettings());
        QVERIFY(error);
        QVERIFY(!error->description.isEmpty());
        QCOMPARE(contents(m_home.filePath(u"support"_s)), QByteArray("not a folder"));
    }

    void failedWriteLeavesThePreviousFile()
    {
        // The superuser passes permission checks, so the write below would succeed and the test
        // would fail for no fault of the store.
        if (::geteuid() == 0)
            QSKIP("Folder permissions do not stop the superuser.");
        const EvidenceStore store(folder());
        const EvidenceSettings saved = merisSettings();
        QCOMPARE(store.save(saved), std::nullopt);
        // Without write permission on the folder no entry can be created, renamed or removed in
        // it, although settings.json itself stays writable by its owner.
        QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        EvidenceSettings other = saved;
        other.contributor = u"Tavo"_s;
        const std::optional<EvidenceStore::WriteError> error = store.save(other);
        // Restored before the result is checked: QVERIFY returns on failure, and a folder left
        // read-only could not be emptied by the next init.
        QVERIFY(QFile::setPermissions(folder(), ownerOnlyFolder));
        QVERIFY(error);
        QVERIFY(!error->description.isEmpty());
        QCOMPARE(store.read(), saved);
    }

    // Why a settings file that is there cannot be used, for the headless run to say; a Mac that
    // never saved its settings has no file and nothing to say.
    void settingsErrorsSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<OddKind>>("odd");
        QTest::addColumn<std::optional<SettingsError::Kind>>("error");
        QTest::addColumn<QString>("problem");

        // Compact text again, so that the replacement below finds its exact match. These settings
        // are enabled, which lets the last check of the test tell them from defaults.
        const QByteArray valid = QJsonDocument(merisSettings().toJson()).toJson(QJsonDocument::Compact);
        QByteArray wrongType = valid;
        wrongType.replace(R"("enabled":true)", R"("enabled":"yes")");
        QTest::newRow("no file") << QByteArray() << NoOdd << std::optional<SettingsError::Kind>()
                                 << QString();
        QTest::newRow("valid") << valid << NoOdd << std::optional<SettingsError::Kind>() << QString();
        // The colon is missing. The brace, the quoted key and the space take 12 bytes, and the
        // quote found in place of the colon is the 13th, which gives the offset in the message.
        QTest::newRow("broken JSON") << QByteArray(R"({"deviceID" "D","enabled":true})") << NoOdd
                                     << std::optional(SettingsError::Kind::notJSON)
                                     << u"is not valid JSON: missing name separator at offset 13."_s;
        // Keys come out sorted, so the first 40 bytes end just inside the key "deviceID", after
        // the compute and contributor entries. A text that stops early has its own kind, apart
        // from broken JSON.
        QTest::newRow("truncated") << valid.left(40) << NoOdd << std::optional(SettingsError::Kind::truncated)
                                   << u"ends before its JSON is complete."_s;
        // A lone line feed counts as empty. It is used because a row with no bytes at all means
        // that no file is put in place.
        QTest::newRow("empty") << QByteArray("\n") << NoOdd << std::optional(SettingsError::Kind::empty)
                               << u"is empty."_s;
        QTest::newRow("switch as text")
            << wrongType << NoOdd << std::optional(SettingsError::Kind::notSettings)
            << uR"(does not hold evidence settings. The value of "enabled" is not a boolean.)"_s;
        QTest::newRow("an array") << QByteArray("[]") << NoOdd
                                  << std::optional(SettingsError::Kind::notSettings)
                                  << u"does not hold evidence settings. It does not hold a JSON object."_s;
        QTest::newRow("over 64 KB") << valid << std::optional(OddKind::overCap)
                                    << std::optional(SettingsError::Kind::tooLarge)
                                    << u"is larger than 64 KB."_s;
        QTest::newRow("named pipe") << QByteArray() << std::optional(OddKind::namedPipe)
                                    << std::optional(SettingsError::Kind::notRegular)
                                    << u"is not a regular file."_s;
        QTest::newRow("folder") << QByteArray() << std::optional(OddKind::folder)
                                << std::optional(SettingsError::Kind::notRegular)
                                << u"is not a regular file."_s;
        // The link's target does not exist, yet the answer is "linked" and not the silence of a
        // missing file, so the link itself has to be noticed.
        QTest::newRow("link") << QByteArray() << std::optional(OddKind::danglingLink)
                              << std::optional(SettingsError::Kind::linked)
                              << u"is a symbolic link or lies in a linked folder."_s;
    }

    void settingsErrorsSayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<OddKind>, odd);
        QFETCH(std::optional<SettingsError::Kind>, error);
        QFETCH(QString, problem);

        const QString path = QDir(folder()).filePath(u"settings.json"_s);
        // An odd kind takes precedence over the bytes, which are handed on to the helper together
        // with the size limit. With neither, the path stays absent.
        if (odd)
            QVERIFY(PelmTest::OddFiles::put(*odd, path, EvidenceStore::largestSettingsFile, bytes));
        else if (!bytes.isEmpty())
            put(path, bytes);

        using Checked = Result<EvidenceSettings, SettingsError>;
        // Opening a named pipe for reading can block until a writer appears, so the read gets ten
        // seconds and a missing result means it hung. The lambda holds its own copy of the path
        // and does not rely on this object.
        const std::optional<Checked> checked = PelmTest::OddFiles::finishedWithin<Checked>(
            std::chrono::seconds(10), [root = folder()] { return EvidenceStore(root).readChecked(); });
        // A read still stuck on the pipe is released before the check below fails and leaves the
        // test.
        if (!checked && odd == OddKind::namedPipe)
            PelmTest::OddFiles::releasePipe(path);
        QVERIFY2(checked.has_value(), "the read did not come back");
        const Checked &read = *checked;
        QCOMPARE(read.hasValue(), !error.has_value());
        if (!error) {
            // Fresh defaults get a new device id at every read.
            if (bytes.isEmpty())
                QVERIFY(!read->enabled && read->contributor.isEmpty());
            else
                QCOMPARE(*read, EvidenceStore(folder()).read());
            return;
        }
        QCOMPARE(read.error().kind, *error);
        // The message is a fixed opening, the full path in typographic quotes and the problem from
        // the data row, compared to the last character.
        QCOMPARE(read.error().message,
                 u"Background collection skipped: the evidence settings file “"_s + path + u"” "_s + problem);
        // The plain read reports nothing and gives disabled defaults for the same file, so a
        // broken settings file cannot switch collection on.
        QVERIFY(!EvidenceStore(folder()).read().enabled);
    }

    // Like the caches, the history and the binding, the evidence files are neither read nor
    // written through a link at the file, the evidence folder or the data folder: either would put
    // this Mac's settings and snapshot, and the collector's lock, wherever the link points.
    void linksAreRefused_data()
    {
        QTest::addColumn<QString>("linked");

        QTest::newRow("settings file") << u"support/app.example/contributions/settings.json"_s;
        QTest::newRow("evidence folder") << u"support/app.example/contributions"_s;
        QTest::newRow("data folder") << u"support/app.example"_s;
    }

    void linksAreRefused()
    {
        QFETCH(QString, linked);

        // What the link points to holds settings and a snapshot of its own.
        const bool file = linked.endsWith(u".json"_s);
        const QString target = m_home.filePath(file ? u"elsewhere.json"_s : u"elsewhere"_s);
        // Example: linking "support/app.example" makes the target "elsewhere" stand for the data
        // folder, so its evidence lies in "elsewhere/contributions". Linking the evidence folder
        // makes "elsewhere" the evidence folder itself.
        const QString targetEvidence =
            linked.endsWith(u"app.example"_s) ? target + u"/contributions"_s : target;
        const EvidenceStore elsewhere(targetEvidence);
        if (file)
            put(target, QJsonDocument(merisSettings().toJson()).toJson());
        else
            QVERIFY(!elsewhere.save(merisSettings()) &&
                    !elsewhere.write(sampleSnapshot().toJson(), u"snapshot.json"_s));
        QVERIFY(QDir().mkpath(QFileInfo(m_home.filePath(linked)).path()));
        QVERIFY(QFile::link(target, m_home.filePath(linked)));
        // Taken with the link already in place, so any later difference comes from the store. The
        // target lies under the home as well and is part of the listing.
        const QStringList before = everythingUnder(m_home.path());
        const QByteArray settingsBefore = contents(file ? target : targetEvidence + u"/settings.json"_s);

        const EvidenceStore store(folder());
        QCOMPARE(store.read().contributor, QString());
        QCOMPARE(store.readChecked().error().kind, SettingsError::Kind::linked);
        // When only the settings file is linked there is no snapshot anywhere, so this answer
        // would prove nothing.
        if (!file)
            QCOMPARE(store.snapshot().sharedStatus, u"Not synced"_s);

        EvidenceSettings other = merisSettings();
        other.contributor = u"Tavo"_s;
        const std::optional<EvidenceStore::WriteError> saved = store.save(other);
        QVERIFY(saved);
        // The text names the file and its folder but not the link or where it leads.
        QCOMPARE(
            saved->description,
            u"You don’t have permission to save the file “settings.json” in the folder “contributions”."_s);
        // With only settings.json linked the folder is a real one, so writing snapshot.json there
        // would not pass through a link.
        if (!file) {
            const std::optional<EvidenceStore::WriteError> written =
                store.write(sampleSnapshot().toJson(), u"snapshot.json"_s);
            QVERIFY(written);
            QCOMPARE(
                written->description,
                u"You don’t have permission to save the file “snapshot.json” in the folder “contributions”."_s);
        }
        // Covers the whole home, so a stray temporary file, lock or new folder on either side of
        // the link fails the test too.
        QCOMPARE(everythingUnder(m_home.path()), before);
        QCOMPARE(contents(file ? target : targetEvidence + u"/settings.json"_s), settingsBefore);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included below, after the full class
// definition.
PELM_TEST_CLASS(EvidenceStoreTest)
#include "EvidenceStoreTest.moc"
