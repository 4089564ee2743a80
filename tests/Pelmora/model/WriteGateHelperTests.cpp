/*
 * Drives saves and meeting recordings through a complete WorkspaceModel and compares three views
 * of the outcome: the model's snapshots and notice, the cache on disk, and the HTTP requests the
 * emulator logged. The write tests start from refreshedModel(), which refreshes and then empties
 * the request log, so what is logged later comes from the write or from the refresh's page
 * reading. Outside edits and faults go into the emulator between that refresh and the write, so
 * they meet the write alone. The emulator and the run log outlive the single test, so init()
 * resets both and gives each test a new cache folder and its own brand.
 */
#include "PelmCore/stores/WorkspaceCache.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/EmulatedNotion.h"
#include "support/HelperRunLog.h"
#include "support/HelperService.h"
#include "support/MeetingFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

// "Write the kickoff agenda", a work item of Alex's in the seeded workspace.
const QString kickoff = u"6b000002-0000-4000-8000-000000000004"_s;

QString queryPath(const QString &dataSourceID)
{
    return u"/v1/data_sources/"_s + dataSourceID + u"/query"_s;
}

// Returns a copy, so the result stays valid when the snapshot passed in was a temporary. An empty
// result reads as false, which lets callers put the call straight into QVERIFY.
std::optional<WorkRecord> find(const CollectionSnapshot &snapshot, const QString &id)
{
    for (const WorkRecord &record : snapshot.records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

// A meeting with two decisions and no follow-ups.
MeetingCapture twoDecisions()
{
    MeetingCapture capture = MeetingFixture::fullCapture();
    capture.title = u"Quarterly delivery review"_s;
    // Index 2 needs a fixture with at least three decisions. The list on the right copies both
    // entries before the assignment replaces the container they come from.
    capture.decisions = {capture.decisions.at(0), capture.decisions.at(2)};
    capture.actions.clear();
    return capture;
}

// A refresh checks the identity, queries the six collections, reads the members and checks the
// identity again; a save makes the update's seven runs and reads the collection again; a meeting
// with two decisions checks the identity, reads the schemas, creates and reads back each page and
// links them, then reads the collections again. Each run one after another at worst.
const int refreshWait = HelperService::worstCaseMilliseconds(9);
const int saveWait = HelperService::worstCaseMilliseconds(9);
const int meetingWait = HelperService::worstCaseMilliseconds(16);

} // namespace

// The guarded writes through the real ntn helper against the Notion emulator.
class WriteGateHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pageChangedSinceItWasRead();
    void confirmedSavePublishesTheReread();
    void failedRereadKeepsTheSavedRecord();
    void previewModeRunsNoHelper();
    void meetingRereadsTheCollectionsItWrote();
    void meetingSavedInPart();
    void rereadWithoutTheNewDecision();

private:
    // A model that refreshed through the helper, and the emulator's log cleared after it. Its
    // page-content run may still be reading pages.
    std::unique_ptr<WorkspaceModel> refreshedModel();
    // Gives a default record with an empty id when the task is not shown, so the save tests check
    // the id before they build a draft from it.
    WorkRecord kickoffRecord(const WorkspaceModel &model) const;
    QStringList requests() const;
    bool wrote() const;

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_cache;
    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
    // Bound to a part of m_notion, so it has to be declared after it: members are initialized in
    // order of declaration.
    NotionEmulator &m_emulator = m_notion.emulator();
    // Shared with the service of each model a test makes, so the runs of one test gather here and
    // cleanup() can print them.
    std::shared_ptr<HelperRunLog> m_runs = std::make_shared<HelperRunLog>();
};

void WriteGateHelperTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    PelmTest::keepUserFoldersIn(m_config);
    QString error;
    // When this check fails, Qt Test runs none of the test functions, so they can rely on a
    // started emulator.
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void WriteGateHelperTests::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    // Taken before Brand::use() below replaces it, as cleanup() puts this value back.
    m_savedBrand = Brand::current();
    BrandConfig brand = MeetingFixture::brand();
    // Starts from the default features, whatever the fixture's brand has switched on, then enables
    // the two that the meeting tests write to.
    brand.features = BrandFeatures();
    brand.features.meetings = true;
    brand.features.decisions = true;
    brand.notion.workspacePages.clear();
    Brand::use(brand);
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    m_runs->clear();
}

