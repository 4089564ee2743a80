/*
 * Checks saves, status changes and meeting recordings of a WorkspaceModel whose helper runs get
 * answers registered by argument list, so a test decides what each check, update and re-read
 * finds. init() registers the task, project and client lists; refreshedModel() refreshes, waits
 * for the page reading and clears the call log; a test then swaps in the answers its write is to
 * meet and starts the write. That order matters, because answers swapped earlier would already
 * shape the refresh. SteeredTransport controls timing for the one test where a save and the page
 * reading overlap. Methods ending in _data supply the rows that their namesakes fetch.
 */
#include "PelmCore/stores/WorkspaceCache.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/RecordingCaches.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"
#include "support/WritingFixture.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace PelmCore;
using namespace PelmTest;
using namespace PelmTest::WritingFixture;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

using DraftEdit = std::function<void(WorkDraft &)>;
// A write of the shown task, started and not yet awaited.
using Write = std::function<QCoro::Task<bool>(WorkspaceModel &, const WorkRecord &)>;

// The second task in the list: the neighbour an edit must leave alone, and the saved record in the
// test where the page reading is under way.
const QString otherTaskID = u"7a5c0000-0000-4000-8000-000000000002"_s;

// Answers are registered under the whole argument list, so the order and the limit here have to
// agree with what the service asks for.
QStringList query(PelmCollection collection)
{
    return {u"datasources"_s, u"query"_s, collection.dataSourceID(), u"--limit"_s, u"100"_s, u"--json"_s};
}

// has_more is false, so a single answer is the whole list and the read of the collection counts as
// complete.
QByteArray listOf(const QList<Page> &pages)
{
    QJsonArray results;
    for (const Page &page : pages)
        results.append(pageJson(page));
    return json({{u"object"_s, u"list"_s}, {u"results"_s, results}, {u"has_more"_s, false}});
}

// The name is the same whatever the id, so only the id tells two accounts apart.
QByteArray personAnswer(const QString &id)
{
    return json(
        {{u"object"_s, u"user"_s}, {u"type"_s, u"person"_s}, {u"id"_s, id}, {u"name"_s, u"Someone"_s}});
}

// An answer that holds an error in place of bytes. Its text matters: the test of a failed re-read
// expects it as the error of the snapshot.
FakeNotionTransport::Answer unreachable()
{
    return PelmDataError::sourceUnavailable(u"Notion could not be reached."_s);
}

// The edited work item as the workspace first serves it.
Page currentTask()
{
    // Id and title keep Page's defaults, and the tests look this page up as taskID.
    Page page;
    page.status = u"Doing"_s;
    page.priority = u"P1"_s;
    page.ownerIDs = {alex, sam};
    // Carries a time and an offset, while the tests put only the day, "2026-11-20", into their
    // drafts. The comparison has to treat the two as equal, or each of those edits would also send
    // a due date.
    page.dueDate = u"2026-11-20T09:30:00.000+01:00"_s;
    page.notes = u"Front desk report"_s;
    page.projectIDs = {projectA};
    page.clientIDs = {clientA};
    page.workType = u"Task"_s;
    return page;
}

Page otherTask()
{
    Page page;
    // Id and title are set here because the defaults are already taken by the page of
    // currentTask().
    page.id = otherTaskID;
    page.title = u"Renew the domain"_s;
    page.status = u"Inbox"_s;
    return page;
}

// The draft the editor opens with for `record`.
WorkDraft draftOf(const WorkRecord &record)
{
    // The values go by position, so they must follow the order of WorkDraft's fields. The due date
    // is copied whole, time included; tests that want the day alone set it afterwards.
    return {record.collection, record.title,   record.status,     record.priority,  record.ownerIDs,
            record.dueDate,    record.summary, record.projectIDs, record.clientIDs, record.workType};
}

QString savedNotice(const QString &title)
{
    // Reads the company name from the brand in use at the moment of the call, so the expected text
    // is not tied to one fixed name.
    return u"Saved to the shared "_s + Brand::current().companyName + u" workspace: "_s + title;
}

const QString mergedNotice =
    u"Saved and verified in the shared workspace, but this list could not refresh. Refresh before making another change."_s;
const QString attention = u"Some sources need attention. Open their status below for details."_s;

// The fake helper, steered by a test: an action runs when a chosen request is first asked, and a
// write's answer waits for `release`, so other work can reach where it would go on meanwhile.
class SteeredTransport final : public NotionTransport {
public:
    explicit SteeredTransport(std::shared_ptr<FakeNotionTransport> fake)
        : m_fake(std::move(fake))
    {
        // The promise is started here and finished in release(); in between, the future that a
        // held write awaits stays unfinished.
        m_release.start();
    }

    // Keeps one request and one action; a second call replaces both.
    void whenAsked(const QStringList &arguments, std::function<void()> action)
    {
        m_asked = arguments;
        m_action = std::move(action);
    }
    // The future stays finished after this, so a write that comes later is not held.
    void release() { m_release.finish(); }

    QCoro::Task<FakeNotionTransport::Answer> run(QStringList arguments,
                                                 std::optional<QByteArray> input) const override
    {
        // Read before the arguments are moved away below. The argument "-X" marks a write, as in
        // "api -X PATCH v1/pages/" followed by the page id.
        const bool write = arguments.contains(u"-X"_s);
        if (arguments == m_asked && m_action)
            QTimer::singleShot(0, std::exchange(m_action, {}));
        // The fake answers before the wait below, so what is held back is the answer of a write
        // and not the request.
        FakeNotionTransport::Answer answer = co_await m_fake->run(std::move(arguments), std::move(input));
        if (write)
            co_await m_release.future();
        co_return answer;
    }
    std::optional<quint64> runsStarted() const override { return m_fake->runsStarted(); }

private:
    // Shared with the test, which goes on registering answers and reading calls through its own
    // pointer.
    std::shared_ptr<FakeNotionTransport> m_fake;
    QStringList m_asked;
    // Mutable because run() is const and still has to empty the action once it is scheduled.
    mutable std::function<void()> m_action;
    QPromise<void> m_release;
};

} // namespace

