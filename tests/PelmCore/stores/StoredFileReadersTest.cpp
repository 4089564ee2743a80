/*
 * Swaps a valid stored file for an odd one and checks that its reader comes back in time and
 * refuses it. The data slot crosses seven readers with five kinds of odd file. For each pair, the
 * test slot saves a valid file through the real store, proves that the reader takes it, puts the
 * odd file at the same path and reads again under a ten-second limit. ReaderUnderTest hides the
 * stores' differences behind three switches over the same enum: where the file is saved, how large
 * it may be, and which value shows that it was taken.
 */
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/assistant/AssistantStore.h"
#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/platform/Settings.h"
#include "PelmCore/stores/NotionContentCache.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "PelmCore/stores/WorkspaceCache.h"
#include "StoreFiles.h"
#include "support/OddFiles.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using PelmTest::OddFiles::Kind;

// Named, as the unity build puts this file beside the caches' own tests.
namespace StoredFileReaders {

// Every file the application reads from the user's folders, each through its own reader.
enum class Reader {
    // The numeric values become part of the application name in the test, so they have to stay
    // distinct. A new value needs a branch in the three switches of ReaderUnderTest and a row in
    // the readers table.
    binding,
    snapshotCache,
    pageCache,
    history,
    evidenceSettings,
    evidenceSnapshot,
    configuration,
};

// Serves as the content's id, as the file name and as the key asked for on load. The page is found
// again because the three agree.
const QString pageID = u"01234567-89ab-cdef-0123-456789abcdef"_s;

// Dereferences the optional at once, so the fixed id has to be one that fromID accepts. The
// identity's cacheKey() names the account folder under the caches.
NotionIdentity person()
{
    return *NotionIdentity::fromID(u"1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9"_s, u"Meris"_s);
}

WorkspaceBinding binding()
{
    WorkspaceBinding binding;
    // A file without projects or people is refused on load, so a shorter list here could fail the
    // check of the valid file before an odd one is tried.
    for (const QString &collection : {u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s})
        binding.collections.insert(collection, {u"source-"_s + collection, u"database-"_s + collection});
    binding.savedAt = StoredDate::fromSeconds(788918400);
    return binding;
}

CollectionSnapshot goodTasks()
{
    WorkRecord record;
    record.id = u"a0000000-0000-4000-8000-000000000001"_s;
    record.collection = PelmCollection::tasks;
    record.title = u"Call client"_s;
    CollectionSnapshot snapshot;
    snapshot.collection = PelmCollection::tasks;
    snapshot.records = {record};
    snapshot.updatedAt = StoredDate::fromSeconds(788918400.5);
    // Together with the date above, this makes the snapshot one that the cache keeps. It skips an
    // incomplete or undated snapshot and still reports success, so the valid file would then be
    // missing.
    snapshot.complete = true;
    return snapshot;
}

NotionPageContent page()
{
    NotionPageContent content;
    content.id = pageID;
    content.title = u"Operating Playbook"_s;
    content.markdown = u"# Playbook"_s;
    content.checkedAt = StoredDate::fromSeconds(788918400.75);
    content.complete = true;
    return content;
}

// The contributor is the mark that read() looks for: the evidence store hands back settings rather
// than an optional, so a file that was taken shows in the content alone.
EvidenceSettings collecting()
{
    EvidenceSettings settings;
    settings.enabled = true;
    settings.contributor = u"Meris"_s;
    return settings;
}

// The configuration reader is judged by equality with this whole value. It has to differ from what
// current() gives without a readable file, or a refused file would count as taken.
AIConfiguration chosenModel()
{
    return AIConfiguration::make(AIProvider::openAI, u"gpt-4.1-mini"_s, std::nullopt, 900);
}

// One reader over one data folder laid out as the application's: the binding and the history at
// its top, the caches under cache/, the evidence files under contributions/. The configuration
// lies where the settings of the test's application name lie.
class ReaderUnderTest final {
public:
    ReaderUnderTest(Reader reader, QString data)
        : m_reader(reader)
        , m_data(std::move(data))
    {}

