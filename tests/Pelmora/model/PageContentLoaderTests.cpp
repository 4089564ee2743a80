#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/NotionContentCache.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace PelmTest;

using Answer = FakeNotionTransport::Answer;

namespace {

using PelmTest::SeededWorkspace::alex;
const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;
using PelmTest::SeededWorkspace::commandCenterID;
using PelmTest::SeededWorkspace::tasksSource;
const QString offlineCopyFailed = u"Content loaded, but its offline copy could not be saved."_s;
const QString accountChanged = u"Notion account changed. Refresh to load this account's shared records."_s;

QString taskID(int n)
{
    return u"7a5c0000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
}

NotionIdentity alexIdentity()
{
    return *NotionIdentity::fromID(alex, std::nullopt);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QStringList api(const QString &path)
{
    return {u"api"_s, path};
}

QStringList usersMe()
{
    return api(u"v1/users/me"_s);
}

QStringList pageRequest(const QString &id)
{
    return api(u"v1/pages/"_s + id);
}

Answer person(const QString &id)
{
    return json({{u"object"_s, u"user"_s}, {u"type"_s, u"person"_s}, {u"id"_s, id}});
}

QJsonObject titled(const QString &text)
{
    return {{u"id"_s, u"title"_s},
            {u"type"_s, u"title"_s},
            {u"title"_s, QJsonArray{QJsonObject{{u"type"_s, u"text"_s}, {u"plain_text"_s, text}}}}};
}

QJsonObject taskParent()
{
    return {{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, tasksSource}};
}

// With `edited`, the page as Notion stamps its last edit.
QJsonObject taskPage(int n, const std::optional<QString> &edited = std::nullopt)
{
    QJsonObject page{{u"object"_s, u"page"_s},
                     {u"id"_s, taskID(n)},
                     {u"parent"_s, taskParent()},
                     {u"properties"_s, QJsonObject{{u"Task"_s, titled(u"Task %1"_s.arg(n))}}}};
    if (edited)
        page.insert(u"last_edited_time"_s, *edited);
    return page;
}

QJsonObject markdown(const QString &id, const QString &text)
{
    return {{u"object"_s, u"page_markdown"_s},
            {u"id"_s, id},
            {u"markdown"_s, text},
            {u"truncated"_s, false},
            {u"unknown_block_ids"_s, QJsonArray()}};
}

// A long-past edit stamp, and when a copy read after it was checked.
const QString oldEdit = u"2025-01-06T09:00:00.000Z"_s;

NotionPageContent cachedPage(const QString &id, const QString &text,
                             const QDateTime &checkedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000,
                                                                                        Qt::UTC),
                             const std::optional<QString> &lastEditedAt = std::nullopt)
{
    return {.id = id,
            .title = u"Cached"_s,
            .markdown = text,
            .properties = {},
            .checkedAt = checkedAt,
            .complete = true,
            .warnings = {},
            .lastEditedAt = lastEditedAt};
}

QStringList pageIDs(const QList<WorkRecord> &records)
{
    QStringList ids;
    for (const WorkRecord &record : records)
        ids.append(record.id);
    return ids;
}

QString inForm(const QString &id, const QString &form)
{
    if (form == u"plain"_s)
        return QString(id).remove(u'-');
    if (form == u"capitals"_s)
        return id.toUpper();
    return id;
}

} // namespace

namespace Pelmora {

// Opened by a test to let a held request answer.
class Gate final : public QObject {
    Q_OBJECT

public:
    bool isOpen() const { return m_open; }
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

// The fake helper, except that the first request with the held arguments answers only once the
// gate opens: the test can then act while that request is in flight.
class HeldTransport final : public NotionTransport {
public:
    HeldTransport(std::shared_ptr<FakeNotionTransport> fake, QStringList held, std::shared_ptr<Gate> gate)
        : m_fake(std::move(fake))
        , m_held(std::move(held))
        , m_gate(std::move(gate))
    {}

    bool isHolding() const { return m_holding; }

