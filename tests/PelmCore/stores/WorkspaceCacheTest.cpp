/*
 * Tests a cache that keeps one JSON file per collection inside a folder per account. Good
 * snapshots go in through save and come back through load marked as last known, and the tests look
 * at the files directly to check bytes, permissions and inodes between the two. Snapshots that do
 * not qualify and paths that lead through links are skipped while save still reports success, so
 * those tests have to prove from the disk that nothing was written. The final tests cover choosing
 * the account dated last and a root that cannot be created.
 */
#include "PelmCore/stores/WorkspaceCache.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonWriter.h"
#include "StoreFiles.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using namespace PelmCore;
using namespace PelmTest::StoreFiles;
using namespace Qt::StringLiterals;

namespace {

// Identifies the file behind a path, so a test can tell a file left alone from one replaced by
// equal bytes. Follows links, and gives 0 when the path cannot be examined.
ino_t inode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Dates `path` `seconds` from now (negative: in the past), as a save at that moment would.
bool dated(const QString &path, int seconds)
{
    const timespec moment{::time(nullptr) + seconds, 0};
    // Sets the access time and the modification time alike. The flag in the call below dates a
    // link itself and not what it points to.
    const timespec times[2] = {moment, moment};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Also the folder name of an identity without a workspace, which is why several tests build paths
// from it directly.
const QString personID = u"1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9"_s;
const QString workspaceID = u"2a2a2a2a-0000-4000-8000-00000000000a"_s;
const QString otherWorkspaceID = u"3b3b3b3b-0000-4000-8000-00000000000b"_s;
const QString botID = u"4c4c4c4c-0000-4000-8000-00000000000c"_s;

NotionIdentity person()
{
    return *NotionIdentity::fromID(personID, u"Meris"_s);
}

WorkRecord record(PelmCollection collection, const QString &id, const QString &title)
{
    WorkRecord record;
    record.id = id;
    record.collection = collection;
    record.title = title;
    record.status = u"In progress"_s;
    // The id is copied first, as remove() edits the string in place. The slashes of the address
    // also give the escaping check something to find.
    record.url = QUrl(u"https://www.notion.so/"_s + QString(id).remove(u'-'));
    return record;
}

// A complete, current read: the only kind the cache keeps.
CollectionSnapshot goodTasks()
{
    CollectionSnapshot snapshot;
    snapshot.collection = PelmCollection::tasks;
    // The ids stand in descending order, b before a, so comparing the loaded snapshot also shows
    // that the cache does not sort the records.
    snapshot.records = {
        record(PelmCollection::tasks, u"b0000000-0000-4000-8000-000000000002"_s, u"Write brief"_s),
        record(PelmCollection::tasks, u"a0000000-0000-4000-8000-000000000001"_s, u"Call client"_s)};
    snapshot.updatedAt = StoredDate::fromSeconds(788918400.5);
    snapshot.complete = true;
    return snapshot;
}

// Builds what load is expected to return: the same records and date with three fields changed. The
// argument is a copy, so the caller's snapshot stays good, and the text has to match the cache's
// own exactly.
CollectionSnapshot lastKnown(CollectionSnapshot snapshot)
{
    snapshot.error = u"Saved for this Notion account. Refresh to check the shared source."_s;
    snapshot.complete = false;
    snapshot.stale = true;
    return snapshot;
}

} // namespace

class WorkspaceCacheTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString root() const { return m_home.filePath(u"app.example/cache"_s); }
    WorkspaceCache cache() const { return WorkspaceCache(root()); }
    // Spells out the layout by hand, so a change in where the cache puts its files makes these
    // tests fail.
    QString tasksFile(const NotionIdentity &identity) const
    {
        return root() + u'/' + identity.cacheKey() + u"/tasks.json"_s;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_home.isValid() && QDir(m_home.path()).removeRecursively() && QDir().mkpath(m_home.path()));
    }

    void goodSnapshotComesBackLastKnown()
    {
        // Has no records. An empty collection that was read completely is still worth keeping and
        // comes back as an entry of its own.
        CollectionSnapshot projects;
        projects.collection = PelmCollection::projects;
        projects.updatedAt = StoredDate::fromSeconds(788918000);
        projects.complete = true;
        QVERIFY(cache().save(goodTasks(), person()));
        QVERIFY(cache().save(projects, person()));

        const QHash<PelmCollection, CollectionSnapshot> loaded = cache().load(person());
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.value(PelmCollection::tasks), lastKnown(goodTasks()));
        QCOMPARE(loaded.value(PelmCollection::projects), lastKnown(projects));

        // The file holds the snapshot as it was read, never its last-known form.
        const QJsonObject stored = QJsonDocument::fromJson(contents(tasksFile(person()))).object();
        QCOMPARE(stored.value(u"complete"_s), QJsonValue(true));
        QCOMPARE(stored.value(u"stale"_s), QJsonValue(false));
        // An unset error is left out of the file, not written as null.
        QVERIFY(!stored.contains(u"error"_s));
        QCOMPARE(stored.value(u"updatedAt"_s), QJsonValue(788918400.5));
        QVERIFY(contents(tasksFile(person())).contains("\"url\":\"https:\\/\\/www.notion.so\\/"));
    }

    void foldersAndFilesAreOwnerOnly()
    {
        QVERIFY(cache().save(goodTasks(), person()));
        QCOMPARE(permissions(m_home.filePath(u"app.example"_s)), ownerOnlyFolder);
        QCOMPARE(permissions(root()), ownerOnlyFolder);
        QCOMPARE(permissions(root() + u'/' + person().cacheKey()), ownerOnlyFolder);
        QCOMPARE(permissions(tasksFile(person())), ownerOnlyFile);
        QCOMPARE(entriesUnder(m_home.path()),
                 QStringList{u"app.example/cache/"_s + personID + u"/tasks.json"_s});

        QVERIFY(QFile::setPermissions(tasksFile(person()),
                                      ownerOnlyFile | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Saves the same snapshot again. Its bytes are unchanged, which alone would leave the file
        // untouched, yet the loosened permissions have to be tightened.
        QVERIFY(cache().save(goodTasks(), person()));
        QCOMPARE(permissions(tasksFile(person())), ownerOnlyFile);
    }

    void onlyGoodSnapshotsAreSaved_data()
    {
        QTest::addColumn<CollectionSnapshot>("snapshot");

        // The first five variants each spoil one condition of a good snapshot; the last row spoils
        // three at once, as a snapshot that came from load would.
        CollectionSnapshot incomplete = goodTasks();
        incomplete.complete = false;
        CollectionSnapshot failed = goodTasks();
        failed.error = u"Notion did not answer."_s;
        CollectionSnapshot undated = goodTasks();
        undated.updatedAt.reset();
        CollectionSnapshot stale = goodTasks();
        stale.stale = true;
        CollectionSnapshot foreign = goodTasks();
        foreign.records.append(
            record(PelmCollection::projects, u"c0000000-0000-4000-8000-000000000003"_s, u"Launch"_s));

        QTest::newRow("incomplete") << incomplete;
        QTest::newRow("with an error") << failed;
        QTest::newRow("without updatedAt") << undated;
        QTest::newRow("stale") << stale;
        QTest::newRow("holding a project") << foreign;
        QTest::newRow("last-known form") << lastKnown(goodTasks());
    }

    void onlyGoodSnapshotsAreSaved()
    {
        QFETCH(CollectionSnapshot, snapshot);
        // A skipped snapshot is no failure: save reports success, so the missing root below is the
        // proof that nothing was stored.
        QVERIFY(cache().save(snapshot, person()));
        QVERIFY(!QFileInfo::exists(root()));
        QVERIFY(cache().load(person()).isEmpty());
    }

    void badFilesAreSkippedAndKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        auto stored = [](CollectionSnapshot snapshot) { return QJsonDocument(snapshot.toJson()).toJson(); };
        CollectionSnapshot projects = goodTasks();
        projects.collection = PelmCollection::projects;
        // The records are tasks and would be out of place in a projects snapshot. Without them,
        // the one thing wrong is a projects snapshot lying in tasks.json.
        projects.records.clear();
        CollectionSnapshot incomplete = goodTasks();
        incomplete.complete = false;
        CollectionSnapshot foreign = goodTasks();
        foreign.records.first().collection = PelmCollection::projects;

        QTest::newRow("a projects snapshot") << stored(projects);
        QTest::newRow("incomplete") << stored(incomplete);
        QTest::newRow("already last-known") << stored(lastKnown(goodTasks()));
        QTest::newRow("holding a project") << stored(foreign);
        QTest::newRow("not JSON") << QByteArray("{\"collection\":");
        QTest::newRow("not a snapshot") << QByteArray(R"({"collection":"tasks","records":[]})");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << stored(goodTasks()).chopped(40);
        // The row works because the stored form has an ownerIDs key to rename, even though the
        // fixture sets no owners. Without that key, the bytes would stay valid and would load.
        QTest::newRow("an older form without owner ids")
            << QByteArray(stored(goodTasks())).replace("\"ownerIDs\"", "\"ownerNames\"");
    }

    void badFilesAreSkippedAndKept()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(put(tasksFile(person()), bytes));

        QVERIFY(cache().load(person()).isEmpty());
        // Read by the account's folder name, before the account is known, the same file is refused.
        QVERIFY(cache().load(person().cacheKey()).isEmpty());
        // A refused file is neither deleted nor rewritten by a load.
        QCOMPARE(contents(tasksFile(person())), bytes);
    }

    // A collection that did not change since it was cached keeps its file; the file is replaced
    // (a new inode) only when its bytes would differ.
    void unchangedCollectionIsNotRewritten()
    {
        QVERIFY(cache().save(goodTasks(), person()));
        const QByteArray first = contents(tasksFile(person()));
        const ino_t written = inode(tasksFile(person()));

        QVERIFY(cache().save(goodTasks(), person()));
        QCOMPARE(inode(tasksFile(person())), written);
        QCOMPARE(contents(tasksFile(person())), first);

        CollectionSnapshot later = goodTasks();
        // The records stay the same; a later date alone is enough to make the bytes differ and the
        // file be replaced.
        later.updatedAt = later.updatedAt->addSecs(60);
        QVERIFY(cache().save(later, person()));
        QVERIFY(inode(tasksFile(person())) != written);
        QCOMPARE(cache().load(person()).value(PelmCollection::tasks), lastKnown(later));
    }

    // A cache of many pieces is compared piece by piece: a change in any one of them, or at the
    // very end, writes the file again; none leaves a temporary file behind.
    void largeCollectionIsComparedInPieces_data()
    {
        // The index of the record to change, or -1 to change none. Index 3000 is about the middle
        // of the 6002 records made below.
        QTest::addColumn<qsizetype>("changed");
        QTest::addColumn<bool>("dated");

        QTest::newRow("nothing changed") << qsizetype(-1) << false;
        QTest::newRow("the first record") << qsizetype(0) << false;
        QTest::newRow("a record in a middle piece") << qsizetype(3'000) << false;
        QTest::newRow("only the date at the end") << qsizetype(-1) << true;
    }

    void largeCollectionIsComparedInPieces()
    {
        QFETCH(qsizetype, changed);
        QFETCH(bool, dated);
        CollectionSnapshot large = goodTasks();
        // Adds 6000 records to the two of the fixture. The number is padded to twelve digits, so
        // 42 ends the id with 000000000042.
        for (int n = 0; n < 6'000; ++n) {
            large.records.append(record(PelmCollection::tasks,
                                        u"c0000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0')),
                                        u"Task %1"_s.arg(n)));
        }
        QVERIFY(cache().save(large, person()));
        // Guards the premise of the test: the file has to exceed 4 * 256 * 1024 = 1,048,576 bytes,
        // or a comparison in pieces would hardly be exercised.
        QVERIFY(QFileInfo(tasksFile(person())).size() > 4 * 256 * 1024);
        QCOMPARE(contents(tasksFile(person())), JsonWriter::write(large.toJson()));
        const ino_t written = inode(tasksFile(person()));

        CollectionSnapshot next = large;
        if (changed >= 0)
            next.records[changed].title += u" (moved)"_s;
        // A single millisecond is enough to count as a change.
        if (dated)
            next.updatedAt = next.updatedAt->addMSecs(1);
        QVERIFY(cache().save(next, person()));
        // Compares two truths: the inode stays the same exactly when neither a record nor the date
        // changed. In the first row both sides are true, in the other three both are false.
        QCOMPARE(inode(tasksFile(person())) == written, changed < 0 && !dated);
        QCOMPARE(contents(tasksFile(person())), JsonWriter::write(next.toJson()));
        QCOMPARE(QDir(QFileInfo(tasksFile(person())).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"tasks.json"_s});
    }

    void accountsAreKeptApart()
    {
        const NotionIdentity plain = person();
        // The person and the bot are the same in both workspace identities, so what keeps their
        // folders apart is the workspace id.
        const NotionIdentity inWorkspace =
            *NotionIdentity::fromOwnerID(personID, u"Meris"_s, workspaceID, botID);
        const NotionIdentity inOtherWorkspace =
            *NotionIdentity::fromOwnerID(personID, u"Meris"_s, otherWorkspaceID, botID);
        QVERIFY(cache().save(goodTasks(), inWorkspace));

        QCOMPARE(cache().load(inWorkspace).keys(), QList<PelmCollection>{PelmCollection::tasks});
        QVERIFY(cache().load(plain).isEmpty());
        QVERIFY(cache().load(inOtherWorkspace).isEmpty());
        QVERIFY(QFileInfo::exists(tasksFile(inWorkspace)));
    }

    void linkedAccountFolderIsLeftAlone()
    {
        const QString target = m_home.filePath(u"elsewhere"_s);
        QVERIFY(WorkspaceCache(target).save(goodTasks(), person()));
        const QByteArray original = contents(target + u'/' + personID + u"/tasks.json"_s);
        QVERIFY(QDir().mkpath(root()));
        // The link stands at the account folder's own level, under a real cache root, and leads to
        // a folder with a valid file.
        QVERIFY(QFile::link(target + u'/' + personID, root() + u'/' + personID));

        QVERIFY(cache().load(person()).isEmpty());

        CollectionSnapshot changed = goodTasks();
        // The snapshot has to differ from the stored one. An equal one would leave the file alone
        // in any case and hide a write through the link.
        changed.records.removeLast();
        // Reports success although nothing is stored, unlike the binding store, which returns an
        // error for a linked folder.
        QVERIFY(cache().save(changed, person()));
        QCOMPARE(contents(target + u'/' + personID + u"/tasks.json"_s), original);
        QCOMPARE(entriesUnder(target), QStringList{personID + u"/tasks.json"_s});
    }

    // The data folder and the cache folder are the app's own as much as the account folder: one
    // that leads elsewhere is neither read nor written through.
    void linkedOwnFolderIsLeftAlone_data()
    {
        QTest::addColumn<QString>("linked");

        QTest::newRow("data folder") << u"app.example"_s;
        QTest::newRow("cache folder") << u"app.example/cache"_s;
    }

    void linkedOwnFolderIsLeftAlone()
    {
        QFETCH(QString, linked);

        const QString target = m_home.filePath(u"elsewhere"_s);
        // Rebuilds the part of the root below the linked folder inside the target. Linking
        // app.example leaves "/cache", which gives elsewhere/cache; linking app.example/cache
        // leaves nothing, which gives elsewhere itself.
        const QString rootInTarget = target + root().mid(m_home.filePath(linked).size());
        QVERIFY(WorkspaceCache(rootInTarget).save(goodTasks(), person()));
        const QStringList stored = entriesUnder(target);
        const QString file = rootInTarget + u'/' + person().cacheKey() + u"/tasks.json"_s;
        const QByteArray original = contents(file);
        // Makes the parent of the link and not the link's own path, where an existing folder would
        // keep the link from being created.
        QVERIFY(QDir().mkpath(QFileInfo(m_home.filePath(linked)).path()));
        QVERIFY(QFile::link(target, m_home.filePath(linked)));

        QVERIFY(cache().load(person()).isEmpty());
        CollectionSnapshot changed = goodTasks();
        changed.records.removeLast();
        QVERIFY(cache().save(changed, person()));
        QCOMPARE(contents(file), original);
        QCOMPARE(entriesUnder(target), stored);
    }

    void linkedFileIsLeftAlone()
    {
        const QString target = m_home.filePath(u"elsewhere/tasks.json"_s);
        // The content is a valid snapshot, so an empty load is due to the link.
        QVERIFY(put(target, QJsonDocument(goodTasks().toJson()).toJson()));
        const QByteArray original = contents(target);
        QVERIFY(QDir().mkpath(root() + u'/' + personID));
        QVERIFY(QFile::link(target, tasksFile(person())));

        QVERIFY(cache().load(person()).isEmpty());

        CollectionSnapshot changed = goodTasks();
        changed.records.removeLast();
        QVERIFY(cache().save(changed, person()));
        // The link must still be there: replacing it with a regular file would also have left the
        // target's bytes unchanged.
        QVERIFY(QFileInfo(tasksFile(person())).isSymLink());
        QCOMPARE(contents(target), original);
    }

    // The account a start reads ahead is the one whose folder a save dated last; a linked folder is
    // never named, and a name that leads out of the cache is never read.
    void latestAccountIsTheOneWrittenLast()
    {
        QCOMPARE(cache().latestAccount(), std::nullopt);
        const NotionIdentity inWorkspace =
            *NotionIdentity::fromOwnerID(personID, u"Meris"_s, workspaceID, botID);
        CollectionSnapshot other = goodTasks();
        // One record fewer than the other account's snapshot, so loading by name shows which of
        // the two was picked.
        other.records.removeLast();
        QVERIFY(cache().save(other, inWorkspace));
        QVERIFY(cache().save(goodTasks(), person()));
        // Two saves in a row may carry nearly the same time, so both folders are dated by hand:
        // two hours ago here and one hour ago for the other, which makes the other the latest.
        QVERIFY(dated(root() + u'/' + inWorkspace.cacheKey(), -7200));
        QVERIFY(dated(root() + u'/' + person().cacheKey(), -3600));
        const QString elsewhere = m_home.filePath(u"elsewhere"_s);
        QVERIFY(WorkspaceCache(elsewhere).save(goodTasks(), person()));
        // The folder behind this link was written just now and is newer than both accounts, so
        // following links would make it the answer below.
        QVERIFY(QFile::link(elsewhere + u'/' + personID, root() + u"/linked"_s));

        QCOMPARE(cache().latestAccount(), std::optional(person().cacheKey()));
        // Loading by folder name gives the same result as loading by identity.
        QCOMPARE(cache().load(*cache().latestAccount()), cache().load(person()));
        QCOMPARE(cache().load(*cache().latestAccount()).value(PelmCollection::tasks), lastKnown(goodTasks()));

        // Moves the older account to the present, which reverses the order without touching a file
        // in it.
        QVERIFY(dated(root() + u'/' + inWorkspace.cacheKey(), 0));
        QCOMPARE(cache().latestAccount(), std::optional(inWorkspace.cacheKey()));

        QVERIFY(cache().load(u"linked"_s).isEmpty());
        // The name leads out of the cache and straight back to a folder with a valid file. Nothing
        // is missing at its end, so the empty result comes from refusing the name.
        QVERIFY(cache().load(u".."_s + u'/' + u"cache"_s + u'/' + person().cacheKey()).isEmpty());
        // An empty name would stand for the cache root itself.
        QVERIFY(cache().load(QString()).isEmpty());
    }

    void unwritableRootFails()
    {
        // A plain file stands where the data folder belongs, so the folders below it cannot be
        // made. Unlike a link in the way, this is reported as an error.
        QVERIFY(put(m_home.filePath(u"app.example"_s), "a file, not a folder"));
        const Result<void, FileError> saved = cache().save(goodTasks(), person());
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, FileError::Kind::writeFailed);
    }
};

PELM_TEST_CLASS(WorkspaceCacheTest)
#include "WorkspaceCacheTest.moc"