// The model's guarded writes over an in-process workspace: the gate, the edit comparison, the checks
// after the write and what is published, cached and flagged.
class WriteGateTests final : public FakeWorkspaceTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Undoes the brand changes of init() and of the test that removes collections.
    void cleanup() { restoreBrand(); }

    void previewModeNeverWrites();
    void noVerifiedIdentity();
    void refusedByThePreWriteCheck_data();
    void refusedByThePreWriteCheck();
    void oneWriteAtATime();
    void editThatChangesNothing_data();
    void editThatChangesNothing();
    void editSendsOnlyWhatChanged_data();
    void editSendsOnlyWhatChanged();
    void completeRereadIsPublishedCachedAndFlagged();
    void saveGoesBeforeThePageTextRun();
    void failedRereadMergesTheSavedRecord_data();
    void failedRereadMergesTheSavedRecord();
    void identityLostAfterTheWrite_data();
    void identityLostAfterTheWrite();
    void changeStatusSendsTheStatusOnly();
    void writeNamesTheRecordItSaves_data();
    void writeNamesTheRecordItSaves();
    void changeStatusWithoutEffect_data();
    void changeStatusWithoutEffect();
    void cacheFilesStayOffTheGuiThread();

private:
    std::unique_ptr<WorkspaceModel> makeModel(const QStringList &arguments = {});
    // A model that refreshed as Alex over the served workspace.
    std::unique_ptr<WorkspaceModel> refreshedModel();
    WorkRecord shownTask(const WorkspaceModel &model, const QString &id = taskID) const;
    QStringList patchedProperties() const;
    // The answers of an edit of the task by `change`, with the re-read that follows it.
    void serveEdit(const WorkChange &change, const FakeNotionTransport::Answer &reread);
    // The workspace with the task, and the task's page text for the refresh's page-content run.
    void serveTaskWithPageText();

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_cache;
};

void WriteGateTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    PelmTest::keepUserFoldersIn(m_config);
}

void WriteGateTests::init()
{
    // Comes first, since the brand read next and the answers registered below build on what it
    // sets up.
    setUpWorkspace();
    BrandConfig brand = Brand::current();
    // Default features and no workspace pages keep the refresh independent of what the brand has
    // switched on or lists.
    brand.features = BrandFeatures();
    brand.notion.workspacePages.clear();
    Brand::use(brand);

    // The lists fit together: the first task links project A and client A, and project A links
    // client A. Project B and client B are there for edits to point at.
    m_transport->answer(query(PelmCollection::tasks), listOf({currentTask(), otherTask()}));
    m_transport->answer(query(PelmCollection::projects),
                        listOf({projectPage(projectA, {clientA}), projectPage(projectB, {})}));
    m_transport->answer(query(PelmCollection::clients), listOf({clientPage(clientA), clientPage(clientB)}));
    // A new folder for each test, so nothing cached by an earlier test can appear; the previous
    // folder is deleted with the object it replaces.
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
}

std::unique_ptr<WorkspaceModel> WriteGateTests::makeModel(const QStringList &arguments)
{
    return std::make_unique<WorkspaceModel>(service(), m_cache->path(), arguments);
}

std::unique_ptr<WorkspaceModel> WriteGateTests::refreshedModel()
{
    std::unique_ptr<WorkspaceModel> model = makeModel();
    awaitTask(finished(model->refresh()));
    // A page-content run would interleave its own helper runs with the write's.
    if (!QTest::qWaitFor([&model] { return !model->content().contentLoading(); }, 10000))
        qWarning("The page-content run did not end.");
    // Drops the calls of the refresh and its page reading, so call counts and patchedProperties()
    // see only what comes after.
    m_transport->clearCalls();
    return model;
}

// Returns a default record when the task is not shown. The result is a copy, so it stays the
// version read here even after a write has published a newer one, which is what a test needs as
// the base of its draft.
WorkRecord WriteGateTests::shownTask(const WorkspaceModel &model, const QString &id) const
{
    for (const WorkRecord &record : model.snapshots().value(PelmCollection::tasks).records) {
        if (record.id == id)
            return record;
    }
    return {};
}

void WriteGateTests::serveTaskWithPageText()
{
    // These answers have to stand before the refresh, whose page reading asks for them. A text
    // with truncated false and no unknown blocks is one given in full.
    serve(currentTask());
    m_transport->answer({u"api"_s, u"v1/pages/"_s + taskID + u"/markdown"_s},
                        json({{u"object"_s, u"page_markdown"_s},
                              {u"id"_s, taskID},
                              {u"markdown"_s, u"Front desk report"_s},
                              {u"truncated"_s, false},
                              {u"unknown_block_ids"_s, QJsonArray()}}));
}

// Call this after the refresh: it replaces the answer for the task list, and a refresh that came
// later would show the edit before it was made. The update starts from currentTask(), so `change`
// must be one of that task.
void WriteGateTests::serveEdit(const WorkChange &change, const FakeNotionTransport::Answer &reread)
{
    serveUpdate(currentTask(), change);
    m_transport->answer(query(PelmCollection::tasks), reread);
}