void WriteGateHelperTests::cleanup()
{
    // Qt Test calls this after a failed test too, so the log is printed while it still holds that
    // test's runs, and the brand is restored either way.
    if (QTest::currentTestFailed())
        m_runs->print(m_emulator);
    Brand::use(m_savedBrand);
}

std::unique_ptr<WorkspaceModel> WriteGateHelperTests::refreshedModel()
{
    auto model = std::make_unique<WorkspaceModel>(HelperService::make(std::nullopt, m_runs), m_cache->path(),
                                                  QStringList());
    // The outcome is not checked here; the save tests notice a refresh that brought nothing by the
    // empty id of the kickoff record.
    awaitTask(finished(model->refresh()), refreshWait);
    // Page reads of a run still under way may be logged after this, which is why tests filter the
    // log for "/query" and do not compare it whole.
    m_emulator.clearRequests();
    return model;
}

WorkRecord WriteGateHelperTests::kickoffRecord(const WorkspaceModel &model) const
{
    return find(model.snapshots().value(PelmCollection::tasks), kickoff).value_or(WorkRecord());
}

QStringList WriteGateHelperTests::requests() const
{
    return m_emulator.requestLines();
}

// Queries are POST requests as well, so a POST counts as a write only at exactly /v1/pages, where
// pages are created; a PATCH counts on whatever path.
bool WriteGateHelperTests::wrote() const
{
    const QList<NotionRequestRecord> &sent = m_emulator.requests();
    return std::any_of(sent.cbegin(), sent.cend(), [](const NotionRequestRecord &record) {
        return record.method == u"PATCH"_s || (record.method == u"POST"_s && record.path == u"/v1/pages"_s);
    });
}

// The page changes after the refresh, so the record given to save() is older than the page. The
// save has to end false with the conflict message before a PATCH is sent, and the shown snapshots
// stay as they were: the newer version is not merged in.
void WriteGateHelperTests::pageChangedSinceItWasRead()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    const WorkRecord record = kickoffRecord(*model);
    QVERIFY(!record.id.isEmpty());
    const auto shown = model->snapshots();
    // The outside edit touches Priority while the draft changes the title only, so the conflict
    // rests on the page having changed and not on two edits of the same property.
    QVERIFY(m_emulator.changePage(
        kickoff, {{u"Priority"_s, QJsonObject{{u"select"_s, QJsonObject{{u"name"_s, u"P3"_s}}}}}}));

    // The first ten characters of an ISO date are its day: "2026-11-20T09:30:00.000+01:00" becomes
    // "2026-11-20". The optional is dereferenced unchecked, so the kickoff task must have a due
    // date in the seeded workspace.
    WorkDraft draft{record.collection, u"Write the kickoff agenda v2"_s,
                    record.status,     record.priority,
                    record.ownerIDs,   record.dueDate->left(10),
                    record.summary,    record.projectIDs,
                    record.clientIDs,  record.workType};
    // awaitTask() wraps the task's bool in an optional, so this comparison also fails when it
    // hands back no value at all.
    QCOMPARE(awaitTask(model->writes().save(draft, record), saveWait), std::optional(false));
    QCOMPARE(model->notice(), std::optional(PelmDataError::conflict().message()));
    QVERIFY(!wrote());
    QCOMPARE(model->snapshots(), shown);
    QVERIFY(!model->writes().saving());
}

void WriteGateHelperTests::confirmedSavePublishesTheReread()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    const WorkRecord record = kickoffRecord(*model);
    QVERIFY(!record.id.isEmpty());

    // The title is typed with white space around it; the notice and the re-read record below must
    // both show it trimmed.
    WorkDraft draft{record.collection, u"  Write the kickoff agenda v2 "_s,
                    record.status,     u"P1"_s,
                    record.ownerIDs,   record.dueDate->left(10),
                    record.summary,    record.projectIDs,
                    record.clientIDs,  record.workType};
    QCOMPARE(awaitTask(model->writes().save(draft, record), saveWait), std::optional(true));
    QCOMPARE(model->notice(), std::optional(u"Saved to the shared "_s + Brand::current().companyName +
                                            u" workspace: Write the kickoff agenda v2"_s));
    const CollectionSnapshot tasks = model->snapshots().value(PelmCollection::tasks);
    QVERIFY(tasks.complete);
    QVERIFY(!tasks.stale);
    QCOMPARE(kickoffRecord(*model).title, u"Write the kickoff agenda v2"_s);
    QCOMPARE(kickoffRecord(*model).priority, std::optional(u"P1"_s));
    QVERIFY(model->currentCollections().contains(PelmCollection::tasks));
    // A second cache object on the same folder reads what reached the disk, not what the model
    // holds in memory. The cache is loaded by identity, so the model must still have a verified
    // one.
    QCOMPARE(
        WorkspaceCache(m_cache->path()).load(*model->verifiedIdentity()).value(PelmCollection::tasks).records,
        tasks.records);
    // Only the written collection is read again (the refresh's page-content run reads pages only).
    QCOMPARE(requests().filter(u"/query"_s),
             QStringList{u"POST "_s + queryPath(MeetingFixture::tasksSource)});
}