    QCoro::Task<Answer> run(QStringList arguments, std::optional<QByteArray> input) const override
    {
        const bool hold = arguments == m_held && !std::exchange(m_asked, true);
        // The fake takes its answer when asked, so answers keep the order of the requests.
        Answer answer = co_await m_fake->run(std::move(arguments), std::move(input));
        if (hold && !m_gate->isOpen()) {
            m_holding = true;
            co_await qCoro(m_gate.get(), &Gate::opened);
            m_holding = false;
        }
        co_return answer;
    }

private:
    std::shared_ptr<FakeNotionTransport> m_fake;
    QStringList m_held;
    std::shared_ptr<Gate> m_gate;
    mutable bool m_asked = false;
    mutable bool m_holding = false;
};

// Page-content loading, restore and the library lookups of the workspace model, driven through
// refresh against an in-process Notion helper.
class PageContentLoaderTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void runLoadsSharedPagesFirstThenLibraryAndCaches();
    void noTargetsLeaveLoadingOff();
    void restoredContentShowsUntilTheRunFetchesIt();
    void failedPageWithTheSameAccountMovesOn();
    void accountProblemAfterAFailedPageEndsTheRun_data();
    void accountProblemAfterAFailedPageEndsTheRun();
    void stopDropsTheRunsLateResult();
    void newRefreshRestartsTheRunFromZero();
    void targetsStayFixedWhenCollectionsAgeDuringTheRun();
    void unwritableCacheKeepsPagesCurrent();
    void modelGoneMidRunEndsTheRun();
    void lookupsMatchEveryFormOfAPageID_data();
    void lookupsMatchEveryFormOfAPageID();
    void libraryHoldsOnlyCurrentDataOfTheAccount();
    void failedPageHidesItsProperties();
    void restoredCopyCountsOnlyWhenProvablyCurrent_data();
    void restoredCopyCountsOnlyWhenProvablyCurrent();
    void pauseFinishesThePageInFlightAndWaits();
    void runPausedStaysEndedWhenItIsNoLongerCurrent_data();
    void runPausedStaysEndedWhenItIsNoLongerCurrent();
    void writtenPageIsReadAgainAtTheEnd_data();
    void writtenPageIsReadAgainAtTheEnd();

private:
    std::unique_ptr<WorkspaceModel> makeModel(const QString &cacheRoot = {});
    void answerTask(int n, const QString &text, const std::optional<QString> &edited = std::nullopt);
    void answerTasks(int count, const std::optional<QString> &edited = std::nullopt);
    void answerCommandCenter();
    void useCommandCenter(const QString &configuredID);
    void refresh(WorkspaceModel &model);
    static void waitForRunEnd(const WorkspaceModel &model);
    void atRunStart(const WorkspaceModel &model, std::function<void()> action);
    QStringList fetchedPages() const;
    qsizetype identityChecks() const;
    void afterCompleted(const WorkspaceModel &model, int completed, std::function<void()> action);

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::shared_ptr<FakeNotionTransport> m_transport;
};

void PageContentLoaderTests::initTestCase()
{
    QVERIFY(m_home.isValid());
    PelmTest::keepUserFoldersIn(m_home);
}

void PageContentLoaderTests::init()
{
    QSettings().clear();
    // Four enabled collections; only tasks is configured, so the others fail without a helper.
    BrandConfig brand = PelmTest::SeededWorkspace::brand({u"tasks"_s});
    brand.features = BrandFeatures();
    brand.notion.workspacePages.clear();
    Brand::use(brand);

    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    m_transport = std::make_shared<FakeNotionTransport>();
    m_transport->answer(usersMe(), person(alex));
}

std::unique_ptr<WorkspaceModel> PageContentLoaderTests::makeModel(const QString &cacheRoot)
{
    NotionService service(m_transport, false);
    return std::make_unique<WorkspaceModel>(std::move(service),
                                            cacheRoot.isEmpty() ? m_cache->path() : cacheRoot, QStringList());
}

void PageContentLoaderTests::answerTask(int n, const QString &text, const std::optional<QString> &edited)
{
    m_transport->answer(pageRequest(taskID(n)), json(taskPage(n, edited)));
    m_transport->answer(api(u"v1/pages/"_s + taskID(n) + u"/markdown"_s), json(markdown(taskID(n), text)));
}

// The tasks query lists `count` tasks, and each of their pages reads.
void PageContentLoaderTests::answerTasks(int count, const std::optional<QString> &edited)
{
    QJsonArray rows;
    for (int n = 1; n <= count; ++n) {
        rows.append(taskPage(n, edited));
        answerTask(n, u"Text of task %1"_s.arg(n), edited);
    }
    m_transport->answer({u"datasources"_s, u"query"_s, tasksSource, u"--limit"_s, u"100"_s, u"--json"_s},
                        json({{u"object"_s, u"list"_s},
                              {u"results"_s, rows},
                              {u"has_more"_s, false},
                              {u"next_cursor"_s, {}}}));
}

// Notion always names the command centre in its hyphenated form.
void PageContentLoaderTests::answerCommandCenter()
{
    const QJsonObject parent{{u"type"_s, u"workspace"_s}, {u"workspace"_s, true}};
    const QJsonObject page{{u"object"_s, u"page"_s},
                           {u"id"_s, commandCenterID},
                           {u"parent"_s, parent},
                           {u"properties"_s, QJsonObject{{u"title"_s, titled(u"Command Center"_s)}}}};
    const QString configured = Brand::current().page(PelmWorkspacePage::commandCenter)->id;
    m_transport->answer(pageRequest(configured), json(page));
    m_transport->answer(api(u"v1/pages/"_s + configured + u"/markdown"_s),
                        json(markdown(commandCenterID, u"Welcome"_s)));
}

void PageContentLoaderTests::useCommandCenter(const QString &configuredID)
{
    BrandConfig brand = Brand::current();
    brand.notion.workspacePages.insert(u"commandCenter"_s, {configuredID, u"Command Center"_s});
    Brand::use(brand);
}

void PageContentLoaderTests::refresh(WorkspaceModel &model)
{
    QVERIFY(awaitTask(finished(model.refresh()), 10000));
    QVERIFY(model.verifiedIdentity());
}

void PageContentLoaderTests::waitForRunEnd(const WorkspaceModel &model)
{
    QTRY_VERIFY_WITH_TIMEOUT(!model.content().contentLoading(), 10000);
}

// Runs `action` when a run has been published: the refresh has restored the cached pages and fixed
// the run's targets, and the run reads its first page only on a later turn.
void PageContentLoaderTests::atRunStart(const WorkspaceModel &model, std::function<void()> action)
{
    connect(&model.content(), &PageContentLoader::loadingChanged, this, [&model, action] {
        if (model.content().contentLoading())
            action();
    });
}

// Runs `action` on the next turn of the event loop once `completed` pages are done: the run has
// then asked for its next page and waits for the answer, which comes a turn later.
void PageContentLoaderTests::afterCompleted(const WorkspaceModel &model, int completed,
                                            std::function<void()> action)
{
    connect(&model.content(), &PageContentLoader::progressChanged, this, [&model, completed, action] {
        if (model.content().contentCompleted() == completed)
            QTimer::singleShot(0, action);
    });
}

// The pages whose page read was asked for, in order.
QStringList PageContentLoaderTests::fetchedPages() const
{
    QStringList pages;
    for (const FakeNotionTransport::Call &call : m_transport->calls()) {
        const QStringList &arguments = call.arguments;
        if (arguments.size() == 2 && arguments.at(1).startsWith(u"v1/pages/"_s) &&
            !arguments.at(1).endsWith(u"/markdown"_s))
            pages.append(arguments.at(1).mid(9));
    }
    return pages;
}

// How often the signed-in account was asked for.
qsizetype PageContentLoaderTests::identityChecks() const
{
    return std::count_if(m_transport->calls().cbegin(), m_transport->calls().cend(),
                         [](const FakeNotionTransport::Call &call) { return call.arguments == usersMe(); });
}

void PageContentLoaderTests::runLoadsSharedPagesFirstThenLibraryAndCaches()
{
    // Configured without hyphens, as a Notion link shows it.
    const QString plainCommandCenter = QString(commandCenterID).remove(u'-');
    useCommandCenter(plainCommandCenter);
    answerCommandCenter();
    answerTasks(2);
    const auto model = makeModel();
    QList<bool> loading;
    connect(&model->content(), &PageContentLoader::loadingChanged, this,
            [&] { loading.append(model->content().contentLoading()); });

    refresh(*model);
    QCOMPARE(model->content().contentTotal(), 3);
    waitForRunEnd(*model);

    QCOMPARE(loading, (QList<bool>{true, false}));
    QCOMPARE(fetchedPages(), (QStringList{plainCommandCenter, taskID(1), taskID(2)}));
    // Two by the refresh; then one before the first page and one after each page, which stands for
    // the next page's first check while nothing else runs between them.
    QCOMPARE(identityChecks(), 2 + 1 + 3);
    QCOMPARE(model->content().contentCompleted(), 3);
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{plainCommandCenter, taskID(1), taskID(2)}));
    QVERIFY(model->content().contentErrors().isEmpty());

    QVERIFY(model->content().content(commandCenterID));
    QCOMPARE(model->content().content(commandCenterID)->markdown, u"Welcome"_s);
    QVERIFY(model->content().contentIsCurrent(commandCenterID));
    QCOMPARE(model->content().content(taskID(2))->markdown, u"Text of task 2"_s);
    QVERIFY(model->content().contentIsCurrent(taskID(2)));

    // Every page was cached for the account.
    const QHash<QString, NotionPageContent> cached =
        NotionContentCache(m_cache->path()).load({commandCenterID, taskID(1), taskID(2)}, alexIdentity());
    QCOMPARE(cached.size(), 3);
    QCOMPARE(cached.value(taskID(1)).markdown, u"Text of task 1"_s);
}

