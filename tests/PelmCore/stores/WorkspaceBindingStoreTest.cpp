/*
 * Tests a workspace binding on its way to a JSON file, back from it, and onto the current brand.
 * Steps within a test pass their state through the file system, since store() builds a new store
 * on each call. Typed fixtures drive the save tests, while a raw JSON object, patched row by row,
 * probes what load accepts. Later tests put links and plain files where the store expects its own
 * folder or file, and the last ones compare the process-wide brand before and after a binding is
 * applied.
 */
#include "PelmCore/stores/WorkspaceBindingStore.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/StoredDate.h"
#include "StoreFiles.h"
#include "support/BrandFixture.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace PelmCore;
using namespace PelmTest::StoreFiles;
using namespace Qt::StringLiterals;

namespace {

// Derives both ids from the name, so tasks gives ds-tasks and db-tasks. Swapped collections or
// swapped ids then show up in a comparison.
BrandCollectionConfig ids(const QString &name)
{
    return {u"ds-"_s + name, u"db-"_s + name};
}

// The slash in the name and the quarter second in the date are there to be carried through the
// file: the first is escaped in JSON, the second needs a fractional number.
WorkspaceBinding acmeBinding()
{
    WorkspaceBinding binding;
    binding.workspaceName = u"Acme / Delivery"_s;
    for (const QString &name : {u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s, u"meetings"_s})
        binding.collections.insert(name, ids(name));
    binding.workspacePages.insert(u"cutoverPlan"_s, {u"page-cutover"_s, u"Acme Cutover"_s});
    binding.savedAt = StoredDate::fromSeconds(788918400.25);
    return binding;
}

// A binding file as another version of the app, or a hand, may have left it.
QJsonObject bindingFile()
{
    // One pair of ids serves the four collections, so the test that patches this file can expect
    // ds and db for tasks in each row that loads.
    const QJsonObject ids{{u"dataSourceID"_s, u"ds"_s}, {u"databaseID"_s, u"db"_s}};
    return {
        {u"schemaVersion"_s, 1},
        {u"workspaceName"_s, u"Acme"_s},
        {u"collections"_s,
         QJsonObject{{u"projects"_s, ids}, {u"tasks"_s, ids}, {u"clients"_s, ids}, {u"people"_s, ids}}},
        {u"workspacePages"_s,
         QJsonObject{{u"commandCenter"_s, QJsonObject{{u"id"_s, u"p"_s}, {u"title"_s, u"t"_s}}}}},
        {u"savedAt"_s, 788918400},
    };
}

} // namespace

class WorkspaceBindingStoreTest final : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole class. init() empties it before each test function and
    // data row, and its destructor removes it at the end.
    QTemporaryDir m_home;
    // Lies two levels below the home folder, so a save has to make a parent as well, and a test
    // can block or link one level while leaving the other alone.
    QString folder() const { return m_home.filePath(u"support/app.example"_s); }
    WorkspaceBindingStore store() const { return WorkspaceBindingStore(folder()); }