void WriteGateHelperTests::failedRereadKeepsTheSavedRecord()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    const WorkRecord record = kickoffRecord(*model);
    QVERIFY(!record.id.isEmpty());
    const CollectionSnapshot before = model->snapshots().value(PelmCollection::tasks);
    // Set after the refresh, so the re-read that follows the write uses up this one answer. The
    // write itself goes through, and save() therefore still returns true.
    m_emulator.answerNext(u"POST"_s, queryPath(MeetingFixture::tasksSource),
                          NotionReply::error(503, u"service_unavailable"_s, u"Notion is down."_s));

    WorkDraft draft{
        record.collection,        record.title,   u"Doing"_s,        record.priority,  record.ownerIDs,
        record.dueDate->left(10), record.summary, record.projectIDs, record.clientIDs, record.workType};
    QCOMPARE(awaitTask(model->writes().save(draft, record), saveWait), std::optional(true));
    QCOMPARE(model->notice(),
             std::optional(u"Saved and verified in the shared workspace, but this list could not refresh. "
                           u"Refresh before making another change."_s));
    QCOMPARE(model->connectionMessage(),
             u"Some sources need attention. Open their status below for details."_s);

    const CollectionSnapshot tasks = model->snapshots().value(PelmCollection::tasks);
    // The same count with the new status below shows that the saved record took the place of its
    // old version and was not added beside it.
    QCOMPARE(tasks.records.size(), before.records.size());
    QCOMPARE(kickoffRecord(*model).status, std::optional(u"Doing"_s));
    QVERIFY(tasks.stale);
    QVERIFY(!tasks.complete);
    QVERIFY(tasks.error && !tasks.error->isEmpty());
    // The time stays that of the last full read, and the cache below keeps the list from then,
    // because the merged list is not something Notion returned.
    QCOMPARE(tasks.updatedAt, before.updatedAt);
    QCOMPARE(
        WorkspaceCache(m_cache->path()).load(*model->verifiedIdentity()).value(PelmCollection::tasks).records,
        before.records);
}

void WriteGateHelperTests::previewModeRunsNoHelper()
{
    // The model gets the same helper service as in the other tests, so a run that slipped past
    // preview mode would reach the emulator and show in its log.
    WorkspaceModel model(HelperService::make(std::nullopt, m_runs), m_cache->path(), {u"--demo"_s});
    awaitTask(finished(model.refresh()), refreshWait);
    const QList<WorkRecord> tasks = model.lists().workspaceTasks();
    QVERIFY(!tasks.isEmpty());
    // From here the log covers the writes alone. The check for an empty cache folder at the end
    // covers the refresh as well.
    m_emulator.clearRequests();

    WorkDraft draft{PelmCollection::tasks, u"New request"_s, {}, {}, {}, {}, {}, {}, {}, {}};
    QCOMPARE(awaitTask(model.writes().save(draft, std::nullopt), saveWait), std::optional(false));
    QCOMPARE(model.notice(), std::optional(u"Preview mode never changes shared records."_s));
    const auto meeting = awaitTask(model.writes().recordMeeting(twoDecisions()), meetingWait);
    // Two optionals are nested here: the outer one says that the wait brought a value, the inner
    // one is empty because the meeting was refused.
    QVERIFY(meeting && !*meeting);
    QVERIFY(!model.writes().saving());
    QCOMPARE(requests(), QStringList());
    QVERIFY(QDir(m_cache->path()).isEmpty());
}