void PageContentLoaderTests::noTargetsLeaveLoadingOff()
{
    answerTasks(0);
    const auto model = makeModel();
    QSignalSpy loadingChanges(&model->content(), &PageContentLoader::loadingChanged);

    refresh(*model);
    QVERIFY(m_transport->waitUntilIdle());
    QVERIFY(loadingChanges.isEmpty());
    QVERIFY(!model->content().contentLoading());
    QCOMPARE(model->content().contentTotal(), 0);
    QVERIFY(fetchedPages().isEmpty());
}

void PageContentLoaderTests::restoredContentShowsUntilTheRunFetchesIt()
{
    useCommandCenter(commandCenterID);
    answerCommandCenter();
    answerTasks(2);
    const NotionContentCache cache(m_cache->path());
    QVERIFY(cache.save(cachedPage(taskID(1), u"Cached task text"_s), alexIdentity()));
    QVERIFY(cache.save(cachedPage(commandCenterID, u"Cached welcome"_s), alexIdentity()));
    const auto model = makeModel();
    // Before the run has read anything: the library record shows its cached copy, not as current;
    // the shared page shows nothing older than this run.
    std::optional<QString> restoredText;
    bool restoredIsCurrent = true;
    bool sharedPageShown = true;
    bool uncachedPageShown = true;
    atRunStart(*model, [&] {
        if (const std::optional<NotionPageContent> restored = model->content().content(taskID(1)))
            restoredText = restored->markdown;
        restoredIsCurrent = model->content().contentIsCurrent(taskID(1));
        sharedPageShown = model->content().content(commandCenterID).has_value();
        uncachedPageShown = model->content().content(taskID(2)).has_value();
    });

    refresh(*model);
    QCOMPARE(restoredText, u"Cached task text"_s);
    QVERIFY(!restoredIsCurrent);
    QVERIFY(!sharedPageShown);
    QVERIFY(!uncachedPageShown);

    waitForRunEnd(*model);
    QCOMPARE(model->content().content(taskID(1))->markdown, u"Text of task 1"_s);
    QVERIFY(model->content().contentIsCurrent(taskID(1)));
    QCOMPARE(model->content().content(commandCenterID)->markdown, u"Welcome"_s);

    // Content already there is never replaced by the cached copy.
    QVERIFY(cache.save(cachedPage(taskID(1), u"Cached again"_s), alexIdentity()));
    QVERIFY(awaitTask(finished(model->content().restoreCachedContent(alexIdentity())), 10000));
    QCOMPARE(model->content().content(taskID(1))->markdown, u"Text of task 1"_s);
}

