/*
 * Refreshes a WorkspaceModel through a helper service and checks both what the model then shows
 * and what lies on disk. Before a test, init resets the emulator, the settings, the data folders,
 * the brand and the run log, so the cases share no state. A test then arranges faults, a sign-in
 * or a cached snapshot, builds the model and lets refreshed() run it to the end. The cache is
 * judged through a separate WorkspaceCache or by comparing the raw files under cacheRoot() before
 * and after.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/WorkspaceCache.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "RefreshFixture.h"
#include "support/EmulatedNotion.h"
#include "support/HelperRunLog.h"
#include "support/HelperService.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using namespace PelmTest::RefreshFixture;

namespace {

using PelmTest::SeededWorkspace::alex;
const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;
const QString alexBot = u"b0700000-0000-4000-8000-000000000001"_s;
const QString samBot = u"b0700000-0000-4000-8000-000000000003"_s;
using PelmTest::SeededWorkspace::workspace;

// The result is dereferenced unchecked, so the constants must form a valid identity. It has to
// equal what the model adopts from the emulator's default sign-in, and its cacheKey() names the
// account's cache folder.
NotionIdentity alexThroughBot()
{
    return *NotionIdentity::fromOwnerID(alex, std::nullopt, workspace, alexBot);
}

NotionIdentity samThroughBot()
{
    return *NotionIdentity::fromOwnerID(sam, std::nullopt, workspace, samBot);
}

// A refresh checks the identity, queries the four collections, reads the members and checks the
// identity again: seven helper runs at most, one after another.
const int refreshWait = HelperService::worstCaseMilliseconds(7);

} // namespace

// The refresh scenarios through the real ntn helper against the Notion emulator, which answers on
// this thread while the helper runs.
class ModelRefreshHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refreshPublishesAndCaches();
    void accountChangedMidRefreshPublishesNothing();
    void failedSourceKeepsItsRecordsAndCacheFile();
    void cacheShowsAsLastKnownWhenTheRefreshFails_data();
    void cacheShowsAsLastKnownWhenTheRefreshFails();
    void previewRunsNoHelperAndWritesNoFile();

private:
    // The model gets the same m_runs and the same cache root as the rest of the test, so files
    // saved beforehand are found by the model and files it writes can be inspected afterwards.
    std::unique_ptr<WorkspaceModel> makeModel(const QStringList &arguments = {})
    {
        return std::make_unique<WorkspaceModel>(HelperService::make(std::nullopt, m_runs), cacheRoot(),
                                                arguments);
    }
    // A subfolder beside "xdg", so init can delete it between tests while the temporary directory
    // itself stays valid.
    QString cacheRoot() const { return m_data.filePath(u"cache"_s); }
    int queryCount() const;

    QTemporaryDir m_config;
    QTemporaryDir m_data;
    EmulatedNotion m_notion;
    // Bound during construction to a part of m_notion, so m_notion must stay declared above it:
    // members are initialised in declaration order.
    NotionEmulator &m_emulator = m_notion.emulator();
    std::shared_ptr<HelperRunLog> m_runs = std::make_shared<HelperRunLog>();
};

void ModelRefreshHelperTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    QVERIFY(m_data.isValid());
    // Set before the first init, because QSettings on Unix takes its folder from XDG_CONFIG_HOME.
    // With this in place the QSettings().clear() there works on the temporary folder and not on
    // the settings of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(u"xdg"_s)));
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void ModelRefreshHelperTests::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    QSettings().clear();
    QDir(cacheRoot()).removeRecursively();
    QDir(m_data.filePath(u"xdg"_s)).removeRecursively();
    // The four collections every brand reads, and no shared pages: the scenarios end at the publish.
    BrandConfig brand = coreBrand();
    brand.notion.workspacePages.clear();
    Brand::use(brand);
    m_runs->clear();
}

void ModelRefreshHelperTests::cleanup()
{
    if (QTest::currentTestFailed())
        m_runs->print(m_emulator);
    // The brand is set through a static call and outlives this object. Qt Test runs cleanup after
    // a failed test too, so the next test class does not inherit the brand set in init.
    Brand::use(BrandConfig::pelm());
}

int ModelRefreshHelperTests::queryCount() const
{
    int count = 0;
    // The bool from endsWith adds 1 or 0: a path ending in "/query" counts, while "/v1/users/me"
    // does not.
    for (const NotionRequestRecord &request : m_emulator.requests())
        count += request.path.endsWith(u"/query"_s);
    return count;
}

void ModelRefreshHelperTests::refreshPublishesAndCaches()
{
    auto model = makeModel();
    QVERIFY(refreshed(*model, refreshWait));

    QCOMPARE(model->connectionMessage(), connectedMessage());
    QCOMPARE(model->verifiedIdentity(), std::optional(alexThroughBot()));
    QCOMPARE(model->currentCollections().size(), 4);
    const QList<WorkRecord> tasks = model->snapshots().value(PelmCollection::tasks).records;
    // Depends on the number of task rows the emulator serves and has to change with them.
    QCOMPARE(tasks.size(), 32);
    QVERIFY(!model->memberNames().isEmpty());

    const QHash<PelmCollection, CollectionSnapshot> cached =
        WorkspaceCache(cacheRoot()).load(alexThroughBot());
    QCOMPARE(cached.size(), 4);
    QCOMPARE(cached.value(PelmCollection::tasks).records, tasks);
}

void ModelRefreshHelperTests::accountChangedMidRefreshPublishesNothing()
{
    // Someone signs the helper in as Sam once the first collection read has reached Notion.
    QTimer watcher;
    // The timer fires in the event loop that also serves the emulator. One seen query means the
    // first identity check is already over, and several helper runs still lie ahead, so a poll
    // each millisecond switches the account before the second check.
    watcher.setInterval(1);
    connect(&watcher, &QTimer::timeout, this, [this, &watcher] {
        if (queryCount() > 0) {
            m_emulator.signIn(u"otherPersonBot"_s);
            watcher.stop();
        }
    });
    watcher.start();

    auto model = makeModel();
    QVERIFY(refreshed(*model, refreshWait));
    // A stopped watcher proves that the sign-in really changed during the refresh; without that
    // the checks below would be testing an ordinary run.
    QVERIFY(!watcher.isActive());

    // The identity from the second check is adopted although the reads are thrown away, so the
    // model ends on Sam with nothing to show.
    QCOMPARE(model->verifiedIdentity(), std::optional(samThroughBot()));
    QCOMPARE(model->connectionMessage(), accountChangedMessage());
    QVERIFY(model->snapshots().isEmpty());
    QVERIFY(model->currentCollections().isEmpty());
    QVERIFY(model->memberNames().isEmpty());
    QVERIFY(!model->content().contentLoading());
    // Alex's reads reached no cache, and nothing was cached for Sam either.
    QVERIFY(filesUnder(cacheRoot()).isEmpty());
}

void ModelRefreshHelperTests::failedSourceKeepsItsRecordsAndCacheFile()
{
    auto model = makeModel();
    QVERIFY(refreshed(*model, refreshWait));
    const CollectionSnapshot earlier = model->snapshots().value(PelmCollection::tasks);
    const QHash<QString, QByteArray> filesBefore = filesUnder(cacheRoot());
    const QString tasksFile = alexThroughBot().cacheKey() + u"/tasks.json"_s;
    QVERIFY(filesBefore.contains(tasksFile));

    // The pattern names the data source of the tasks alone, so the other three collections still
    // answer. That is why three remain current below.
    m_emulator.addFault(
        {.method = u"POST"_s,
         .pathPattern =
             u"/v1/data_sources/"_s + PelmCollection(PelmCollection::tasks).dataSourceID() + u"/query"_s,
         .reply = NotionReply::error(500, u"internal_server_error"_s, u"Unexpected error."_s)});
    QVERIFY(refreshed(*model, refreshWait));

    const CollectionSnapshot tasks = model->snapshots().value(PelmCollection::tasks);
    QCOMPARE(tasks.records, earlier.records);
    // The time stays that of the last good read. Together with stale it tells a view how old the
    // kept records are, even though a newer attempt was made.
    QCOMPARE(tasks.updatedAt, earlier.updatedAt);
    QVERIFY(tasks.stale);
    QVERIFY(!tasks.complete);
    QVERIFY(tasks.error);
    QVERIFY(!model->currentCollections().contains(PelmCollection::tasks));
    QCOMPARE(model->currentCollections().size(), 3);
    QCOMPARE(model->connectionMessage(), attentionMessage());
    QCOMPARE(filesUnder(cacheRoot()).value(tasksFile), filesBefore.value(tasksFile));
}

// The two rows fail at different stages: in the first the identity holds but no collection can be
// read, in the second the reads succeed and the closing identity check is refused.
void ModelRefreshHelperTests::cacheShowsAsLastKnownWhenTheRefreshFails_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("every read fails") << u"query"_s;
    QTest::newRow("signed out before the second check") << u"users/me"_s;
}

void ModelRefreshHelperTests::cacheShowsAsLastKnownWhenTheRefreshFails()
{
    QFETCH(QString, failing);
    // The account's last good read of the tasks, as an earlier session cached it.
    const std::optional<CollectionSnapshot> read =
        awaitTask(HelperService::make(std::nullopt, m_runs).fetch(PelmCollection::tasks),
                  HelperService::worstCaseMilliseconds(1));
    QVERIFY(read && read->complete);
    const QList<WorkRecord> cachedTasks = read->records;
    QVERIFY(WorkspaceCache(cacheRoot()).save(*read, alexThroughBot()).hasValue());
    const QHash<QString, QByteArray> filesBefore = filesUnder(cacheRoot());

    // The wildcard covers the data sources of all four collections, and the fault has to outlast
    // the first of them. In the other branch skip = 1 lets the opening identity check through, so
    // the 401 meets the closing one.
    if (failing == u"query")
        m_emulator.addFault({.method = u"POST"_s,
                             .pathPattern = u"/v1/data_sources/*/query"_s,
                             .reply = NotionReply::error(503, u"service_unavailable"_s, u"Down."_s),
                             .times = 0});
    else
        m_emulator.addFault({.method = u"GET"_s,
                             .pathPattern = u"/v1/users/me"_s,
                             .reply = NotionReply::error(401, u"unauthorized"_s, u"Signed out."_s),
                             .skip = 1});
    m_emulator.clearRequests();

    auto model = makeModel();
    QVERIFY(refreshed(*model, refreshWait));
    const CollectionSnapshot tasks = model->snapshots().value(PelmCollection::tasks);
    QCOMPARE(tasks.records, cachedTasks);
    QVERIFY(tasks.stale);
    QVERIFY(!tasks.complete);
    // In the signed-out case the four reads were good, yet none counts as current: reads are
    // published only after the second check confirms the account.
    QVERIFY(model->currentCollections().isEmpty());
    if (failing == u"query") {
        QCOMPARE(model->connectionMessage(), attentionMessage());
    } else {
        QCOMPARE(model->connectionMessage(), notConnectedReason);
        QCOMPARE(tasks.error, std::optional(notConnectedReason));
    }
    // Comparing the whole map catches a new or removed file as well as changed bytes, so neither
    // failure may touch the cache.
    QCOMPARE(filesUnder(cacheRoot()), filesBefore);
}

void ModelRefreshHelperTests::previewRunsNoHelperAndWritesNoFile()
{
    auto model = makeModel({u"--demo"_s});
    QVERIFY(refreshed(*model, refreshWait));
    model->loadDemo(DemoPerson::sam);
    QVERIFY(refreshed(*model, refreshWait));

    QVERIFY(m_emulator.requests().isEmpty());
    // The preview fills ten collections, although the brand in use reads four from Notion.
    QCOMPARE(model->currentCollections().size(), 10);
    // Looks at the whole data directory, which covers both the cache root and the "xdg" folder.
    QVERIFY(filesUnder(m_data.path()).isEmpty());
}

PELM_TEST_CLASS(ModelRefreshHelperTests)
#include "ModelRefreshHelperTests.moc"