void WriteGateHelperTests::meetingRereadsTheCollectionsItWrote()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();

    const auto result = awaitTask(model->writes().recordMeeting(twoDecisions()), meetingWait);
    QVERIFY(result && *result);
    QVERIFY((*result)->isComplete());
    QCOMPARE((*result)->decisions.size(), 2);
    QCOMPARE(model->notice(),
             std::optional(u"Recorded Quarterly delivery review with 2 decisions and 0 follow-ups."_s));
    // One query for the meetings and one for the decisions, in this order. The tasks are not read
    // again, since this capture has no follow-ups that would write there.
    QCOMPARE(requests().filter(u"/query"_s),
             (QStringList{u"POST "_s + queryPath(MeetingFixture::meetingsSource),
                          u"POST "_s + queryPath(MeetingFixture::decisionsSource)}));
    // What the result lists as saved must be found in the model and on disk by the time
    // recordMeeting() has ended; there is no further wait.
    for (const WorkRecord &saved : (*result)->saved()) {
        const CollectionSnapshot shown = model->snapshots().value(saved.collection);
        QVERIFY(find(shown, saved.id));
        QVERIFY(shown.complete);
        QVERIFY(find(WorkspaceCache(m_cache->path()).load(*model->verifiedIdentity()).value(saved.collection),
                     saved.id));
    }
    QVERIFY(!model->writes().saving());
}

// The second decision's write fails: the meeting and the first decision were saved and are re-read.
void WriteGateHelperTests::meetingSavedInPart()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    NotionFault failure{u"POST"_s, u"/v1/pages"_s,
                        NotionReply::error(400, u"validation_error"_s, u"Refused."_s)};
    // Pages are created in the order meeting, first decision, second decision. Skipping two lets
    // the first two through, so the third creation gets the 400.
    failure.skip = 2;
    m_emulator.addFault(failure);

    const auto result = awaitTask(model->writes().recordMeeting(twoDecisions()), meetingWait);
    QVERIFY(result && *result);
    // A meeting saved in part still yields a result, with the failure text set beside the records
    // that were saved; an empty result would hide them.
    QVERIFY((*result)->failure);
    QCOMPARE((*result)->decisions.size(), 1);
    QCOMPARE(model->notice(), (*result)->failure);
    QCOMPARE(requests().filter(u"/query"_s),
             (QStringList{u"POST "_s + queryPath(MeetingFixture::meetingsSource),
                          u"POST "_s + queryPath(MeetingFixture::decisionsSource)}));
    QVERIFY(find(model->snapshots().value(PelmCollection::decisions), (*result)->decisions.constFirst().id));
}

// Notion's list does not show the new decisions yet: the list keeps what it had and adds them.
void WriteGateHelperTests::rereadWithoutTheNewDecision()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    const CollectionSnapshot before = model->snapshots().value(PelmCollection::decisions);
    // This is a well-formed answer with no records, not an error like a 503. The model can only
    // tell that the list is behind because the decisions it has just saved are not in it.
    m_emulator.answerNext(u"POST"_s, queryPath(MeetingFixture::decisionsSource),
                          NotionReply::json({{u"object"_s, u"list"_s},
                                             {u"results"_s, QJsonArray()},
                                             {u"has_more"_s, false},
                                             {u"next_cursor"_s, QJsonValue::Null}}));

    const auto result = awaitTask(model->writes().recordMeeting(twoDecisions()), meetingWait);
    QVERIFY(result && *result);
    const CollectionSnapshot decisions = model->snapshots().value(PelmCollection::decisions);
    // With n records before, indexes 0 to n-1 must be unchanged and the two new decisions follow
    // from index n, in the order the result gives them.
    QCOMPARE(decisions.records.mid(0, before.records.size()), before.records);
    QCOMPARE(decisions.records.mid(before.records.size()), (*result)->decisions);
    QVERIFY(decisions.stale);
    QVERIFY(!decisions.complete);
    // Stale and incomplete but without an error: the query itself succeeded, so there is no
    // message to show, and the notice below is the usual one for a recorded meeting.
    QCOMPARE(decisions.error, std::optional<QString>());
    QCOMPARE(decisions.updatedAt, before.updatedAt);
    QCOMPARE(model->notice(),
             std::optional(u"Recorded Quarterly delivery review with 2 decisions and 0 follow-ups."_s));
}

PELM_TEST_CLASS(WriteGateHelperTests)
#include "WriteGateHelperTests.moc"