void PageContentLoaderTests::failedPageWithTheSameAccountMovesOn()
{
    answerTasks(3);
    m_transport->answer(pageRequest(taskID(2)), PelmDataError::sourceUnavailable(u"Task 2 is gone."_s));
    // The failed page's restored copy disappears with the failure.
    QVERIFY(NotionContentCache(m_cache->path()).save(cachedPage(taskID(2), u"Old"_s), alexIdentity()));
    const auto model = makeModel();
    bool restored = false;
    atRunStart(*model, [&] { restored = model->content().content(taskID(2)).has_value(); });

    refresh(*model);
    QVERIFY(restored);
    waitForRunEnd(*model);

    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2), taskID(3)}));
    // The check after the failure breaks the chain: task 3 checks first again.
    QCOMPARE(identityChecks(), 2 + 2 + 1 + 2);
    QCOMPARE(model->content().contentError(taskID(2)),
             PelmDataError::sourceUnavailable(u"Task 2 is gone."_s).message());
    QVERIFY(!model->content().content(taskID(2)));
    QVERIFY(!model->content().contentByID().contains(taskID(2)));
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID(1), taskID(3)}));
    QCOMPARE(model->content().contentCompleted(), 3);
    QCOMPARE(model->content().contentTotal(), 3);
    QVERIFY(model->content().contentIsCurrent(taskID(3)));
}

void PageContentLoaderTests::accountProblemAfterAFailedPageEndsTheRun_data()
{
    QTest::addColumn<Answer>("status");
    QTest::addColumn<bool>("keepsAccount");
    QTest::addColumn<bool>("adoptsSam");

    QTest::newRow("another account") << person(sam) << false << true;
    QTest::newRow("disconnected") << Answer(PelmDataError::sourceUnavailable(u"offline"_s)) << true << false;
    QTest::newRow("unverified") << Answer(QByteArray("{\"object\":\"list\"}")) << false << false;
}

