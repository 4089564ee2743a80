/*
 * Tests WorkspaceModel's refresh, account handling and preview against scripted answers, without
 * starting a process. The answers are keyed by the full argument list of a call, and the model's
 * NotionService shares m_transport with the test, so an answer changed after the model is built
 * takes effect at its next refresh. A typical test sets answers, runs refreshed(), changes an
 * answer and refreshes again, then compares the model, the recorded calls and the cache files.
 * Answers must be in place before the refresh that reads them; init supplies a working default
 * set.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/records/SourceFreshness.h"
#include "PelmCore/stores/WorkspaceCache.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/PageTexts.h"
#include "RefreshFixture.h"
#include "support/FakeNotionTransport.h"
#include "support/MemorySecretBackend.h"
#include "support/ModelListsState.h"
#include "support/RecordingCaches.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using namespace PelmTest::RefreshFixture;

using Answer = FakeNotionTransport::Answer;

namespace {

const QString alexID = u"a1e00000-0000-4000-8000-000000000001"_s;
const QString samID = u"5a300000-0000-4000-8000-000000000002"_s;
const QString workspaceBotID = u"b0700000-0000-4000-8000-000000000002"_s;
const QString workspaceID = u"e0e00000-0000-4000-8000-000000000001"_s;
// The argument list of the identity check. A refresh that gets as far as its reads sends it twice,
// at the start and at the end, which is why several tests answer it in turn.
const QStringList usersMe{u"api"_s, u"v1/users/me"_s};
const QList<PelmCollection> coreCollections{PelmCollection::projects, PelmCollection::tasks,
                                            PelmCollection::clients, PelmCollection::people};

// Expected when the identity check does get an answer but the answer names no usable account, as
// opposed to notConnectedReason, which is expected when the call itself fails.
const QString untiedReason =
    u"Notion sign-in could not be tied to a person account. Check your own Notion sign-in, then refresh."_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Answer person(const QString &id, const QString &name)
{
    return json({{u"object"_s, u"user"_s}, {u"type"_s, u"person"_s}, {u"id"_s, id}, {u"name"_s, name}});
}

// A bot owned by the workspace, with no person behind it. adoptedIdentitySetsScope uses it to show
// that such a sign-in is still adopted, but with the team scope.
Answer workspaceBot()
{
    const QJsonObject bot{{u"owner"_s, QJsonObject{{u"type"_s, u"workspace"_s}, {u"workspace"_s, true}}},
                          {u"workspace_name"_s, u"Pelmora"_s},
                          {u"workspace_id"_s, workspaceID}};
    return json(
        {{u"object"_s, u"user"_s}, {u"type"_s, u"bot"_s}, {u"id"_s, workspaceBotID}, {u"bot"_s, bot}});
}

// An Answer holds either reply bytes or an error. This makes the error kind, so the model sees a
// failed call, and the text given here is what ends up as the snapshot's error.
Answer failure(const QString &text = u"Notion is unreachable."_s)
{
    return PelmDataError::sourceUnavailable(text);
}

// Dereferenced unchecked, so the id must be valid. It carries no display name and still has to
// equal the identity adopted from person(id, name), which is how a renamed account stays the same
// account.
NotionIdentity identity(const QString &id)
{
    return *NotionIdentity::fromID(id, std::nullopt);
}

// Has to match the arguments the service sends word for word, limit included, since it serves both
// to register an answer and to recognise the call in the recorded list.
QStringList query(PelmCollection collection)
{
    return {u"datasources"_s, u"query"_s, collection.dataSourceID(), u"--limit"_s, u"100"_s, u"--json"_s};
}

QJsonObject titled(const QString &text)
{
    return {{u"type"_s, u"title"_s}, {u"title"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

// The parent names the collection's data source, as a row returned by a query of that source does.
QJsonObject row(PelmCollection collection, int n, QJsonObject properties)
{
    // Two digits for the collection and ten for the row fill the last twelve-digit group of the
    // id: collection value 1 and row 2 give 7a5c0000-0000-4000-8000-010000000002. Ids therefore
    // differ between collections and rows but not between prefixes, so a page with a new prefix
    // holds the same records under new titles.
    const QString id = u"7a5c0000-0000-4000-8000-%1%2"_s.arg(int(collection.value()), 2, 10, QLatin1Char('0'))
                           .arg(n, 10, 10, QLatin1Char('0'));
    return {{u"object"_s, u"page"_s},
            {u"id"_s, id},
            {u"parent"_s,
             QJsonObject{{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, collection.dataSourceID()}}},
            {u"properties"_s, properties}};
}

// Rows titled "<prefix> 1" … "<prefix> count"; people rows are active and linked to Alex's account.
Answer page(PelmCollection collection, int count, const QString &prefix)
{
    QJsonArray rows;
    for (int n = 1; n <= count; ++n) {
        QJsonObject properties{{u"Name"_s, titled(u"%1 %2"_s.arg(prefix).arg(n))}};
        // People rows have their title under "Person" instead of "Name", so the properties are
        // replaced as a whole and not extended.
        if (collection == PelmCollection::people) {
            properties = {
                {u"Person"_s, titled(u"%1 %2"_s.arg(prefix).arg(n))},
                {u"Status"_s,
                 QJsonObject{{u"type"_s, u"select"_s}, {u"select"_s, QJsonObject{{u"name"_s, u"Active"_s}}}}},
                {u"Notion User"_s,
                 QJsonObject{{u"type"_s, u"people"_s},
                             {u"people"_s, QJsonArray{QJsonObject{{u"object"_s, u"user"_s},
                                                                  {u"id"_s, alexID},
                                                                  {u"name"_s, u"Alex Rivera"_s}}}}}}};
        }
        rows.append(row(collection, n, properties));
    }
    // With has_more false and no cursor the first page is the whole list, which is why the tests
    // can expect one call for one read of a collection.
    return json({{u"object"_s, u"list"_s},
                 {u"results"_s, rows},
                 {u"has_more"_s, false},
                 {u"next_cursor"_s, QJsonValue::Null}});
}

// Mirrors the titles made by page(): 2 and "Row" give "Row 1" and "Row 2". The order counts,
// because the lists are compared as lists.
QStringList expectedTitles(int count, const QString &prefix)
{
    QStringList titles;
    for (int n = 1; n <= count; ++n)
        titles.append(u"%1 %2"_s.arg(prefix).arg(n));
    return titles;
}

// A snapshot as a finished read would leave it, built without the transport. Ids equal the titles,
// so titles within one snapshot should differ.
CollectionSnapshot goodSnapshot(PelmCollection collection, const QStringList &titles)
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    for (const QString &title : titles) {
        WorkRecord record;
        record.id = title;
        record.collection = collection;
        record.title = title;
        snapshot.records.append(record);
    }
    // An hour back, so the snapshot is older than whatever a refresh in the test reads. A test
    // that needs a recent one sets the time itself.
    snapshot.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
    snapshot.complete = true;
    return snapshot;
}

// The three conditions are separate: a failed read that kept earlier records is incomplete and
// stale, while a failed read without earlier records is incomplete but not stale.
bool isGood(const CollectionSnapshot &snapshot)
{
    return snapshot.complete && !snapshot.stale && !snapshot.error;
}

// currentCollections() is a set, so the expected list is turned into one and its order stops
// mattering.
QSet<PelmCollection> setOf(const QList<PelmCollection> &collections)
{
    return QSet<PelmCollection>(collections.cbegin(), collections.cend());
}

} // namespace

// The refresh, the account operations and the preview loading through the in-process transport.
class ModelRefreshTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void refreshPublishesAndCaches();
    void failedReadKeepsLastKnownRecords_data();
    void failedReadKeepsLastKnownRecords();
    void cachedSnapshotsShowWhileReading();
    void cacheReadAheadShowsOnlyTheVerifiedAccount_data();
    void cacheReadAheadShowsOnlyTheVerifiedAccount();
    void adoptedIdentitySetsScope_data();
    void adoptedIdentitySetsScope();
    void sameIdentityKeepsTheUsersChoices();
    void accountChangedBetweenChecksPublishesNothing();
    void signedOutBetweenChecksMarksEveryCollection();
    void firstCheckFails_data();
    void firstCheckFails();
    void memberReadFailureKeepsNames();
    void unwritableCacheSetsTheNotice();
    void refreshAskedWhileRunningRunsOnceAfter();
    void writePublishedDuringTheReadsIsKept();
    void modelGoneMidRefreshStopsQuietly();
    void connectionReloadedMidRefreshPublishesNothingOfIt();
    void previewRefreshInstallsTheDatasetWithoutHelper();
    void previewStaysCurrentWhileTheWindowRuns_data();
    void previewStaysCurrentWhileTheWindowRuns();
    void loadDemoResetsOnlyForAnotherPerson();
    void loadDemoOutsidePreviewChangesNothing();

private:
    std::unique_ptr<WorkspaceModel> makeModel(const QStringList &arguments = {}, bool usesToken = false);
    void answerWorkspace(const QString &prefix = u"Row"_s);
    QString cacheRoot() const { return m_data.filePath(u"cache"_s); }
    QList<QStringList> callArguments() const;

    QTemporaryDir m_config;
    QTemporaryDir m_data;
    // Replaced in init, so neither answers nor recorded calls pass from one test to the next. A
    // model built earlier in the same test keeps using the same object.
    std::shared_ptr<FakeNotionTransport> m_transport;
};

void ModelRefreshTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    QVERIFY(m_data.isValid());
    // Must come before the first QSettings use in init, so that clearing the settings there
    // happens inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(u"xdg"_s)));
}

// Leaves the state most tests start from: no settings, no cache, the core brand, and a transport
// on which Alex is signed in and all four collections answer. A test overrides just the answers it
// is about.
void ModelRefreshTests::init()
{
    QSettings().clear();
    QDir(cacheRoot()).removeRecursively();
    QDir(m_data.filePath(u"xdg"_s)).removeRecursively();
    Brand::use(coreBrand());
    m_transport = std::make_shared<FakeNotionTransport>();
    m_transport->answer(usersMe, person(alexID, u"Alex Rivera"_s));
    answerWorkspace();
}

std::unique_ptr<WorkspaceModel> ModelRefreshTests::makeModel(const QStringList &arguments, bool usesToken)
{
    return std::make_unique<WorkspaceModel>(NotionService(m_transport, usesToken), cacheRoot(), arguments);
}

// Calling it again replaces the four answers, so a second refresh can be told from the first by
// its titles. Tasks get two rows and the others one, which the expected title lists rely on.
void ModelRefreshTests::answerWorkspace(const QString &prefix)
{
    m_transport->answer(query(PelmCollection::projects), page(PelmCollection::projects, 1, prefix));
    m_transport->answer(query(PelmCollection::tasks), page(PelmCollection::tasks, 2, prefix));
    m_transport->answer(query(PelmCollection::clients), page(PelmCollection::clients, 1, prefix));
    m_transport->answer(query(PelmCollection::people), page(PelmCollection::people, 1, prefix));
}

// Drops everything but the arguments, so that recorded calls compare directly with usersMe and
// query().
QList<QStringList> ModelRefreshTests::callArguments() const
{
    QList<QStringList> arguments;
    for (const FakeNotionTransport::Call &call : m_transport->calls())
        arguments.append(call.arguments);
    return arguments;
}

void ModelRefreshTests::refreshPublishesAndCaches()
{
    auto model = makeModel();
    // Attached before the refresh starts, or the change that switches syncing on would be missed
    // in the count below.
    QSignalSpy spy(model.get(), &WorkspaceModel::changed);
    QVERIFY(refreshed(*model));

    // One helper at a time: identity, each collection in order, the members, identity again (page
    // content loading follows).
    QCOMPARE(callArguments().mid(0, 7),
             (QList<QStringList>{usersMe, query(PelmCollection::projects), query(PelmCollection::tasks),
                                 query(PelmCollection::clients), query(PelmCollection::people),
                                 query(PelmCollection::people), usersMe}));

    QCOMPARE(model->verifiedIdentity(), std::optional(identity(alexID)));
    QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::mine));
    QCOMPARE(model->snapshots().size(), 4);
    for (const PelmCollection collection : coreCollections)
        QVERIFY2(isGood(model->snapshots().value(collection)), qPrintable(collection.rawValue()));
    QCOMPARE(titlesOf(*model, PelmCollection::tasks), expectedTitles(2, u"Row"_s));
    QCOMPARE(model->currentCollections(), setOf(coreCollections));
    // The name comes from the title of the people row, "Row 1", and not from the account name
    // "Alex Rivera" inside its Notion User property.
    QCOMPARE(model->memberNames(), (QHash<QString, QString>{{alexID, u"Row 1"_s}}));
    QCOMPARE(model->connectionMessage(), connectedMessage());
    QCOMPARE(model->notice(), std::nullopt);
    QVERIFY(!model->syncing());

    int syncingChanges = 0;
    // Counts the changes that concern syncing: one when it goes on and one when it goes off. A
    // third would mean that it flickered during the run.
    for (const QList<QVariant> &signal : std::as_const(spy))
        syncingChanges += signal.at(0).value<WorkspaceModel::Field>() == WorkspaceModel::Field::syncing;
    QCOMPARE(syncingChanges, 2);

    // Each good read is cached for the account as it was published.
    const QHash<PelmCollection, CollectionSnapshot> cached =
        WorkspaceCache(cacheRoot()).load(identity(alexID));
    QCOMPARE(cached.size(), 4);
    for (const PelmCollection collection : coreCollections)
        QCOMPARE(cached.value(collection).records, model->snapshots().value(collection).records);
}

void ModelRefreshTests::failedReadKeepsLastKnownRecords_data()
{
    QTest::addColumn<bool>("hadRecords");
    QTest::newRow("with earlier records") << true;
    QTest::newRow("without earlier records") << false;
}

void ModelRefreshTests::failedReadKeepsLastKnownRecords()
{
    QFETCH(bool, hadRecords);
    auto model = makeModel();
    if (hadRecords)
        QVERIFY(refreshed(*model));
    // Without a first refresh there is no entry for the tasks and value() returns an empty
    // snapshot. The same holds for the file map, so both rows can share this code.
    const CollectionSnapshot earlier = model->snapshots().value(PelmCollection::tasks);
    const QHash<QString, QByteArray> filesBefore = filesUnder(cacheRoot());

    m_transport->answer(query(PelmCollection::tasks), failure(u"Tasks are offline."_s));
    QVERIFY(refreshed(*model));

    const CollectionSnapshot tasks = model->snapshots().value(PelmCollection::tasks);
    QCOMPARE(tasks.error, std::optional(u"Tasks are offline."_s));
    QVERIFY(!tasks.complete);
    QVERIFY(!model->currentCollections().contains(PelmCollection::tasks));
    if (hadRecords) {
        // Having something to keep is what makes the snapshot stale. A collection that was never
        // read has no records, no time and no stale mark, just the error.
        QCOMPARE(tasks.records, earlier.records);
        QCOMPARE(tasks.updatedAt, earlier.updatedAt);
        QVERIFY(tasks.stale);
    } else {
        QVERIFY(tasks.records.isEmpty());
        QVERIFY(!tasks.updatedAt);
        QVERIFY(!tasks.stale);
    }
    QCOMPARE(model->currentCollections().size(), 3);
    QCOMPARE(model->connectionMessage(), attentionMessage());

    // The failed collection's cache file is neither written nor rewritten.
    const QString tasksFile = identity(alexID).cacheKey() + u"/tasks.json"_s;
    const QHash<QString, QByteArray> filesAfter = filesUnder(cacheRoot());
    QCOMPARE(filesAfter.value(tasksFile), filesBefore.value(tasksFile));
    // Needed beside the comparison above: value() gives empty bytes for a missing file, so two
    // missing files compare equal. This line tells whether the file exists at all.
    QCOMPARE(filesAfter.contains(tasksFile), hadRecords);
}

void ModelRefreshTests::cachedSnapshotsShowWhileReading()
{
    const CollectionSnapshot cachedTasks = goodSnapshot(PelmCollection::tasks, {u"Cached task"_s});
    QVERIFY(WorkspaceCache(cacheRoot()).save(cachedTasks, identity(alexID)).hasValue());

    auto model = makeModel();
    // What the views see of the tasks at each change while the refresh runs.
    QList<CollectionSnapshot> shown;
    QList<bool> current;
    // Records state at the moment of the signal, since afterwards only the final state could be
    // seen. Other fields change during a refresh too and are skipped, so the list counts snapshot
    // changes alone.
    connect(model.get(), &WorkspaceModel::changed, this, [&](WorkspaceModel::Field field) {
        if (field != WorkspaceModel::Field::snapshots)
            return;
        shown.append(model->snapshots().value(PelmCollection::tasks));
        current.append(model->currentCollections().contains(PelmCollection::tasks));
    });
    QVERIFY(refreshed(*model));

    // First the account's cache, last-known and not current; then the fresh read.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(titles(shown.constFirst().records), QStringList{u"Cached task"_s});
    QVERIFY(shown.constFirst().stale);
    QVERIFY(!current.constFirst());
    QCOMPARE(titles(shown.constLast().records), expectedTitles(2, u"Row"_s));
    QVERIFY(model->currentCollections().contains(PelmCollection::tasks));
}

void ModelRefreshTests::cacheReadAheadShowsOnlyTheVerifiedAccount_data()
{
    QTest::addColumn<Answer>("user");
    // The tasks the views see first, at the account's adoption; none when no account is adopted.
    QTest::addColumn<QStringList>("shownFirst");
    // Whether the adopted account's cache had to be read again after the read ahead.
    QTest::addColumn<bool>("readAgain");
    // Three outcomes of a guess: the cache read ahead belongs to the account that signs in and is
    // used as it is, it belongs to someone else and the right one is loaded, or no account is
    // verified and nothing may be shown.
    QTest::newRow("the account cached last")
        << person(samID, u"Sam"_s) << QStringList{u"Sam's cached task"_s} << false;
    QTest::newRow("another account") << person(alexID, u"Alex"_s) << QStringList{u"Alex's cached task"_s}
                                     << true;
    QTest::newRow("no verified account")
        << Answer(json({{u"object"_s, u"list"_s}})) << QStringList() << false;
}

void ModelRefreshTests::cacheReadAheadShowsOnlyTheVerifiedAccount()
{
    QFETCH(Answer, user);
    QFETCH(QStringList, shownFirst);
    QFETCH(bool, readAgain);
    // Sam's folder is dated after Alex's, so Sam's is the cache read ahead.
    QVERIFY(WorkspaceCache(cacheRoot())
                .save(goodSnapshot(PelmCollection::tasks, {u"Alex's cached task"_s}), identity(alexID))
                .hasValue());
    QVERIFY(WorkspaceCache(cacheRoot())
                .save(goodSnapshot(PelmCollection::tasks, {u"Sam's cached task"_s}), identity(samID))
                .hasValue());
    // Both folders were just made and could carry nearly the same time. Setting Alex's back by an
    // hour makes Sam's clearly the latest. The two entries are the access and the modification
    // time.
    const timespec earlier{::time(nullptr) - 3600, 0};
    const timespec times[2] = {earlier, earlier};
    QCOMPARE(::utimensat(AT_FDCWD,
                         QFile::encodeName(cacheRoot() + u'/' + identity(alexID).cacheKey()).constData(),
                         times, 0),
             0);
    m_transport->answer(usersMe, user);

    auto model = makeModel();
    const auto calls = std::make_shared<CacheCalls>();
    // Installed before readCacheAhead(), so the read ahead is recorded as well. The wrapper notes
    // the thread of each call, which gives both the number of calls and where they ran.
    model->setCaches(recordingCaches(cacheRoot(), calls));
    model->readCacheAhead();
    // The read ahead publishes nothing by itself.
    QVERIFY(model->snapshots().isEmpty());
    QList<QStringList> shown;
    connect(model.get(), &WorkspaceModel::changed, this, [&](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::snapshots)
            shown.append(titlesOf(*model, PelmCollection::tasks));
    });
    QVERIFY(refreshed(*model));

    // loadWorkspace is the load for a given account. Zero calls means the result of the read ahead
    // was used; one means it was for another account and had to be put aside.
    QCOMPARE(calls->threadsOf(u"loadWorkspace"_s).size(), readAgain ? 1 : 0);
    // No other account's records are ever shown, not even for a moment.
    for (const QStringList &titles : std::as_const(shown)) {
        // Three things may appear: an empty list, the cached tasks of the verified account, or the
        // fresh rows. For the row "another account" this fails if "Sam's cached task" shows up in
        // any change.
        QVERIFY2(titles.isEmpty() || titles == shownFirst || titles == expectedTitles(2, u"Row"_s),
                 qPrintable(titles.join(u", "_s)));
    }
    if (shownFirst.isEmpty()) {
        QCOMPARE(model->verifiedIdentity(), std::nullopt);
        QVERIFY(model->snapshots().isEmpty());
        return;
    }
    // The adopted account waited for the read ahead, which ran off the GUI thread.
    QCOMPARE(calls->threadsOf(u"loadLatestWorkspace"_s).size(), 1);
    QVERIFY(!calls->threadsOf(u"loadLatestWorkspace"_s).contains(QThread::currentThread()));
    // The cached tasks must have been on view at some point before the fresh rows replaced them;
    // the loop above would also pass if the cache had been ignored.
    QVERIFY(shown.contains(shownFirst));
    QCOMPARE(titlesOf(*model, PelmCollection::tasks), expectedTitles(2, u"Row"_s));
}

void ModelRefreshTests::adoptedIdentitySetsScope_data()
{
    QTest::addColumn<Answer>("user");
    QTest::addColumn<int>("scope");
    QTest::newRow("person") << person(alexID, u"Alex"_s) << int(WorkspaceScope::mine);
    QTest::newRow("workspace integration") << workspaceBot() << int(WorkspaceScope::team);
}

void ModelRefreshTests::adoptedIdentitySetsScope()
{
    QFETCH(Answer, user);
    QFETCH(int, scope);
    m_transport->answer(usersMe, user);
    auto model = makeModel({}, true);
    // Neither expected result is "relevant", so the final scope can only come from adopting the
    // identity and not from a value that was already there.
    model->setScope(WorkspaceScope::relevant);
    QVERIFY(refreshed(*model));
    QVERIFY(model->verifiedIdentity());
    QCOMPARE(int(model->scope().value()), scope);
}

void ModelRefreshTests::sameIdentityKeepsTheUsersChoices()
{
    auto model = makeModel();
    QVERIFY(refreshed(*model));
    model->setScope(WorkspaceScope::relevant);
    model->setSearch(u"invoice"_s);
    model->setSupportQueue(SupportQueue::blocked);
    EditorRequest request;
    model->setEditor(request);

    // The same account under a new display name is still the same account.
    m_transport->answer(usersMe, person(alexID, u"Alex R."_s));
    answerWorkspace(u"Fresh"_s);
    QVERIFY(refreshed(*model));
    QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::relevant));
    QCOMPARE(model->search(), u"invoice"_s);
    QCOMPARE(model->supportQueue(), SupportQueue(SupportQueue::blocked));
    QCOMPARE(model->editor(), std::optional(request));
    // The new titles prove that the second refresh really read and published, so the kept choices
    // are not merely the result of nothing having happened.
    QCOMPARE(titlesOf(*model, PelmCollection::tasks), expectedTitles(2, u"Fresh"_s));
}

void ModelRefreshTests::accountChangedBetweenChecksPublishesNothing()
{
    // Sam has a cache on disk; Alex signs in first, then Sam before the second check.
    const CollectionSnapshot samsTasks = goodSnapshot(PelmCollection::tasks, {u"Sam's task"_s});
    QVERIFY(WorkspaceCache(cacheRoot()).save(samsTasks, identity(samID)).hasValue());
    // The first answer goes to the opening check and the second to the closing one, so the reads
    // in between were made as Alex but the refresh ends as Sam.
    m_transport->answerInTurn(usersMe, {person(alexID, u"Alex"_s), person(samID, u"Sam"_s)});
    auto model = makeModel();
    model->setSearch(u"invoice"_s);
    model->setEditor(EditorRequest());

    QVERIFY(refreshed(*model));
    QCOMPARE(model->verifiedIdentity(), std::optional(identity(samID)));
    QCOMPARE(model->connectionMessage(), accountChangedMessage());
    // One key, although four collections were read: what is shown comes from Sam's cache, which
    // holds tasks alone. Were Alex's reads published, projects, clients and people would appear
    // too.
    QCOMPARE(model->snapshots().keys(), QList<PelmCollection>{PelmCollection::tasks});
    QCOMPARE(titlesOf(*model, PelmCollection::tasks), QStringList{u"Sam's task"_s});
    QVERIFY(model->snapshots().value(PelmCollection::tasks).stale);
    QVERIFY(model->currentCollections().isEmpty());
    QVERIFY(model->memberNames().isEmpty());
    QVERIFY(!model->content().contentLoading());
    // Page content loading follows a publish. Nothing was published here, so no load may have been
    // set up either.
    QCOMPARE(model->content().contentTotal(), 0);
    QVERIFY(!model->syncing());
    // The search and the open editor belonged to the account before, so a change of account clears
    // them, unlike a refresh that finds the same account.
    QCOMPARE(model->search(), QString());
    QCOMPARE(model->editor(), std::nullopt);

    // Alex's reads were written nowhere, and Sam's cache was left as it was.
    QVERIFY(!QDir(cacheRoot()).exists(identity(alexID).cacheKey()));
    QCOMPARE(WorkspaceCache(cacheRoot()).load(identity(samID)).value(PelmCollection::tasks).records,
             samsTasks.records);
}

void ModelRefreshTests::signedOutBetweenChecksMarksEveryCollection()
{
    auto model = makeModel();
    QVERIFY(refreshed(*model));
    const QHash<PelmCollection, CollectionSnapshot> before = model->snapshots();
    const QHash<QString, QByteArray> filesBefore = filesUnder(cacheRoot());

    m_transport->answerInTurn(usersMe, {person(alexID, u"Alex"_s), failure()});
    // Gives the reads of the second refresh titles of their own. If they were published despite
    // the failed check, the comparison with the earlier records below would fail.
    answerWorkspace(u"Discarded"_s);
    QVERIFY(refreshed(*model));

    QCOMPARE(model->connectionMessage(), notConnectedReason);
    QCOMPARE(model->verifiedIdentity(), std::optional(identity(alexID)));
    QVERIFY(model->currentCollections().isEmpty());
    // The mark reaches collections that were never read: four have records from the first refresh
    // and the other six get an entry with nothing but the error.
    QCOMPARE(model->snapshots().size(), 10);
    for (const PelmCollection collection : PelmCollection::allCases()) {
        const CollectionSnapshot snapshot = model->snapshots().value(collection);
        QCOMPARE(snapshot.error, std::optional(notConnectedReason));
        QVERIFY(!snapshot.complete);
        // Kept records stay last-known; a collection never read has nothing and no time.
        QCOMPARE(snapshot.records, before.value(collection).records);
        // For tasks, held before, this expects true; for a collection outside the core four it
        // expects false, as there is nothing old to call stale.
        QCOMPARE(snapshot.stale, before.contains(collection));
    }
    QCOMPARE(filesUnder(cacheRoot()), filesBefore);
}

void ModelRefreshTests::firstCheckFails_data()
{
    QTest::addColumn<Answer>("user");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("keepsAccount");
    // A failed call says nothing about who is signed in, so the account is kept. A reply that
    // names no person means the account can no longer be vouched for, so it is dropped with all it
    // showed.
    QTest::newRow("disconnected") << failure() << notConnectedReason << true;
    QTest::newRow("unverified") << Answer(json({{u"object"_s, u"list"_s}})) << untiedReason << false;
}

void ModelRefreshTests::firstCheckFails()
{
    QFETCH(Answer, user);
    QFETCH(QString, reason);
    QFETCH(bool, keepsAccount);
    auto model = makeModel();
    QVERIFY(refreshed(*model));
    // Different from the scope a person starts with, so the kept case and the reset case can be
    // told apart at the end.
    model->setScope(WorkspaceScope::team);
    model->setEditor(EditorRequest());

    m_transport->answer(usersMe, user);
    // Removes the calls of the first refresh. What is compared next is the second refresh alone,
    // which must stop after one identity check without reading a collection.
    m_transport->clearCalls();
    QVERIFY(refreshed(*model));

    QCOMPARE(callArguments(), QList<QStringList>{usersMe});
    QCOMPARE(model->connectionMessage(), reason);
    QVERIFY(model->currentCollections().isEmpty());
    QVERIFY(!model->syncing());
    if (keepsAccount) {
        // What is shown stays, marked with the reason; the scope and the sheets stay too.
        QCOMPARE(model->verifiedIdentity(), std::optional(identity(alexID)));
        // The records are still those of the first refresh, and the error on the snapshot is what
        // tells a view that they could not be confirmed.
        QCOMPARE(titlesOf(*model, PelmCollection::tasks), expectedTitles(2, u"Row"_s));
        QCOMPARE(model->snapshots().value(PelmCollection::tasks).error, std::optional(reason));
        QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::team));
        QVERIFY(model->editor());
    } else {
        // Nothing of the dropped account stays on screen.
        QCOMPARE(model->verifiedIdentity(), std::nullopt);
        QVERIFY(model->snapshots().isEmpty());
        QVERIFY(model->memberNames().isEmpty());
        QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::mine));
        QCOMPARE(model->editor(), std::nullopt);
    }
}

void ModelRefreshTests::memberReadFailureKeepsNames()
{
    auto model = makeModel();
    QVERIFY(refreshed(*model));
    const QHash<QString, QString> names = model->memberNames();
    QVERIFY(!names.isEmpty());

    // The people read of the collections succeeds; the member read that follows it fails.
    m_transport->answerInTurn(query(PelmCollection::people),
                              {page(PelmCollection::people, 2, u"Row"_s), failure()});
    QVERIFY(refreshed(*model));
    QCOMPARE(model->memberNames(), names);
    // Two people where the first refresh had one: the collection took the new page, so the failure
    // that followed hit the member read alone.
    QCOMPARE(titlesOf(*model, PelmCollection::people), expectedTitles(2, u"Row"_s));
    QCOMPARE(model->currentCollections(), setOf(coreCollections));
    // A failed member read costs neither a current collection nor the connected message; the names
    // known before simply stay in use.
    QCOMPARE(model->connectionMessage(), connectedMessage());
}

void ModelRefreshTests::unwritableCacheSetsTheNotice()
{
    // The cache root is a file, so no account folder can be made under it.
    QVERIFY(QDir().mkpath(m_data.path()));
    QFile blocker(cacheRoot());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto model = makeModel();
    QVERIFY(refreshed(*model));
    // The failure to save is reported through the notice and kept apart from the connection: the
    // data was read, so it counts as current.
    QCOMPARE(model->notice(),
             std::optional(u"Shared data loaded, but this computer could not save an offline copy."_s));
    QCOMPARE(model->currentCollections(), setOf(coreCollections));
    QCOMPARE(model->connectionMessage(), connectedMessage());
    // The blocker is a plain file, which the removeRecursively() on this path in init would leave
    // in place, so it is removed here before another test needs a folder there.
    QVERIFY(QFile::remove(cacheRoot()));
}

void ModelRefreshTests::refreshAskedWhileRunningRunsOnceAfter()
{
    // The first run reads as Alex; a new sign-in (Sam) happens while it runs.
    m_transport->answerInTurn(
        usersMe, {person(alexID, u"Alex"_s), person(alexID, u"Alex"_s), person(samID, u"Sam"_s)});
    auto model = makeModel();
    // The task is held and not awaited. The refresh has begun by the time this returns, as the
    // syncing check on the next line needs, but it cannot finish until the event loop runs.
    QCoro::Task<bool> running = finished(model->refresh());
    QVERIFY(model->syncing());

    QSignalSpy spy(model.get(), &WorkspaceModel::changed);
    // Further asks return at once without touching anything, and together make one more run.
    for (int ask = 0; ask < 3; ++ask)
        QVERIFY(model->refresh().isReady());
    QCOMPARE(spy.count(), 0);

    QVERIFY(awaitTask(std::move(running)));
    // One read by the first run and one by the run that follows it. Three asks answered one by one
    // would have given four.
    QCOMPARE(callArguments().count(query(PelmCollection::projects)), 2);
    QCOMPARE(model->verifiedIdentity(), std::optional(identity(samID)));
    QCOMPARE(model->currentCollections(), setOf(coreCollections));
    QCOMPARE(model->connectionMessage(), connectedMessage());
    QVERIFY(!model->syncing());

    // Once done, nothing more is waiting.
    m_transport->clearCalls();
    QVERIFY(refreshed(*model));
    QCOMPARE(callArguments().count(query(PelmCollection::projects)), 1);
}

// A write confirms and publishes its re-read of a collection while a refresh that read it earlier is
// still going: the refresh's older read never replaces the write's, nor is it cached over it.
void ModelRefreshTests::writePublishedDuringTheReadsIsKept()
{
    auto model = makeModel();
    CollectionSnapshot written = goodSnapshot(PelmCollection::tasks, {u"Written"_s});
    // Replaces the hour-old time from goodSnapshot, since this stands for a re-read made just now,
    // during the refresh.
    written.updatedAt = QDateTime::currentDateTimeUtc();
    // The refresh is past its tasks read once it asks for the clients.
    m_transport->observe([&](const QStringList &arguments) {
        if (arguments == query(PelmCollection::clients))
            ModelListsState::publishWritten(*model, written);
    });
    QCoro::Task<bool> running = finished(model->refresh());

    QVERIFY(awaitTask(std::move(running)));
    // Compares the whole snapshot, time included, so a refresh that kept the records but stamped
    // its own time on them would fail too.
    QCOMPARE(model->snapshots().value(PelmCollection::tasks), written);
    QVERIFY(model->currentCollections().contains(PelmCollection::tasks));
    // The other collections publish their reads as ever.
    QCOMPARE(titlesOf(*model, PelmCollection::projects), expectedTitles(1, u"Row"_s));
    const QHash<PelmCollection, CollectionSnapshot> cached =
        WorkspaceCache(cacheRoot()).load(identity(alexID));
    QVERIFY(cached.contains(PelmCollection::projects));
    // The refresh saves the reads it publishes. A tasks entry here would be its outdated read, and
    // the next start would show that in place of what was written.
    QVERIFY(!cached.contains(PelmCollection::tasks));

    // The next refresh reads it again.
    m_transport->observe({});
    QVERIFY(refreshed(*model));
    QCOMPARE(titlesOf(*model, PelmCollection::tasks), expectedTitles(2, u"Row"_s));
}

void ModelRefreshTests::modelGoneMidRefreshStopsQuietly()
{
    auto model = makeModel();
    // A weak reference, so the test observes the running refresh without prolonging it. It is
    // taken while the model still exists, because the model cannot be asked after the reset.
    const std::weak_ptr<const void> refreshRunning = model->refreshRunning();
    QCoro::Task<bool> running = finished(model->refresh());
    QCOMPARE(callArguments(), QList<QStringList>{usersMe});
    // Destroys the model while its refresh is suspended in the identity call. On resuming, the
    // refresh has to notice this before it touches a member.
    model.reset();
    // The refresh ends only once the identity check has answered and it has resumed to find the
    // model gone; by then it has asked for nothing more. Until then it is seen running, so the
    // application's end can wait for it rather than leave its state behind.
    QVERIFY(!refreshRunning.expired());
    QVERIFY(awaitTask(std::move(running), 10000));
    QVERIFY(refreshRunning.expired());
    // Still the single call from before the reset: no collection was asked for on behalf of a
    // model that no longer exists.
    QCOMPARE(callArguments(), QList<QStringList>{usersMe});
}

void ModelRefreshTests::connectionReloadedMidRefreshPublishesNothingOfIt()
{
    auto model = makeModel();
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    // Keeps secrets in memory, so reloading the connection does not depend on the secret store of
    // the machine. It is set before the first refresh and stays for the reload.
    connector.secrets = SecureStore(std::make_shared<PelmTest::MemorySecretBackend>());
    model->connection().setConnector(std::move(connector));
    QVERIFY(refreshed(*model));
    QCOMPARE(titlesOf(*model, PelmCollection::projects), expectedTitles(1, u"Row"_s));

    // The reads of this refresh belong to the connection that is dropped while they run.
    answerWorkspace(u"Dropped"_s);
    QStringList published;
    QObject::connect(model.get(), &WorkspaceModel::changed, model.get(), [&](WorkspaceModel::Field field) {
        // Gathers titles over all snapshot changes, so a dropped read that was shown briefly and
        // then cleared is caught as well.
        if (field == WorkspaceModel::Field::snapshots)
            published += titlesOf(*model, PelmCollection::projects);
    });
    QCoro::Task<bool> running = finished(model->refresh());
    // Looked at after every turn of the event loop, so the reload comes while the reads still run
    // however few turns they take.
    const auto readingProjects = [this] {
        return callArguments().contains(query(PelmCollection::projects)) &&
               callArguments().count(query(PelmCollection::projects)) == 2;
    };
    const QDeadlineTimer deadline(5000);
    // Turns the event loop by hand, because awaiting the task would run the refresh to its end.
    // The deadline stops the loop if the query does not come, and the check after it then fails
    // the test.
    while (!readingProjects() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(readingProjects());
    model->connection().reloadConnection();

    QVERIFY(awaitTask(std::move(running)));
    QVERIFY2(!published.contains(expectedTitles(1, u"Dropped"_s).constFirst()),
             qPrintable(published.join(u", "_s)));
    // Reloading drops the verified account, and the refresh that was under way must not bring it
    // back when it ends.
    QCOMPARE(model->verifiedIdentity(), std::nullopt);
}

void ModelRefreshTests::previewRefreshInstallsTheDatasetWithoutHelper()
{
    auto model = makeModel({u"--demo"_s});
    QVERIFY(model->isDemo());
    QVERIFY(refreshed(*model));

    QVERIFY(m_transport->calls().isEmpty());
    QCOMPARE(model->connectionMessage(),
             u"Preview mode \u00B7 synthetic company records \u00B7 shared writes are disabled"_s);
    QVERIFY(!model->syncing());
    // The preview has an identity of its own per demo person, taken from DemoPerson and not from
    // an identity check.
    QCOMPARE(model->verifiedIdentity(), std::optional(DemoPerson(DemoPerson::alex).identity()));
    QCOMPARE(model->snapshots().size(), 10);
    for (const PelmCollection collection : PelmCollection::allCases())
        QVERIFY(isGood(model->snapshots().value(collection)));
    QCOMPARE(model->currentCollections().size(), 10);
    QCOMPARE(model->memberNames().size(), 2);
    QCOMPARE(model->content().contentByID().size(), 2);
    // Both page texts count as current and as completed straight away, so the preview does not
    // look as if it were still loading.
    QCOMPARE(model->content().currentContentIDs().size(), 2);
    QCOMPARE(model->content().contentTotal(), 2);
    QCOMPARE(model->content().contentCompleted(), 2);
    QVERIFY(!model->content().contentLoading());
    QCOMPARE(model->lists().unavailableSources(), 0);

    // Nothing is written: neither the snapshot cache nor anything in the data folder.
    QVERIFY(filesUnder(cacheRoot()).isEmpty());
    QVERIFY(filesUnder(m_data.filePath(u"xdg"_s)).isEmpty());
}

void ModelRefreshTests::previewStaysCurrentWhileTheWindowRuns_data()
{
    // Seconds between installing the preview and looking at it. The dataset has to pass for
    // current at each of the three ages without another refresh.
    QTest::addColumn<qint64>("laterSeconds");
    QTest::newRow("a moment later") << qint64(1);
    QTest::newRow("16 minutes later") << qint64(16 * 60);
    QTest::newRow("a day later") << qint64(86400);
}

void ModelRefreshTests::previewStaysCurrentWhileTheWindowRuns()
{
    QFETCH(qint64, laterSeconds);
    // Every area on, so the preview's page text is in the library.
    Brand::use(BrandConfig::pelm());
    auto model = makeModel({u"--demo"_s});
    QVERIFY(refreshed(*model));
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(laterSeconds);
    // The time is captured by value, so the clock stands still at the moment the other checks use
    // and the library judges the same age.
    model->content().setLibraryClock([later] { return later; });

    // What the counts, the library and the page texts each ask of the preview.
    for (const PelmCollection collection : PelmCollection::allCases())
        QVERIFY2(SourceFreshness::isCurrent(model->snapshots().value(collection), later),
                 qPrintable(collection.rawValue()));
    // The plain number is expected, which is the text for a count whose source is complete and
    // current at that time.
    QCOMPARE(PageTexts::knownCount(*model, PelmCollection::tasks, 3, later), u"3"_s);
    QVERIFY(!model->content().libraryRecords().isEmpty());
    QVERIFY(model->content().contentIsCurrent(u"demo-knowledge"_s));
}

void ModelRefreshTests::loadDemoResetsOnlyForAnotherPerson()
{
    auto model = makeModel({u"--demo"_s});
    QVERIFY(refreshed(*model));
    // These three are values a change of person resets, and the scope and the search differ from
    // what they are reset to, so both halves of the test can see a difference.
    model->setScope(WorkspaceScope::team);
    model->setSearch(u"printer"_s);
    model->setEditor(EditorRequest());

    // The same person again: the dataset is rebuilt, the user's choices stay.
    model->loadDemo(DemoPerson::alex);
    QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::team));
    QCOMPARE(model->search(), u"printer"_s);
    QVERIFY(model->editor());

    // Another person counts like another account: the scope returns to mine, the search empties
    // and the editor closes, while the dataset is rebuilt in full.
    model->loadDemo(DemoPerson::sam);
    QCOMPARE(model->demoPerson(), DemoPerson(DemoPerson::sam));
    QCOMPARE(model->verifiedIdentity(), std::optional(DemoPerson(DemoPerson::sam).identity()));
    QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::mine));
    QCOMPARE(model->search(), QString());
    QCOMPARE(model->editor(), std::nullopt);
    QCOMPARE(model->currentCollections().size(), 10);
    QCOMPARE(model->content().contentByID().size(), 2);
    // The picker's path leaves the connection line alone.
    QCOMPARE(model->connectionMessage(),
             u"Preview mode \u00B7 synthetic company records \u00B7 shared writes are disabled"_s);

    // A refresh keeps the chosen person.
    QVERIFY(refreshed(*model));
    QCOMPARE(model->demoPerson(), DemoPerson(DemoPerson::sam));
    QVERIFY(m_transport->calls().isEmpty());
}

void ModelRefreshTests::loadDemoOutsidePreviewChangesNothing()
{
    auto model = makeModel();
    QSignalSpy spy(model.get(), &WorkspaceModel::changed);
    // Sam is not the default demo person, so a call that took effect would show in demoPerson() as
    // well as in the signals. No refresh has run, so the identity must still be unset.
    model->loadDemo(DemoPerson::sam);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(model->demoPerson(), DemoPerson(DemoPerson::alex));
    QCOMPARE(model->verifiedIdentity(), std::nullopt);
}

PELM_TEST_CLASS(ModelRefreshTests)
#include "ModelRefreshTests.moc"