// Looks at the first PATCH of the task that has a body and returns the names under "properties",
// sorted: a body of {"properties":{"Status":...}} gives just "Status". The list is empty when
// there was no such call.
QStringList WriteGateTests::patchedProperties() const
{
    for (const FakeNotionTransport::Call &call : m_transport->calls()) {
        if (call.arguments == patch(taskID) && call.input) {
            QStringList keys =
                QJsonDocument::fromJson(*call.input).object().value(u"properties"_s).toObject().keys();
            keys.sort();
            return keys;
        }
    }
    return {};
}

void WriteGateTests::previewModeNeverWrites()
{
    std::unique_ptr<WorkspaceModel> model = makeModel({u"--demo"_s});
    awaitTask(finished(model->refresh()));
    const QList<WorkRecord> tasks = model->lists().workspaceTasks();
    QVERIFY(!tasks.isEmpty());
    // The refusal has to come before the gate marks itself as saving, so this spy stays empty.
    // Without an identity, by contrast, the mark is set and cleared again.
    QSignalSpy savingChanges(&model->writes(), &WriteGate::savingChanged);

    WorkRecord edited = tasks.constFirst();
    WorkDraft draft = draftOf(edited);
    draft.title = u"Renamed"_s;
    QCOMPARE(awaitTask(model->writes().save(draft, edited)), std::optional(false));
    QCOMPARE(model->notice(), std::optional(u"Preview mode never changes shared records."_s));
    // Cleared between the attempts, since the three expect the same text and an old notice would
    // hide an attempt that set none.
    model->setNotice(std::nullopt);

    // Picks a status the task does not have. A change to its own status is ignored without a
    // notice, so the check below would then fail for the wrong reason.
    const QString otherStatus = edited.status == std::optional(u"Done"_s) ? u"Next"_s : u"Done"_s;
    awaitTask(finished(model->writes().changeStatus(edited.id, otherStatus)));
    QCOMPARE(model->notice(), std::optional(u"Preview mode never changes shared records."_s));
    model->setNotice(std::nullopt);

    MeetingCapture capture;
    capture.title = u"Weekly review"_s;
    const auto meeting = awaitTask(model->writes().recordMeeting(capture));
    // The outer optional says that the wait brought a value; the inner one is empty because
    // nothing was recorded.
    QVERIFY(meeting && !*meeting);
    QCOMPARE(model->notice(), std::optional(u"Preview mode never changes shared records."_s));

    QVERIFY(savingChanges.isEmpty());
    QVERIFY(!model->writes().saving());
    // The log was not cleared after the refresh, so this also shows that a refresh in preview mode
    // makes no helper run.
    QCOMPARE(m_transport->calls().size(), 0);
}

void WriteGateTests::noVerifiedIdentity()
{
    // There is no refresh, so no account has been verified. The gate refuses on that alone: the
    // call count at the end shows that it does not even ask who is signed in.
    std::unique_ptr<WorkspaceModel> model = makeModel();
    QSignalSpy savingChanges(&model->writes(), &WriteGate::savingChanged);
    WorkDraft draft = taskDraft();

    QCOMPARE(awaitTask(model->writes().save(draft, std::nullopt)), std::optional(false));
    QCOMPARE(model->notice(), std::optional(u"Connect your own Notion account and refresh before saving."_s));
    QVERIFY(!model->writes().saving());
    // Set by the gate, cleared by the refusal.
    QCOMPARE(savingChanges.count(), 2);
    QCOMPARE(m_transport->calls().size(), 0);
}

void WriteGateTests::refusedByThePreWriteCheck_data()
{
    QTest::addColumn<FakeNotionTransport::Answer>("identity");
    QTest::addColumn<QString>("notice");
    // The account the model holds after the refusal; an empty value means that it holds none.
    QTest::addColumn<std::optional<QString>>("accountAfter");

    QTest::newRow("another account signed in")
        << FakeNotionTransport::Answer(personAnswer(sam))
        << u"Notion account changed. Review this account's records before saving."_s << std::optional(sam);
    QTest::newRow("helper disconnected")
        << unreachable() << u"Notion identity could not be checked. Reconnect and refresh before saving."_s
        << std::optional(alex);
    // The helper answers, but with a list where a user is expected. Unlike a helper that cannot be
    // reached, this leaves the model with no account at all.
    QTest::newRow("sign-in unverified")
        << FakeNotionTransport::Answer(json({{u"object"_s, u"list"_s}}))
        << u"Notion sign-in could not be verified. Refresh before saving."_s << std::optional<QString>();
}

void WriteGateTests::refusedByThePreWriteCheck()
{
    QFETCH(FakeNotionTransport::Answer, identity);
    QFETCH(QString, notice);
    QFETCH(std::optional<QString>, accountAfter);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    QVERIFY(model->verifiedIdentity());
    const auto shownBefore = model->snapshots();
    // Swapped in after the refresh verified Alex, so the check before the write is the first to
    // see it.
    m_transport->answer(usersMe(), identity);

    const WorkRecord record = shownTask(*model);
    WorkDraft draft = draftOf(record);
    draft.status = u"Done"_s;
    QCOMPARE(awaitTask(model->writes().save(draft, record)), std::optional(false));
    QCOMPARE(model->notice(), std::optional(notice));
    QVERIFY(!model->writes().saving());
    QVERIFY(!wrote());

    // The model may have moved to another account or dropped it, so it is read again. For Sam the
    // snapshots below are empty because this test's cache folder holds nothing of his.
    const std::optional<NotionIdentity> &account = model->verifiedIdentity();
    QCOMPARE(account ? std::optional(account->id().toString(QUuid::WithoutBraces)) : std::nullopt,
             accountAfter);
    // Only a disconnected helper leaves the account and what it shows as they were.
    if (accountAfter == std::optional(alex))
        QCOMPARE(model->snapshots(), shownBefore);
    else
        QVERIFY(model->snapshots().isEmpty());
}