void PageContentLoaderTests::accountProblemAfterAFailedPageEndsTheRun()
{
    QFETCH(Answer, status);
    QFETCH(bool, keepsAccount);
    QFETCH(bool, adoptsSam);

    // What the identity check will report, as the service words it.
    const auto probe = std::make_shared<FakeNotionTransport>();
    probe->answer(usersMe(), status);
    const std::optional<NotionIdentityStatus> reported =
        awaitTask(NotionService(probe, false).identityStatus());
    QVERIFY(reported);

    answerTasks(3);
    m_transport->answer(pageRequest(taskID(2)), PelmDataError::sourceUnavailable(u"Task 2 is gone."_s));
    // Two checks by the refresh, two around task 1, whose last stands for task 2's first; the check
    // after task 2's failure sees the problem.
    m_transport->answerInTurn(usersMe(), {person(alex), person(alex), person(alex), person(alex), status});
    const auto model = makeModel();

    // The run may end the account before the refresh has finished writing its cache.
    QVERIFY(awaitTask(finished(model->refresh()), 10000));
    waitForRunEnd(*model);

    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2)}));
    QVERIFY(!model->content().contentLoading());
    if (adoptsSam) {
        QCOMPARE(model->verifiedIdentity(), NotionIdentity::fromID(sam, std::nullopt));
        QCOMPARE(model->connectionMessage(), accountChanged);
        QVERIFY(model->content().contentByID().isEmpty());
    } else {
        QCOMPARE(bool(model->verifiedIdentity()), keepsAccount);
        QCOMPARE(model->connectionMessage(), reported->reason());
    }
    if (keepsAccount) {
        // Disconnected: everything is marked, the progress of the ended run stays.
        QCOMPARE(model->snapshots().value(PelmCollection::tasks).error, reported->reason());
        QCOMPARE(model->content().contentCompleted(), 1);
        QCOMPARE(model->content().contentTotal(), 3);
    }
    QVERIFY(model->content().currentContentIDs().isEmpty());
}

void PageContentLoaderTests::stopDropsTheRunsLateResult()
{
    answerTasks(3);
    m_transport->answer(pageRequest(taskID(1)), PelmDataError::sourceUnavailable(u"Task 1 is gone."_s));
    const auto model = makeModel();
    // Stops while task 3 is being read: the timer fires before the helper's answer.
    afterCompleted(*model, 2, [&] { model->content().stopContentLoading(); });
    QHash<QString, NotionPageContent> contentAtStop;
    QHash<QString, QString> errorsAtStop;
    afterCompleted(*model, 2, [&] {
        contentAtStop = model->content().contentByID();
        errorsAtStop = model->content().contentErrors();
    });

    refresh(*model);
    QTRY_VERIFY_WITH_TIMEOUT(!model->content().contentLoading(), 10000);
    QCOMPARE(model->content().contentCompleted(), 0);
    QCOMPARE(model->content().contentTotal(), 0);
    QVERIFY(model->content().currentContentIDs().isEmpty());

    // Task 3's read finishes and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(fetchedPages().size(), 3, 10000);
    QVERIFY(m_transport->waitUntilIdle());
    QVERIFY(errorsAtStop.contains(taskID(1)));
    QCOMPARE(model->content().contentByID(), contentAtStop);
    QCOMPARE(model->content().contentErrors(), errorsAtStop);
    QVERIFY(!model->content().contentByID().contains(taskID(3)));
    QCOMPARE(model->content().contentCompleted(), 0);
    QVERIFY(!model->content().contentLoading());
}

void PageContentLoaderTests::newRefreshRestartsTheRunFromZero()
{
    answerTasks(2);
    m_transport->answerInTurn(
        api(u"v1/pages/"_s + taskID(2) + u"/markdown"_s),
        {json(markdown(taskID(2), u"First run"_s)), json(markdown(taskID(2), u"Second run"_s))});
    // The first run's text of task 2 stays in flight until the second refresh has stopped that run.
    const auto gate = std::make_shared<Gate>();
    const auto held =
        std::make_shared<HeldTransport>(m_transport, api(u"v1/pages/"_s + taskID(2) + u"/markdown"_s), gate);
    const auto model =
        std::make_unique<WorkspaceModel>(NotionService(held, false), m_cache->path(), QStringList());
    QStringList shownTexts;
    connect(&model->content(), &PageContentLoader::pagesChanged, this, [&] {
        if (model->content().contentByID().contains(taskID(2)))
            shownTexts.append(model->content().contentByID().value(taskID(2)).markdown);
    });

    refresh(*model);
    // The first refresh has ended, and its run waits for task 2's text.
    QTRY_VERIFY_WITH_TIMEOUT(held->isHolding() && !model->syncing(), 10000);
    QCOMPARE(model->content().contentCompleted(), 1);
    model->refresh();
    QCOMPARE(model->content().contentCompleted(), 0);
    QCOMPARE(model->content().contentTotal(), 0);
    // The first run's text arrives and is dropped.
    gate->open();
    QTRY_VERIFY_WITH_TIMEOUT(!held->isHolding() && !model->syncing() && !model->content().contentLoading(),
                             10000);

    QCOMPARE(shownTexts, QStringList{u"Second run"_s});
    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2), taskID(1), taskID(2)}));
    QCOMPARE(model->content().contentTotal(), 2);
    QCOMPARE(model->content().contentCompleted(), 2);
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID(1), taskID(2)}));
}