    // Stores a valid file the way the application does, and gives its path.
    QString saveValidFile() const
    {
        switch (m_reader) {
        // The save results cast to void in this switch are not lost: after a failed save, the
        // first read in the test does not take the file, and the test stops there.
        case Reader::binding:
            (void)WorkspaceBindingStore(m_data).save(binding());
            return WorkspaceBindingStore(m_data).fileURL();
        case Reader::snapshotCache:
            (void)WorkspaceCache(cacheRoot()).save(goodTasks(), person());
            // The path is put together by hand from the cache root, the account key and the
            // collection name: data folder D gives D/cache/KEY/tasks.json.
            return cacheRoot() + u'/' + person().cacheKey() + u"/tasks.json"_s;
        case Reader::pageCache:
            (void)NotionContentCache(cacheRoot()).save(page(), person());
            return cacheRoot() + u"/content/"_s + person().cacheKey() + u'/' + pageID + u".json"_s;
        case Reader::history:
            // An empty history is enough, because the reader is asked whether it got a history at
            // all and not what is in it.
            AssistantStore(m_data).save(AssistantHistory::of({}, {}));
            return AssistantStore(m_data).path();
        case Reader::evidenceSettings:
            (void)EvidenceStore(evidenceRoot()).save(collecting());
            return evidenceRoot() + u"/settings.json"_s;
        case Reader::evidenceSnapshot:
            (void)EvidenceStore(evidenceRoot())
                .write(EvidenceSnapshot({}, {}, u"Shared 2 rows."_s).toJson(), u"snapshot.json"_s);
            return evidenceRoot() + u"/snapshot.json"_s;
        case Reader::configuration:
            chosenModel().save();
            // This file lies outside m_data. Its place follows from the organization and
            // application names, so both have to be set before this call, and the list must not be
            // empty.
            return Settings::userFiles().constFirst();
        }
        return {};
    }

    // Takes the limit from each store's own constant, so the case of one byte over the cap follows
    // when a store changes its limit.
    qint64 cap() const
    {
        switch (m_reader) {
        case Reader::binding:
            return WorkspaceBindingStore::largestFile;
        case Reader::snapshotCache:
            return WorkspaceCache::largestFile;
        case Reader::pageCache:
            return NotionContentCache::largestFile;
        case Reader::history:
            return AssistantStore::largestFile;
        case Reader::evidenceSettings:
            return EvidenceStore::largestSettingsFile;
        case Reader::evidenceSnapshot:
            return EvidenceStore::largestSnapshotFile;
        case Reader::configuration:
            return Settings::largestFile;
        }
        return 0;
    }

    // Reads the file as the application does: true when the reader took it.
    std::function<bool()> read() const
    {
        // The lambdas capture copies of these strings and not this object, so a read that is still
        // stuck after the time limit does not depend on the object's lifetime.
        const QString data = m_data;
        const QString cache = cacheRoot();
        const QString evidence = evidenceRoot();
        switch (m_reader) {
        case Reader::binding:
            // A new store is built inside the call, here and in the other store branches, so a
            // store object that took part in saving cannot answer from memory.
            return [data] { return WorkspaceBindingStore(data).load().has_value(); };
        case Reader::snapshotCache:
            return [cache] { return WorkspaceCache(cache).load(person()).contains(PelmCollection::tasks); };
        case Reader::pageCache:
            return [cache] { return NotionContentCache(cache).load({pageID}, person()).contains(pageID); };
        case Reader::history:
            return [data] { return AssistantStore(data).load().has_value(); };
        case Reader::evidenceSettings:
            return [evidence] { return EvidenceStore(evidence).read().contributor == u"Meris"_s; };
        case Reader::evidenceSnapshot:
            return
                [evidence] { return EvidenceStore(evidence).snapshot().sharedStatus == u"Shared 2 rows."_s; };
        case Reader::configuration:
            // Captures no folder, since the settings are found through the application name. That
            // is why the test gives each case a name of its own.
            return [] { return AIConfiguration::current() == chosenModel(); };
        }
        return [] { return false; };
    }

private:
    QString cacheRoot() const { return m_data + u"/cache"_s; }
    QString evidenceRoot() const { return m_data + u"/contributions"_s; }