void WriteGateTests::oneWriteAtATime()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    const WorkRecord record = shownTask(*model);
    WorkDraft draft = draftOf(record);
    draft.dueDate = u"2026-11-20"_s;
    // Trimmed, this is the title the task already has, and the due date is the same day. The first
    // write therefore ends without sending anything, and the test is about the gate alone.
    draft.title = u"  Fix the booking page  "_s;

    // A QCoro task starts running when it is called, so the gate is already taken when the call
    // returns and the checks below meet a write in progress.
    QCoro::Task<bool> first = model->writes().save(draft, record);
    QVERIFY(model->writes().saving());
    QCOMPARE(awaitTask(model->writes().save(draft, record)), std::optional(false));
    MeetingCapture capture;
    capture.title = u"Weekly review"_s;
    const auto meeting = awaitTask(model->writes().recordMeeting(capture));
    QVERIFY(meeting && !*meeting);
    // The refused save and the refused meeting leave no message, so they do not cover the outcome
    // of the write that holds the gate.
    QCOMPARE(model->notice(), std::optional<QString>());
    // A refused call must not release the gate on its way out; it still belongs to the first
    // write.
    QVERIFY(model->writes().saving());

    // The task is moved in because a QCoro task cannot be copied.
    QCOMPARE(awaitTask(std::move(first)), std::optional(true));
    QCOMPARE(model->notice(), std::optional(u"No changes to save."_s));
    QVERIFY(!model->writes().saving());
}

void WriteGateTests::editThatChangesNothing_data()
{
    QTest::addColumn<PelmCollection>("collection");
    QTest::addColumn<DraftEdit>("edit");

    // White space at both ends is trimmed before comparing: "\tFront desk report\n" equals the
    // stored "Front desk report".
    QTest::newRow("white space around the title and the notes")
        << PelmCollection(PelmCollection::tasks) << DraftEdit([](WorkDraft &draft) {
               draft.title = u" \n"_s + draft.title + u"  "_s;
               draft.summary = u"\tFront desk report\n"_s;
           });
    // The record has Alex and Sam. Sam, Alex, Sam names the same two people, so neither order nor
    // repetition counts as a change.
    QTest::newRow("the same owners in another order, one repeated")
        << PelmCollection(PelmCollection::tasks) << DraftEdit([](WorkDraft &draft) {
               draft.ownerIDs = {sam, alex, sam};
           });
    QTest::newRow("the same day as a record due date with a time")
        << PelmCollection(PelmCollection::tasks)
        << DraftEdit([](WorkDraft &draft) { draft.dueDate = u"2026-11-20"_s; });
    // Project B is a new link for this record, yet it still counts as no change: project links are
    // not among the values compared for a project.
    QTest::newRow("project links of a project")
        << PelmCollection(PelmCollection::projects)
        << DraftEdit([](WorkDraft &draft) { draft.projectIDs = {projectB}; });
}

void WriteGateTests::editThatChangesNothing()
{
    QFETCH(PelmCollection, collection);
    QFETCH(DraftEdit, edit);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    // The first record of the collection, or a default one if the list is empty, which the id
    // check below turns into a failure.
    const WorkRecord record = model->snapshots().value(collection).records.value(0);
    QVERIFY(!record.id.isEmpty());
    WorkDraft draft = draftOf(record);
    // A project may have no due date, so the cut to the day applies only where there is one. It
    // comes before edit(), which lets a row set the date itself.
    if (record.dueDate)
        draft.dueDate = record.dueDate->left(10);
    edit(draft);

    // Nothing was sent and the result is still true: the record already holds what the draft asks
    // for. The notice tells this apart from a write.
    QCOMPARE(awaitTask(model->writes().save(draft, record)), std::optional(true));
    QCOMPARE(model->notice(), std::optional(u"No changes to save."_s));
    QVERIFY(!wrote());
    QVERIFY(!model->writes().saving());
}

void WriteGateTests::editSendsOnlyWhatChanged_data()
{
    QTest::addColumn<DraftEdit>("edit");
    QTest::addColumn<WorkChange>("change");
    // The property names expected in the PATCH, which prove that unchanged values are left out.
    QTest::addColumn<QStringList>("properties");

    // Builds the update the service is expected to make. Removing the due date is a constructor
    // argument of its own, because an empty date in a change would not tell "remove it" from
    // "leave it".
    const auto changeWith = [](const std::function<void(WorkChange &)> &set, bool clearDueDate = false) {
        WorkChange change(PelmCollection::tasks, taskID, clearDueDate);
        set(change);
        // The edit time the refresh saw, which the update uses to notice that the page has changed
        // since.
        change.expectedLastEditedAt = seenEdit;
        return change;
    };

    QTest::newRow("a new status") << DraftEdit([](WorkDraft &draft) { draft.status = u"Done"_s; })
                                  << changeWith([](WorkChange &change) { change.status = u"Done"_s; })
                                  << QStringList{u"Status"_s};
    // Two fields of the draft differ as text, but the owners are the same two people, so only the
    // title goes out. The change holds the title as it was typed, with its white space.
    QTest::newRow("a retyped title, owners reordered") << DraftEdit([](WorkDraft &draft) {
        draft.title = u" Fix the booking hours "_s;
        draft.ownerIDs = {sam, alex};
    }) << changeWith([](WorkChange &change) { change.title = u" Fix the booking hours "_s; })
                                                       << QStringList{u"Task"_s};
    // An empty date in the draft, against a record that has one, has to be sent as a removal and
    // not be skipped as a missing value.
    QTest::newRow("the due date removed")
        << DraftEdit([](WorkDraft &draft) { draft.dueDate.reset(); }) << changeWith([](WorkChange &) {}, true)
        << QStringList{u"Due Date"_s};
    QTest::newRow("other client links")
        << DraftEdit([](WorkDraft &draft) { draft.clientIDs = {clientB}; })
        << changeWith([](WorkChange &change) { change.clientIDs = QStringList{clientB}; })
        << QStringList{u"Client Relation"_s};
}