void PageContentLoaderTests::targetsStayFixedWhenCollectionsAgeDuringTheRun()
{
    answerTasks(3);
    const auto model = makeModel();
    // The run outlasts the fifteen minutes the tasks stay current: they age out as it starts.
    qsizetype libraryAtStart = 0;
    qsizetype libraryAged = -1;
    atRunStart(*model, [&] {
        libraryAtStart = model->content().libraryRecords().size();
        model->content().setLibraryClock([] { return QDateTime::currentDateTime().addSecs(1000); });
        libraryAged = model->content().libraryRecords().size();
    });

    refresh(*model);
    QCOMPARE(libraryAtStart, 3);
    QCOMPARE(libraryAged, 0);
    waitForRunEnd(*model);

    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2), taskID(3)}));
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID(1), taskID(2), taskID(3)}));
    QCOMPARE(model->content().contentCompleted(), 3);
    // Out of the library, the pages are no longer offered, though their content stays.
    QVERIFY(!model->content().content(taskID(1)));
    QVERIFY(model->content().contentByID().contains(taskID(1)));
}

void PageContentLoaderTests::unwritableCacheKeepsPagesCurrent()
{
    answerTasks(2);
    // A file where the cache folder should be.
    const QString blocked = m_cache->filePath(u"blocked"_s);
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const auto model = makeModel(blocked);

    refresh(*model);
    waitForRunEnd(*model);

    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID(1), taskID(2)}));
    QCOMPARE(model->content().contentCompleted(), 2);
    QVERIFY(model->content().contentIsCurrent(taskID(1)));
    QCOMPARE(model->content().contentError(taskID(1)), offlineCopyFailed);
    QCOMPARE(model->content().contentError(taskID(2)), offlineCopyFailed);
}

void PageContentLoaderTests::modelGoneMidRunEndsTheRun()
{
    answerTasks(3);
    auto model = makeModel();
    afterCompleted(*model, 1, [&] { model.reset(); });
    // The model may go while the refresh still writes its cache; the refresh then ends too.
    QVERIFY(awaitTask(finished(model->refresh()), 10000));
    // The read of task 2 in flight answers, and the run ends without a model to write to.
    QTRY_VERIFY_WITH_TIMEOUT(!model, 10000);
    QVERIFY(m_transport->waitUntilIdle());
    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2)}));
}

void PageContentLoaderTests::lookupsMatchEveryFormOfAPageID_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("as Notion wrote it") << u"same"_s;
    QTest::newRow("without hyphens") << u"plain"_s;
    QTest::newRow("in capitals") << u"capitals"_s;
}

void PageContentLoaderTests::lookupsMatchEveryFormOfAPageID()
{
    QFETCH(QString, form);
    answerTasks(2);
    m_transport->answer(pageRequest(taskID(2)), PelmDataError::sourceUnavailable(u"Task 2 is gone."_s));
    const auto model = makeModel();
    refresh(*model);
    waitForRunEnd(*model);

    WorkRecord record = model->content().libraryRecords().constFirst();
    QCOMPARE(record.id, taskID(1));
    const QString asked = inForm(taskID(1), form);
    record.id = asked;
    QCOMPARE(model->content().currentLibraryRecord(record)->id, taskID(1));
    QCOMPARE(model->content().content(asked)->markdown, u"Text of task 1"_s);
    QVERIFY(model->content().contentIsCurrent(asked));
    // The error is kept under the id the run asked with and found through the record.
    QCOMPARE(model->content().contentError(inForm(taskID(2), form)),
             PelmDataError::sourceUnavailable(u"Task 2 is gone."_s).message());

    // A record of another collection with the same page id is not this record.
    record.collection = PelmCollection::projects;
    QVERIFY(!model->content().currentLibraryRecord(record));
}

void PageContentLoaderTests::libraryHoldsOnlyCurrentDataOfTheAccount()
{
    answerTasks(2);
    const auto model = makeModel();
    refresh(*model);
    waitForRunEnd(*model);

    QCOMPARE(pageIDs(model->content().libraryRows(PelmCollection::tasks)),
             (QStringList{taskID(1), taskID(2)}));
    QVERIFY(model->content().libraryRows(PelmCollection::projects).isEmpty());
    const WorkRecord first = model->content().libraryRecords().constFirst();
    QVERIFY(model->content().hasCurrentLibraryRecord(first));
    // A copy that differs from what Notion now holds is last-known.
    WorkRecord older = first;
    older.title = u"Earlier title"_s;
    QVERIFY(!model->content().hasCurrentLibraryRecord(older));

    // Aged past fifteen minutes: nothing is offered, but an error still answers by its exact id.
    model->content().setLibraryClock([] { return QDateTime::currentDateTime().addSecs(901); });
    QVERIFY(model->content().libraryRecords().isEmpty());
    QVERIFY(!model->content().currentLibraryRecord(first));
    QVERIFY(!model->content().content(taskID(1)));
    QVERIFY(!model->content().contentIsCurrent(taskID(1)));
    model->content().setLibraryClock({});

    // Without a verified account nothing is offered, though snapshots and content are still held.
    ModelListsState::setIdentity(*model, std::nullopt);
    QVERIFY(model->content().libraryRecords().isEmpty());
    QVERIFY(!model->content().content(taskID(1)));
    QVERIFY(model->content().contentByID().contains(taskID(1)));
}