    Reader m_reader;
    QString m_data;
};

} // namespace StoredFileReaders

using StoredFileReaders::Reader;
using StoredFileReaders::ReaderUnderTest;

// The macro has to stand outside any namespace, which the using declarations above make easy to
// write. It lets Reader be a column type for QFETCH.
Q_DECLARE_METATYPE(Reader)

// No reader of the application's files waits on a named pipe, reads a device, or takes a file
// larger than its cap; each gives what it gives for a file it cannot read.
class StoredFileReadersTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Set once for the whole class; the application name changes with each row. Together they keep
    // the settings of this test apart from others.
    void initTestCase() { QCoreApplication::setOrganizationName(u"com.example.stored-file-readers"_s); }

    void oddFilesReadAsUnreadable_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<Kind>("kind");

        const std::pair<Reader, const char *> readers[] = {
            {Reader::binding, "binding"},
            {Reader::snapshotCache, "snapshot cache"},
            {Reader::pageCache, "page cache"},
            {Reader::history, "assistant history"},
            {Reader::evidenceSettings, "evidence settings"},
            {Reader::evidenceSnapshot, "evidence snapshot"},
            {Reader::configuration, "assistant configuration"},
        };
        const std::pair<Kind, const char *> kinds[] = {
            {Kind::namedPipe, "named pipe"},          {Kind::linkToZero, "link to /dev/zero"},
            {Kind::overCap, "one byte over the cap"}, {Kind::folder, "folder"},
            {Kind::danglingLink, "dangling link"},
        };
        // Seven readers times five kinds give 35 rows, named like "binding, folder".
        for (const auto &[reader, readerName] : readers) {
            for (const auto &[kind, kindName] : kinds)
                QTest::addRow("%s, %s", readerName, kindName) << reader << kind;
        }
    }

    void oddFilesReadAsUnreadable()
    {
        QFETCH(Reader, reader);
        QFETCH(Kind, kind);

        // Settings of their own for each case, so none is answered from an earlier case's file.
        QCoreApplication::setApplicationName(
            u"com.example.stored-file-readers.%1.%2"_s.arg(int(reader)).arg(int(kind)));
        const QTemporaryDir data;
        QVERIFY(data.isValid());
        const ReaderUnderTest files(reader, data.path());
        const QString path = files.saveValidFile();
        // The valid file is read: what follows tests the file, not a reader that reads nothing.
        QCOMPARE(PelmTest::OddFiles::finishedWithin(std::chrono::seconds(10), files.read()), true);

        // Has to be read before the swap, because afterwards the path no longer leads to these
        // bytes.
        const QByteArray valid = PelmTest::StoreFiles::contents(path);
        QVERIFY(PelmTest::OddFiles::put(kind, path, files.cap(), valid));
        // Three outcomes are told apart: no value means the reader did not finish in time, false
        // means it came back without the file, and true means it took the file.
        const std::optional<bool> taken =
            PelmTest::OddFiles::finishedWithin(std::chrono::seconds(10), files.read());
        // Comes before the check below, because a failing QVERIFY2 returns from the function and
        // would leave the reader waiting on the pipe.
        if (!taken && kind == Kind::namedPipe)
            PelmTest::OddFiles::releasePipe(path);
        QVERIFY2(taken.has_value(), "the reader did not come back");
        QVERIFY(!*taken);
    }
};

PELM_TEST_CLASS(StoredFileReadersTest)
#include "StoredFileReadersTest.moc"