private Q_SLOTS:
    void init()
    {
        // The validity check has to come first: a temporary folder that was not created has an
        // empty path, which QDir takes as the current folder, and the removal would then empty
        // that one.
        QVERIFY(m_home.isValid() && QDir(m_home.path()).removeRecursively() && QDir().mkpath(m_home.path()));
    }

    // Runs after failed tests and after each data row too, so a brand changed by one case does not
    // become the starting point of the next.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void savedBindingReadsBackOwnerOnly()
    {
        const WorkspaceBinding binding = acmeBinding();
        QVERIFY(store().save(binding));

        QCOMPARE(store().fileURL(), folder() + u"/WorkspaceBinding.json"_s);
        QCOMPARE(store().load(), binding);
        // Both levels that the save had to create are checked, not just the folder that holds the
        // file.
        QCOMPARE(permissions(m_home.filePath(u"support"_s)), ownerOnlyFolder);
        QCOMPARE(permissions(folder()), ownerOnlyFolder);
        QCOMPARE(permissions(store().fileURL()), ownerOnlyFile);
        // The full listing also shows that the save left no temporary file beside the binding.
        QCOMPARE(entriesUnder(m_home.path()), QStringList{u"support/app.example/WorkspaceBinding.json"_s});
    }

    void jsonForm()
    {
        WorkspaceBinding binding = acmeBinding();
        // Replaces the quarter second of the fixture with a whole second, which the file is to
        // hold as a plain integer.
        binding.savedAt = StoredDate::fromSeconds(788918400);
        QVERIFY(store().save(binding));
        const QByteArray named = contents(store().fileURL());
        QVERIFY2(named.contains(R"("savedAt":788918400)"), named.constData());
        // The writer escapes the slash, and the raw string literal keeps that backslash as a
        // character to be matched.
        QVERIFY2(named.contains(R"("workspaceName":"Acme \/ Delivery")"), named.constData());
        QVERIFY2(named.contains(R"("projects":{"dataSourceID":"ds-projects","databaseID":"db-projects"})"),
                 named.constData());
        QVERIFY(!named.contains('\n'));

        // A name that is not set leaves its key out of the file instead of writing null. Load
        // accepts both forms, as the rows of the next test show.
        binding.workspaceName.reset();
        QVERIFY(store().save(binding));
        const QByteArray unnamed = contents(store().fileURL());
        QVERIFY2(!unnamed.contains("workspaceName"), unnamed.constData());
        QCOMPARE(store().load()->workspaceName, std::nullopt);
    }

    void loadAcceptsOnlyUsableFiles_data()
    {
        // The keys of a change are slash-separated paths into the file, such as
        // collections/tasks/databaseID. The text "removed" in angle brackets stands for taking the
        // key out.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<bool>("loads");

        QTest::newRow("as written") << QJsonObject() << true;
        QTest::newRow("no workspaceName") << QJsonObject{{u"workspaceName"_s, u"<removed>"_s}} << true;
        QTest::newRow("null workspaceName") << QJsonObject{{u"workspaceName"_s, QJsonValue::Null}} << true;
        QTest::newRow("unknown keys")
            << QJsonObject{{u"theme"_s, 3}, {u"collections/tasks/url"_s, u"x"_s}} << true;
        // The collection has to be present, but its ids may be empty. Compare the row further down
        // where people is missing and the file is refused.
        QTest::newRow("people with empty ids")
            << QJsonObject{{u"collections/people"_s,
                            QJsonObject{{u"dataSourceID"_s, u""_s}, {u"databaseID"_s, u""_s}}}}
            << true;
        // An empty object passes while an absent workspacePages key does not, so a writer must put
        // the key there even without pages.
        QTest::newRow("no workspace pages at all")
            << QJsonObject{{u"workspacePages"_s, QJsonObject()}} << true;
        QTest::newRow("fractional savedAt") << QJsonObject{{u"savedAt"_s, 788918400.5}} << true;

        QTest::newRow("schemaVersion 2") << QJsonObject{{u"schemaVersion"_s, 2}} << false;
        // Guards against reading the version as an integer by truncation, which would turn 1.5
        // into the accepted 1.
        QTest::newRow("schemaVersion 1.5") << QJsonObject{{u"schemaVersion"_s, 1.5}} << false;
        QTest::newRow("schemaVersion as text") << QJsonObject{{u"schemaVersion"_s, u"1"_s}} << false;
        QTest::newRow("no schemaVersion") << QJsonObject{{u"schemaVersion"_s, u"<removed>"_s}} << false;
        QTest::newRow("people missing") << QJsonObject{{u"collections/people"_s, u"<removed>"_s}} << false;
        QTest::newRow("projects missing")
            << QJsonObject{{u"collections/projects"_s, u"<removed>"_s}} << false;
        QTest::newRow("collection without databaseID")
            << QJsonObject{{u"collections/tasks/databaseID"_s, u"<removed>"_s}} << false;
        // Types are strict: the number is not converted to the text "7".
        QTest::newRow("collection id a number")
            << QJsonObject{{u"collections/tasks/dataSourceID"_s, 7}} << false;
        QTest::newRow("collections an array") << QJsonObject{{u"collections"_s, QJsonArray()}} << false;
        QTest::newRow("no workspacePages") << QJsonObject{{u"workspacePages"_s, u"<removed>"_s}} << false;
        QTest::newRow("page without title")
            << QJsonObject{{u"workspacePages/commandCenter/title"_s, u"<removed>"_s}} << false;
        QTest::newRow("workspaceName a number") << QJsonObject{{u"workspaceName"_s, 4}} << false;
        QTest::newRow("no savedAt") << QJsonObject{{u"savedAt"_s, u"<removed>"_s}} << false;
        QTest::newRow("savedAt as ISO text")
            << QJsonObject{{u"savedAt"_s, u"2026-01-01T00:00:00Z"_s}} << false;
    }

    void loadAcceptsOnlyUsableFiles()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(bool, loads);

        const QJsonObject file = PelmTest::BrandFixture::patched(bindingFile(), changes);
        QVERIFY(put(store().fileURL(), QJsonDocument(file).toJson()));
        const std::optional<WorkspaceBinding> binding = store().load();
        QCOMPARE(binding.has_value(), loads);
        // Looked at only when the file loaded, as the rows that are refused have no value to
        // dereference.
        if (binding)
            QCOMPARE(binding->collections.value(u"tasks"_s), (BrandCollectionConfig{u"ds"_s, u"db"_s}));
        // A refused file is neither repaired nor removed.
        QVERIFY(QFileInfo::exists(store().fileURL()));
    }

    void loadRefusesUnreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A file of zero bytes exists and can be opened, which is a different path from the
        // missing file tested below.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("schemaVersion=1");
        // Dropping one byte from the compact form removes the closing brace, so all the values are
        // still there but the text no longer parses.
        QTest::newRow("cut short") << QJsonDocument(bindingFile()).toJson(QJsonDocument::Compact).chopped(1);
        // Valid JSON, yet its top level is not an object.
        QTest::newRow("array") << QByteArray("[]");
    }

    void loadRefusesUnreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(put(store().fileURL(), bytes));
        QCOMPARE(store().load(), std::nullopt);
    }

    void missingFileAndClear()
    {
        QCOMPARE(store().load(), std::nullopt);
        // Clearing when nothing was saved must not create the folder as a side effect.
        store().clear();
        QVERIFY(!QFileInfo::exists(folder()));

        QVERIFY(store().save(acmeBinding()));
        store().clear();
        QVERIFY(!QFileInfo::exists(store().fileURL()));
        // Clearing removes the file and keeps the folder.
        QVERIFY(QFileInfo(folder()).isDir());
        QCOMPARE(store().load(), std::nullopt);
    }

    void saveWritesWithoutValidating()
    {
        WorkspaceBinding binding = acmeBinding();
        // Two defects at once, a wrong version and a missing people collection. Save still
        // succeeds, since the checks sit in load, which refuses the result.
        binding.schemaVersion = 2;
        binding.collections.remove(u"people"_s);
        QVERIFY(store().save(binding));
        QVERIFY(contents(store().fileURL()).contains(R"("schemaVersion":2)"));
        QCOMPARE(store().load(), std::nullopt);
    }

    void saveTightensAnOlderFileButNotTheFolder()
    {
        QVERIFY(QDir().mkpath(folder()));
        const auto openFolder = ownerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::ExeOther;
        // Set explicitly, because the mode of a folder from mkpath depends on the process's umask.
        // The value corresponds to 0755, and the file below gets 0644.
        QVERIFY(QFile::setPermissions(folder(), openFolder));
        QVERIFY(put(store().fileURL(), "{}"));
        QVERIFY(QFile::setPermissions(store().fileURL(),
                                      ownerOnlyFile | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        // The file comes out as 0600, while the folder stays at 0755: a save gives owner-only
        // permissions to folders it creates, not to one that already exists.
        QVERIFY(store().save(acmeBinding()));
        QCOMPARE(permissions(store().fileURL()), ownerOnlyFile);
        QCOMPARE(permissions(folder()), openFolder);
        QCOMPARE(store().load(), acmeBinding());
    }

    void linkedFileIsIgnoredAndNotWrittenThrough()
    {
        const QString target = m_home.filePath(u"elsewhere/WorkspaceBinding.json"_s);
        // The file behind the link is a valid binding, so the load that fails below is refused for
        // the link and not for the content.
        QVERIFY(WorkspaceBindingStore(QFileInfo(target).path()).save(acmeBinding()));
        const QByteArray original = contents(target);
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(QFile::link(target, store().fileURL()));

        QCOMPARE(store().load(), std::nullopt);

        WorkspaceBinding other = acmeBinding();
        other.workspaceName = u"Intruder"_s;
        const Result<void, FileError> saved = store().save(other);
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, FileError::Kind::writeNoPermission);
        // The message names the file and the last part of the folder path, not the whole path.
        QCOMPARE(
            saved.error().message,
            u"You don’t have permission to save the file “WorkspaceBinding.json” in the folder “app.example”."_s);
        // The link itself must survive too: a save that replaced it with a regular file would
        // leave the target intact and still be wrong here.
        QVERIFY(QFileInfo(store().fileURL()).isSymLink());
        QCOMPARE(contents(target), original);
    }

    void linkedFolderIsRefused()
    {
        const QString target = m_home.filePath(u"elsewhere"_s);
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QDir().mkpath(m_home.filePath(u"support"_s)));
        QVERIFY(QFile::link(target, folder()));

        const Result<void, FileError> saved = store().save(acmeBinding());
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, FileError::Kind::writeNoPermission);
        // The target stays empty, so not even a temporary file was written through the link before
        // the save was refused.
        QCOMPARE(entriesUnder(target), QStringList());

        // A plain file behind the linked folder is not read either.
        QVERIFY(WorkspaceBindingStore(target).save(acmeBinding()));
        QCOMPARE(store().load(), std::nullopt);
    }

    void folderThatCannotBeMadeFails()
    {
        // A plain file takes the place of the parent folder, so the folder below it cannot be
        // created. The message names the store's own folder and not the parent in the way.
        QVERIFY(put(m_home.filePath(u"support"_s), "a file, not a folder"));
        const Result<void, FileError> saved = store().save(acmeBinding());
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, FileError::Kind::writeFailed);
        QCOMPARE(saved.error().message, u"The folder “app.example” couldn’t be created."_s);
    }

    void applyOverlaysTheBrand_data()
    {
        QTest::addColumn<int>("schemaVersion");
        QTest::addColumn<QStringList>("collections");
        QTest::addColumn<bool>("withPages");

        QTest::newRow("only projects") << 1 << QStringList{u"projects"_s} << true;
        // The row holds a key that matches no collection. The expected brand below keeps it in its
        // map all the same.
        QTest::newRow("four and a key naming nothing")
            << 1 << QStringList{u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s, u"archive"_s} << true;
        QTest::newRow("no pages") << 1 << QStringList{u"tasks"_s} << false;
        QTest::newRow("nothing at all") << 1 << QStringList() << false;
        QTest::newRow("schemaVersion 2") << 2 << QStringList{u"projects"_s} << false;
        // Has pages as well, so a version that is not accepted can be seen to leave both the
        // collections and the pages alone.
        QTest::newRow("schemaVersion 0") << 0 << QStringList{u"projects"_s} << true;
    }

    void applyOverlaysTheBrand()
    {
        QFETCH(int, schemaVersion);
        QFETCH(QStringList, collections);
        QFETCH(bool, withPages);

        // The expectations are built from the brand as it stands, not from literals, so the test
        // holds when the default brand's identifiers change.
        const BrandConfig before = Brand::current();
        WorkspaceBinding binding;
        binding.schemaVersion = schemaVersion;
        for (const QString &name : collections)
            binding.collections.insert(name, ids(name));
        if (withPages)
            binding.workspacePages.insert(u"operatingPlaybook"_s, {u"page-playbook"_s, u"Playbook"_s});
        binding.savedAt = StoredDate::fromSeconds(0);

        Brand::apply(binding);
        const BrandConfig after = Brand::current();
        // A version other than 1 must change nothing, and the row ends here because the
        // expectations below describe an applied binding.
        if (schemaVersion != 1) {
            QCOMPARE(after, before);
            return;
        }

        BrandConfig expected = before;
        for (const QString &name : collections)
            expected.notion.collections.insert(name, ids(name));
        // Collections are merged key by key, but the pages are replaced as a whole. A binding
        // without pages therefore empties the brand's page map.
        expected.notion.workspacePages = binding.workspacePages;
        QCOMPARE(after, expected);
        // Collections the binding does not name keep the brand's identifiers.
        QCOMPARE(after.collection(PelmCollection::finance), before.collection(PelmCollection::finance));
        QCOMPARE(after.page(PelmWorkspacePage::commandCenter), std::nullopt);
        QCOMPARE(after.page(PelmWorkspacePage::operatingPlaybook).has_value(), withPages);
        // Checks the lookup that goes through the current brand. With projects in the binding it
        // gives ds-projects; in the row with tasks alone it gives the identifier from before.
        QCOMPARE(PelmCollection(PelmCollection::projects).dataSourceID(),
                 collections.contains(u"projects"_s) ? u"ds-projects"_s
                                                     : before.notion.collections[u"projects"_s].dataSourceID);
    }

    void applySavedBinding()
    {
        const BrandConfig before = Brand::current();
        // No file exists yet, so there is no binding to apply and the brand has to stay equal to
        // what it was.
        store().applySavedBinding();
        QCOMPARE(Brand::current(), before);

        QVERIFY(store().save(acmeBinding()));
        store().applySavedBinding();
        QCOMPARE(Brand::current().collection(PelmCollection::meetings), ids(u"meetings"_s));
        QCOMPARE(Brand::current().notion.workspacePages, acmeBinding().workspacePages);
        QCOMPARE(Brand::current().features, before.features);
    }
};

PELM_TEST_CLASS(WorkspaceBindingStoreTest)
#include "WorkspaceBindingStoreTest.moc"