void PageContentLoaderTests::failedPageHidesItsProperties()
{
    answerTasks(2);
    m_transport->answer(pageRequest(taskID(2)), PelmDataError::sourceUnavailable(u"Task 2 is gone."_s));
    const auto model = makeModel();
    refresh(*model);
    waitForRunEnd(*model);

    const QList<WorkRecord> library = model->content().libraryRecords();
    QCOMPARE(library.size(), 2);
    QCOMPARE(model->content().visibleNamedProperties(library.at(0)),
             library.at(0).properties.value_or(QList<NotionField>()));
    QVERIFY(!library.at(0).properties.value_or(QList<NotionField>()).isEmpty());
    QVERIFY(model->content().visibleNamedProperties(library.at(1)).isEmpty());
    QVERIFY(!library.at(1).properties.value_or(QList<NotionField>()).isEmpty());
}

void PageContentLoaderTests::restoredCopyCountsOnlyWhenProvablyCurrent_data()
{
    QTest::addColumn<QDateTime>("copyChecked");
    QTest::addColumn<std::optional<QString>>("copyEdit");
    QTest::addColumn<QString>("listedEdit");
    QTest::addColumn<bool>("writtenFirst");
    QTest::addColumn<bool>("proven");

    const QDateTime edited = QDateTime::fromString(oldEdit, Qt::ISODateWithMs);
    const std::optional<QString> kept = oldEdit;
    QTest::newRow("read a minute after the edit the refresh lists")
        << edited.addSecs(120) << kept << oldEdit << false << true;
    QTest::newRow("edited since the copy was read")
        << edited.addSecs(120) << kept << u"2025-01-07T10:00:00.000Z"_s << false << false;
    QTest::newRow("a copy that kept no edit time")
        << edited.addSecs(120) << std::optional<QString>() << oldEdit << false << false;
    QTest::newRow("read within the minute of the edit")
        << edited.addSecs(30) << kept << oldEdit << false << false;
    QTest::newRow("written before the run reached it")
        << edited.addSecs(120) << kept << oldEdit << true << false;
}

void PageContentLoaderTests::restoredCopyCountsOnlyWhenProvablyCurrent()
{
    QFETCH(QDateTime, copyChecked);
    QFETCH(std::optional<QString>, copyEdit);
    QFETCH(QString, listedEdit);
    QFETCH(bool, writtenFirst);
    QFETCH(bool, proven);

    // A shared page is read whatever it holds; task 2 has no copy.
    useCommandCenter(commandCenterID);
    answerCommandCenter();
    answerTasks(2, listedEdit);
    QVERIFY(NotionContentCache(m_cache->path())
                .save(cachedPage(taskID(1), u"Cached task text"_s, copyChecked, copyEdit), alexIdentity()));
    const auto model = makeModel();
    if (writtenFirst)
        atRunStart(*model, [&] { model->content().recordWritten(taskID(1)); });

    refresh(*model);
    waitForRunEnd(*model);

    QCOMPARE(fetchedPages(), proven ? (QStringList{commandCenterID, taskID(2)})
                                    : (QStringList{commandCenterID, taskID(1), taskID(2)}));
    // No run for a proven page, and the chain of checks runs on over it.
    QCOMPARE(identityChecks(), proven ? 2 + 2 + 1 : 2 + 2 + 1 + 1);
    QCOMPARE(model->content().contentTotal(), 3);
    QCOMPARE(model->content().contentCompleted(), 3);
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{commandCenterID, taskID(1), taskID(2)}));
    QVERIFY(model->content().contentErrors().isEmpty());
    const std::optional<NotionPageContent> shown = model->content().content(taskID(1));
    QVERIFY(shown);
    QCOMPARE(shown->markdown, proven ? u"Cached task text"_s : u"Text of task 1"_s);
    if (proven) {
        // The refresh's read of the tasks proved the text current: it was checked then.
        QCOMPARE(shown->checkedAt, model->snapshots().value(PelmCollection::tasks).updatedAt);
    }
}

void PageContentLoaderTests::pauseFinishesThePageInFlightAndWaits()
{
    answerTasks(3);
    const auto model = makeModel();
    // Task 2 is being read when the pause comes.
    afterCompleted(*model, 1, [&] { model->content().pauseContentLoading(); });

    refresh(*model);
    QTRY_COMPARE_WITH_TIMEOUT(model->content().contentCompleted(), 2, 10000);
    QVERIFY(m_transport->waitUntilIdle());
    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2)}));
    QVERIFY(model->content().contentLoading());
    QVERIFY(model->content().contentIsCurrent(taskID(2)));
    const qsizetype checksBefore = identityChecks();

    model->content().resumeContentLoading();
    waitForRunEnd(*model);
    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2), taskID(3)}));
    QCOMPARE(model->content().contentCompleted(), 3);
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID(1), taskID(2), taskID(3)}));
    // Other runs may have come between: the page after a pause checks the account first.
    QCOMPARE(identityChecks() - checksBefore, 2);
}