void WriteGateTests::editSendsOnlyWhatChanged()
{
    QFETCH(DraftEdit, edit);
    QFETCH(WorkChange, change);
    QFETCH(QStringList, properties);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    // The page as it stands after the update; the re-read lists it, so the model finds its own
    // change confirmed.
    const Page after = applied(currentTask(), change);
    serveEdit(change, listOf({after, otherTask()}));
    const WorkRecord record = shownTask(*model);
    WorkDraft draft = draftOf(record);
    // Set before edit() runs, so the row that removes the due date can still override it.
    draft.dueDate = u"2026-11-20"_s;
    edit(draft);

    QCOMPARE(awaitTask(model->writes().save(draft, record)), std::optional(true));
    QCOMPARE(model->notice(), std::optional(savedNotice(after.title)));
    // Compares the whole list, so one property too many fails as well as one missing.
    QCOMPARE(patchedProperties(), properties);
}

void WriteGateTests::completeRereadIsPublishedCachedAndFlagged()
{
    // The refresh's page-content run reads the task's page text.
    serveTaskWithPageText();
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    // Both must hold beforehand, or the later check that the text is no longer current would pass
    // without showing anything.
    QVERIFY(model->content().contentByID().contains(taskID));
    QVERIFY(model->content().currentContentIDs().contains(taskID));

    WorkChange change(PelmCollection::tasks, taskID, false);
    change.status = u"Done"_s;
    change.expectedLastEditedAt = seenEdit;
    const Page after = applied(currentTask(), change);
    serveEdit(change, listOf({after, otherTask()}));
    // Kept to show that a complete re-read leaves the tasks among the current collections, as they
    // were after the refresh.
    const QSet<PelmCollection> current = model->currentCollections();
    const WorkRecord record = shownTask(*model);
    WorkDraft draft = draftOf(record);
    draft.dueDate = u"2026-11-20"_s;
    draft.status = u"Done"_s;

    QCOMPARE(awaitTask(model->writes().save(draft, record)), std::optional(true));
    QCOMPARE(model->notice(), std::optional(savedNotice(after.title)));
    const CollectionSnapshot shown = model->snapshots().value(PelmCollection::tasks);
    QVERIFY(shown.complete);
    QVERIFY(!shown.stale);
    QCOMPARE(shownTask(*model).status, std::optional(u"Done"_s));
    QCOMPARE(model->currentCollections(), current);
    QCOMPARE(WorkspaceCache(m_cache->path()).load(person(alex)).value(PelmCollection::tasks).records,
             shown.records);
    // The text was read before the write, so it may no longer match the record. It is marked with
    // this message and taken out of the current ones, and no new page reading starts by itself.
    QCOMPARE(model->content().contentErrors().value(taskID),
             u"Shared record changed. Refresh to check the latest page text."_s);
    QVERIFY(!model->content().currentContentIDs().contains(taskID));
    QVERIFY(!model->content().contentLoading());
    QVERIFY(!model->writes().saving());
}