void PageContentLoaderTests::runPausedStaysEndedWhenItIsNoLongerCurrent_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("stopped") << u"stop"_s;
    QTest::newRow("another account found after the page in flight failed") << u"failed"_s;
    QTest::newRow("the verified account replaced") << u"replaced"_s;
}

void PageContentLoaderTests::runPausedStaysEndedWhenItIsNoLongerCurrent()
{
    QFETCH(QString, ending);
    const NotionIdentity samIdentity = *NotionIdentity::fromID(sam, std::nullopt);
    answerTasks(3);
    if (ending == u"failed"_s) {
        m_transport->answer(pageRequest(taskID(2)), PelmDataError::sourceUnavailable(u"Task 2 is gone."_s));
        m_transport->answerInTurn(usersMe(),
                                  {person(alex), person(alex), person(alex), person(alex), person(sam)});
    }
    const auto model = makeModel();
    afterCompleted(*model, 1, [&] { model->content().pauseContentLoading(); });

    refresh(*model);
    if (ending == u"failed"_s) {
        QTRY_COMPARE_WITH_TIMEOUT(model->verifiedIdentity(), std::optional(samIdentity), 10000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(model->content().contentCompleted(), 2, 10000);
        if (ending == u"stop"_s)
            model->content().stopContentLoading();
        else
            ModelListsState::setIdentity(*model, samIdentity);
    }

    model->content().resumeContentLoading();
    waitForRunEnd(*model);
    QVERIFY(m_transport->waitUntilIdle());
    QCOMPARE(fetchedPages(), (QStringList{taskID(1), taskID(2)}));
    QVERIFY(!model->content().contentLoading());
}

void PageContentLoaderTests::writtenPageIsReadAgainAtTheEnd_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("afterPages"); // the write comes while the next page is read
    QTest::addColumn<QStringList>("shownTexts");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<int>("total");

    QTest::newRow("a page already read")
        << 1 << 2 << QStringList{u"First read"_s, u"Second read"_s} << true << 4;
    // Its text may be older than the write: it is not shown.
    QTest::newRow("the page being read") << 3 << 2 << QStringList{u"Second read"_s} << false << 4;
    QTest::newRow("a page not yet reached") << 3 << 1 << QStringList{u"First read"_s} << false << 3;
}

void PageContentLoaderTests::writtenPageIsReadAgainAtTheEnd()
{
    QFETCH(int, written);
    QFETCH(int, afterPages);
    QFETCH(QStringList, shownTexts);
    QFETCH(bool, flagged);
    QFETCH(int, total);

    answerTasks(3);
    m_transport->answerInTurn(api(u"v1/pages/"_s + taskID(written) + u"/markdown"_s),
                              {json(markdown(taskID(written), u"First read"_s)),
                               json(markdown(taskID(written), u"Second read"_s))});
    const auto model = makeModel();
    QStringList shown;
    connect(&model->content(), &PageContentLoader::pagesChanged, this, [&] {
        const auto found = model->content().contentByID().constFind(taskID(written));
        if (found != model->content().contentByID().cend() &&
            shown.value(shown.size() - 1) != found->markdown)
            shown.append(found->markdown);
    });
    // As a save does it: paused when the write begins, told of the record, resumed when it ends.
    std::optional<QString> errorAfterWrite;
    afterCompleted(*model, afterPages, [&] {
        PageContentLoader &content = model->content();
        content.pauseContentLoading();
        content.recordWritten(taskID(written));
        errorAfterWrite = content.contentError(taskID(written));
        QVERIFY(!content.contentIsCurrent(taskID(written)));
        content.resumeContentLoading();
    });

    refresh(*model);
    waitForRunEnd(*model);

    QCOMPARE(errorAfterWrite.has_value(), flagged);
    if (flagged)
        QCOMPARE(*errorAfterWrite, u"Shared record changed. Refresh to check the latest page text."_s);
    QStringList expectedPages{taskID(1), taskID(2), taskID(3)};
    if (total == 4)
        expectedPages.append(taskID(written));
    QCOMPARE(fetchedPages(), expectedPages);
    QCOMPARE(shown, shownTexts);
    QCOMPARE(model->content().contentTotal(), total);
    QCOMPARE(model->content().contentCompleted(), total);
    // Read again, the page is current and its flag is gone.
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID(1), taskID(2), taskID(3)}));
    QVERIFY(model->content().contentErrors().isEmpty());
}

PELM_TEST_CLASS(PageContentLoaderTests)

} // namespace Pelmora

#include "PageContentLoaderTests.moc"