// A board drop while the refresh's page-text run reads the task: the page in flight finishes, no
// other page starts until the write ends, and the saved record's text is read after it.
void WriteGateTests::saveGoesBeforeThePageTextRun()
{
    // The two tasks are the run's only pages: the task first, the saved one next.
    BrandConfig brand = Brand::current();
    brand.notion.collections.remove(u"projects"_s);
    brand.notion.collections.remove(u"clients"_s);
    Brand::use(brand);
    serveTaskWithPageText();
    // The request as one line, the form in which calls() lists it.
    const QString otherText = u"api v1/pages/"_s + otherTaskID + u"/markdown"_s;
    m_transport->answer({u"api"_s, u"v1/pages/"_s + otherTaskID + u"/markdown"_s},
                        json({{u"object"_s, u"page_markdown"_s},
                              {u"id"_s, otherTaskID},
                              {u"markdown"_s, u"Renewal steps"_s},
                              {u"truncated"_s, false},
                              {u"unknown_block_ids"_s, QJsonArray()}}));
    // The write begins while the run reads the task's page, and is held until the task's text is
    // applied, where the run would go on to the next page.
    const auto steered = std::make_shared<SteeredTransport>(m_transport);
    // Built by hand because refreshedModel() waits for the page reading to end, and here the write
    // has to begin in the middle of it.
    const auto model =
        std::make_unique<WorkspaceModel>(NotionService(steered, false), m_cache->path(), QStringList());
    // A count of 1 means that the first task's text has been applied. The release goes through the
    // event loop, so the loader finishes its step first and has its chance to go on to the next
    // page while the write is still held.
    connect(&model->content(), &PageContentLoader::progressChanged, this, [&] {
        if (model->content().contentCompleted() == 1)
            QTimer::singleShot(0, this, [steered] { steered->release(); });
    });
    WorkChange change(PelmCollection::tasks, otherTaskID, false);
    change.status = u"Done"_s;
    change.expectedLastEditedAt = seenEdit;
    // -1 stands for "has not happened yet", which the wait further down relies on.
    qsizetype writeBegan = -1;
    qsizetype writeEnded = -1;
    // The signal comes when the gate is taken and when it is freed, and saving() tells which. The
    // number of calls logged so far serves as an index: with 6 calls logged at the start, the
    // write's first call is lines[6].
    connect(&model->writes(), &WriteGate::savingChanged, this,
            [&] { (model->writes().saving() ? writeBegan : writeEnded) = m_transport->calls().size(); });
    // The answers change only now, when the refresh has read the lists, so it still showed the old
    // status. The task returned by save() is dropped; the write runs on without it, and writeEnded
    // tells when it is over.
    steered->whenAsked(pageRead(taskID), [&] {
        serveUpdate(otherTask(), change);
        m_transport->answer(query(PelmCollection::tasks),
                            listOf({currentTask(), applied(otherTask(), change)}));
        const WorkRecord record = shownTask(*model, otherTaskID);
        WorkDraft draft = draftOf(record);
        draft.status = u"Done"_s;
        model->writes().save(draft, record);
    });

    QVERIFY(awaitTask(finished(model->refresh())));
    // Waits for both ends, because the saved record's text is read only after the write and the
    // run is still loading then.
    QTRY_VERIFY_WITH_TIMEOUT(writeEnded >= 0 && !model->content().contentLoading(), 10000);
    QCOMPARE(model->notice(), std::optional(savedNotice(otherTask().title)));

    const QStringList lines = calls();
    // Makes sure the index below is a valid start for mid().
    QVERIFY(writeBegan >= 0);
    // Only the task's read was under way while the write ran.
    const QStringList duringWrite = lines.mid(writeBegan, writeEnded - writeBegan);
    QVERIFY(duringWrite.contains(u"api -X PATCH v1/pages/"_s + otherTaskID));
    QVERIFY(duringWrite.contains(u"api v1/pages/"_s + taskID + u"/markdown"_s));
    QVERIFY(!duringWrite.contains(otherText));
    // indexOf() gives -1 for a line that is not there, so this also fails when the text was not
    // read at all.
    QVERIFY(lines.indexOf(otherText) >= writeEnded);
    QCOMPARE(lines.count(otherText), 1);
    // Each task once: the saved one was still ahead of the run.
    QCOMPARE(model->content().contentTotal(), 2);
    QCOMPARE(model->content().contentCompleted(), 2);
    QCOMPARE(model->content().currentContentIDs(), (QSet<QString>{taskID, otherTaskID}));
    QVERIFY(model->content().contentErrors().isEmpty());
    // The text read after the write shows the record as written.
    const QList<NotionField> properties = model->content().content(otherTaskID)->properties;
    QVERIFY(std::any_of(properties.cbegin(), properties.cend(), [](const NotionField &field) {
        return field.name == u"Status"_s && field.value == u"Done"_s;
    }));
}

void WriteGateTests::failedRereadMergesTheSavedRecord_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<QStringList>("listed");

    // The order counts: an edited record keeps its place in the list, and a new one goes to the
    // end.
    QTest::newRow("an edit replaces its old version") << false << QStringList{taskID, otherTaskID};
    QTest::newRow("a new record is added") << true << QStringList{taskID, otherTaskID, newPageID};
}

void WriteGateTests::failedRereadMergesTheSavedRecord()
{
    QFETCH(bool, create);
    QFETCH(QStringList, listed);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    WorkChange change(PelmCollection::tasks, taskID, false);
    change.status = u"Done"_s;
    change.expectedLastEditedAt = seenEdit;
    // Both the edit and the creation get answers, and each row uses its own. The unreachable list
    // is the re-read for either of them.
    serveEdit(change, unreachable());
    serveCreate(taskDraft());
    const CollectionSnapshot before = model->snapshots().value(PelmCollection::tasks);
    const WorkRecord record = shownTask(*model);
    WorkDraft draft = draftOf(record);
    draft.dueDate = u"2026-11-20"_s;
    draft.status = u"Done"_s;

    const std::optional<bool> saved = create ? awaitTask(model->writes().save(taskDraft(), std::nullopt))
                                             : awaitTask(model->writes().save(draft, record));
    QCOMPARE(saved, std::optional(true));
    QCOMPARE(model->notice(), std::optional(mergedNotice));
    QCOMPARE(model->connectionMessage(), attention);

    const CollectionSnapshot shown = model->snapshots().value(PelmCollection::tasks);
    QStringList ids;
    for (const WorkRecord &shownRecord : shown.records)
        ids.append(shownRecord.id);
    QCOMPARE(ids, listed);
    // The saved record itself must be shown, not just its id: the new one stands last, the edited
    // one first.
    if (create)
        QCOMPARE(shown.records.constLast().title, taskDraft().title);
    else
        QCOMPARE(shown.records.constFirst().status, std::optional(u"Done"_s));
    // The list was not read again, so its time stays that of the refresh, while the error carries
    // the text of unreachable().
    QCOMPARE(shown.updatedAt, before.updatedAt);
    QCOMPARE(shown.error, std::optional(u"Notion could not be reached."_s));
    QVERIFY(!shown.complete);
    QVERIFY(shown.stale);
    // Nothing of the merged list reaches the cache.
    QCOMPARE(WorkspaceCache(m_cache->path()).load(person(alex)).value(PelmCollection::tasks).records,
             before.records);
}

void WriteGateTests::identityLostAfterTheWrite_data()
{
    QTest::addColumn<QList<FakeNotionTransport::Answer>>("identities");
    QTest::addColumn<QString>("notice");

    // The gate's check, the service's own right before the write, then the model's after the write
    // and after the re-read.
    const FakeNotionTransport::Answer person = personAnswer(alex);
    // The third question comes after the PATCH, so the write has gone out when the account can no
    // longer be confirmed.
    QTest::newRow("signed out right after the write")
        << QList<FakeNotionTransport::Answer>{person, person, unreachable()}
        << u"Save identity could not be verified. Check the shared source before continuing."_s;
    // One more confirmed answer lets the re-read take place; the fourth question then finds Sam.
    QTest::newRow("another account after the re-read")
        << QList<FakeNotionTransport::Answer>{person, person, person, personAnswer(sam)}
        << u"Notion account changed or became unavailable. Check the shared source before continuing."_s;
}

void WriteGateTests::identityLostAfterTheWrite()
{
    QFETCH(QList<FakeNotionTransport::Answer>, identities);
    QFETCH(QString, notice);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    // Registered after the refresh, whose own identity checks would otherwise use up the first
    // answers.
    m_transport->answerInTurn(usersMe(), identities);
    WorkChange change(PelmCollection::tasks, taskID, false);
    change.status = u"Done"_s;
    change.expectedLastEditedAt = seenEdit;
    serveEdit(change, listOf({applied(currentTask(), change), otherTask()}));
    const WorkRecord record = shownTask(*model);
    WorkDraft draft = draftOf(record);
    draft.dueDate = u"2026-11-20"_s;
    draft.status = u"Done"_s;

    // False even though the PATCH was sent, as the next line shows. The caller must not take it to
    // mean that nothing was saved; the notice sends the user to the shared source.
    QCOMPARE(awaitTask(model->writes().save(draft, record)), std::optional(false));
    QVERIFY(wrote());
    QCOMPARE(model->notice(), std::optional(notice));
    // Even where Sam answers, the model keeps no account here, while the check before a write
    // moves on to him. With the account go the records shown for it.
    QCOMPARE(model->verifiedIdentity(), std::optional<NotionIdentity>());
    QVERIFY(model->snapshots().isEmpty());
    QVERIFY(!model->writes().saving());
}

// The record's due date carries a time; cut to its day it is no change.
void WriteGateTests::changeStatusSendsTheStatusOnly()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    WorkChange change(PelmCollection::tasks, taskID, false);
    change.status = u"Done"_s;
    change.expectedLastEditedAt = seenEdit;
    serveEdit(change, listOf({applied(currentTask(), change), otherTask()}));

    // Only the id and the new status are passed, so the other values come from the record shown.
    // If any of them counted as changed, the list below would hold more than "Status".
    awaitTask(finished(model->writes().changeStatus(taskID, u"Done"_s)));
    QCOMPARE(patchedProperties(), QStringList{u"Status"_s});
    QCOMPARE(model->notice(), std::optional(savedNotice(currentTask().title)));
}

void WriteGateTests::writeNamesTheRecordItSaves_data()
{
    QTest::addColumn<Write>("write");
    // Empty where no edit is expected to go through; the test then prepares no update, and the
    // task must still show "Doing" at the end.
    QTest::addColumn<std::optional<WorkChange>>("change");
    QTest::addColumn<bool>("conflict");
    // What savingRecord() must return while the write runs: the record's id, with the status it
    // moves to if that changes.
    QTest::addColumn<std::optional<SavingRecord>>("during");
    QTest::addColumn<QString>("notice");

    WorkChange status(PelmCollection::tasks, taskID, false);
    status.status = u"Done"_s;
    status.expectedLastEditedAt = seenEdit;
    WorkChange title(PelmCollection::tasks, taskID, false);
    title.title = u"Fix the booking hours"_s;
    title.expectedLastEditedAt = seenEdit;
    // finished() turns the status change into a task with a bool, so it fits the same type as
    // save().
    const Write dropOnDone = [](WorkspaceModel &model, const WorkRecord &record) {
        return finished(model.writes().changeStatus(record.id, u"Done"_s));
    };

    QTest::newRow("a status change, confirmed")
        << dropOnDone << std::optional(status) << false << std::optional(SavingRecord{taskID, u"Done"_s})
        << savedNotice(currentTask().title);
    QTest::newRow("a status change Notion refuses for a newer edit")
        << dropOnDone << std::optional<WorkChange>() << true << std::optional(SavingRecord{taskID, u"Done"_s})
        << PelmDataError::conflict().message();
    // The id is named without a status, since the card stays in its column while the title is
    // saved.
    QTest::newRow("an edit that keeps the status")
        << Write([](WorkspaceModel &model, const WorkRecord &record) {
               WorkDraft draft = draftOf(record);
               draft.dueDate = u"2026-11-20"_s;
               draft.title = u"Fix the booking hours"_s;
               return model.writes().save(draft, record);
           })
        << std::optional(title) << false << std::optional(SavingRecord{taskID, std::nullopt})
        << savedNotice(u"Fix the booking hours"_s);
    // A record still to be created has no id to name, so savingRecord() stays empty and its signal
    // silent.
    QTest::newRow("a new record") << Write([](WorkspaceModel &model, const WorkRecord &) {
        return model.writes().save(taskDraft(), std::nullopt);
    }) << std::optional<WorkChange>()
                                  << false << std::optional<SavingRecord>() << savedNotice(taskDraft().title);
}

// From its start to its outcome a write names the existing record it saves, and the last write's
// outcome no longer stands in the notice.
void WriteGateTests::writeNamesTheRecordItSaves()
{
    QFETCH(Write, write);
    QFETCH(std::optional<WorkChange>, change);
    QFETCH(bool, conflict);
    QFETCH(std::optional<SavingRecord>, during);
    QFETCH(QString, notice);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    if (change)
        serveEdit(*change, listOf({applied(currentTask(), *change), otherTask()}));
    serveCreate(taskDraft());
    // The served page now has a later edit time than the one the refresh saw, which the check
    // before the update reports as a conflict.
    if (conflict) {
        Page edited = currentTask();
        edited.lastEdited = laterEdit;
        serve(edited);
    }
    // An old outcome is put there on purpose, so that the empty notice after the start shows that
    // the write cleared it.
    model->setNotice(savedNotice(u"Renew the domain"_s));
    QSignalSpy changes(&model->writes(), &WriteGate::savingRecordChanged);

    // Started but not awaited: the three checks below look at the state the call leaves behind,
    // before the event loop runs again.
    QCoro::Task<bool> running = write(*model, shownTask(*model));
    QVERIFY(model->writes().saving());
    QCOMPARE(model->writes().savingRecord(), during);
    QCOMPARE(model->notice(), std::nullopt);

    // Tests only that the optional holds a value, so it asks whether the write ended and not
    // whether it succeeded; the conflict row passes here too.
    QVERIFY(awaitTask(std::move(running)));
    QCOMPARE(model->notice(), std::optional(notice));
    QCOMPARE(model->writes().savingRecord(), std::nullopt);
    // One signal when the record is named and one when it is cleared.
    QCOMPARE(changes.size(), during ? 2 : 0);
    // "Done" only where the served change sets a status; the conflict, the new title and the new
    // record leave the task at "Doing".
    QCOMPARE(shownTask(*model).status, std::optional(change && change->status ? u"Done"_s : u"Doing"_s));
}

void WriteGateTests::changeStatusWithoutEffect_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("status");

    QTest::newRow("the column the card is in") << taskID << u"Doing"_s;
    // A well-formed id that is in neither served task, as when a card is gone from the list by the
    // time it is dropped.
    QTest::newRow("an id no longer shown") << u"7a5c0000-0000-4000-8000-0000000000ff"_s << u"Done"_s;
    QTest::newRow("an empty id") << QString() << u"Done"_s;
}

void WriteGateTests::changeStatusWithoutEffect()
{
    QFETCH(QString, id);
    QFETCH(QString, status);

    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    // Rules out an empty model, in which each row would pass for want of a task to change.
    QVERIFY(!model->lists().workspaceTasks().isEmpty());
    QSignalSpy spy(model.get(), &WorkspaceModel::changed);
    awaitTask(finished(model->writes().changeStatus(id, status)));
    // Such a change is ignored without a word: the model signals nothing, and no helper run is
    // made, not even an identity check.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_transport->calls().size(), 0);
}

void WriteGateTests::cacheFilesStayOffTheGuiThread()
{
    // The refresh reads Alex's cache and caches its reads; its run fetches the task's page text and
    // caches it.
    serveTaskWithPageText();
    std::unique_ptr<WorkspaceModel> model = makeModel();
    const auto calls = std::make_shared<CacheCalls>();
    // Has to come before the refresh, so that its loads and saves are recorded too.
    model->setCaches(recordingCaches(m_cache->path(), calls));
    awaitTask(finished(model->refresh()));
    // The page text is cached by the run that goes on after refresh() has ended, so the count
    // below needs this wait.
    QTRY_VERIFY_WITH_TIMEOUT(!model->content().contentLoading(), 10000);
    QCOMPARE(calls->threadsOf(u"saveContent"_s).size(), 1);

    // A confirmed write caches its re-read before it ends.
    WorkChange change(PelmCollection::tasks, taskID, false);
    change.status = u"Done"_s;
    change.expectedLastEditedAt = seenEdit;
    serveEdit(change, listOf({applied(currentTask(), change), otherTask()}));
    // The refresh has saved lists as well, so the write is measured as one more than this count.
    const int savesBefore = int(calls->threadsOf(u"saveWorkspace"_s).size());
    WorkDraft draft = draftOf(shownTask(*model));
    draft.dueDate = u"2026-11-20"_s;
    draft.status = u"Done"_s;
    QCOMPARE(awaitTask(model->writes().save(draft, shownTask(*model))), std::optional(true));
    // Checked without a wait: the cache must have been written by the time save() returns.
    QCOMPARE(calls->threadsOf(u"saveWorkspace"_s).size(), savesBefore + 1);

    // A write that finds Sam signed in shows Sam's cache, read before the write ends.
    m_transport->answer(usersMe(), personAnswer(sam));
    const int loadsBefore = int(calls->threadsOf(u"loadWorkspace"_s).size());
    // The draft is used again with a status that differs from the saved "Done", so the write does
    // not end early as one without changes.
    draft.status = u"Next"_s;
    QCOMPARE(awaitTask(model->writes().save(draft, shownTask(*model))), std::optional(false));
    QCOMPARE(model->verifiedIdentity(), std::optional(person(sam)));
    QCOMPARE(calls->threadsOf(u"loadWorkspace"_s).size(), loadsBefore + 1);

    for (const QString &kind : {u"loadWorkspace"_s, u"saveWorkspace"_s, u"loadContent"_s, u"saveContent"_s}) {
        const QList<QThread *> threads = calls->threadsOf(kind);
        // Without this check, a kind that was not recorded at all would pass the next one.
        QVERIFY2(!threads.isEmpty(), qPrintable(kind));
        // The test function runs on the main thread, which is the GUI thread, so none of the
        // recorded calls may have come from it.
        QVERIFY2(!threads.contains(QThread::currentThread()), qPrintable(kind));
    }
}

PELM_TEST_CLASS(WriteGateTests)
#include "WriteGateTests.moc"
