/*
 * Sets the state of a WorkspaceModel by hand and checks what its lists() give: scoped and filtered
 * lists, support queues, searches in record fields and page texts, the finder's search and the
 * change signals. State goes in through ModelListsState and the model's setters, without a
 * refresh. Tests often read a list once before a change, so that a kept result exists which the
 * change must drop. Where literal ids are not enough, results are compared with a search and
 * ordering worked out afresh.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "Pelmora/finder/FinderResults.h"
#include "Pelmora/model/ListFilters.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Ownership goes by these ids and not by names: beta carries Sam's id without a name and still
// belongs to Sam's own tasks.
const QString alexID = u"11111111-2222-3333-4444-555555555555"_s;
const QString samID = u"66666666-7777-8888-9999-aaaaaaaaaaaa"_s;
// These ids have the form of UUIDs because filters and lookups are also tried with the same ids in
// capitals or without hyphens.
const QString projectNorth = u"aaaaaaaa-0000-0000-0000-000000000001"_s;
const QString projectContoso = u"aaaaaaaa-0000-0000-0000-000000000002"_s;
const QString clientNorth = u"cccccccc-0000-0000-0000-000000000001"_s;
const QString clientContoso = u"cccccccc-0000-0000-0000-000000000002"_s;

// Counts calendar days from today in the system's zone, so that alpha stays overdue and delta and
// epsilon stay ahead whenever the tests run; day(-1) is yesterday.
QString day(int offset)
{
    return *Planning::dayStringAfterDays(QDateTime::currentDateTime(), offset, QTimeZone::systemTimeZone());
}

// Leaves the other fields at their defaults, so a test sees only the status, owners, links and
// dates it sets itself.
WorkRecord record(PelmCollection collection, const QString &id, const QString &title)
{
    WorkRecord record;
    record.id = id;
    record.collection = collection;
    record.title = title;
    return record;
}

// Names and ids of owners are separate arguments because beta needs an id without a name. A status
// or priority of nullopt means that there is none, which differs from a value that reads
// "Unspecified".
WorkRecord task(const QString &id, const QString &title, std::optional<QString> status,
                std::optional<QString> priority, const QStringList &owners, const QStringList &ownerIDs)
{
    WorkRecord work = record(PelmCollection::tasks, id, title);
    work.status = std::move(status);
    work.priority = std::move(priority);
    work.owners = owners;
    work.ownerIDs = ownerIDs;
    return work;
}

// Five support requests and work items with every filter's edge, a ledger record, two projects of two
// clients.
QHash<PelmCollection, CollectionSnapshot> workspace(const QDateTime &updatedAt = QDateTime::currentDateTime())
{
    // Alpha passes the most filters: it has the exact status "Blocked", was due yesterday, is
    // owned by Alex, and is linked to the North project and through that project to the client
    // Northwind.
    WorkRecord alpha = task(u"alpha"_s, u"Alpha launch"_s, u"Blocked"_s, u"P1"_s, {u"Alex"_s}, {alexID});
    alpha.projectIDs = {projectNorth};
    alpha.dueDate = day(-1);
    alpha.workType = u"Support"_s;
    alpha.meetingIDs = QStringList{u"meeting"_s};
    // An owner id without a name is not unassigned.
    WorkRecord beta = task(u"beta"_s, u"Beta review"_s, std::nullopt, std::nullopt, {}, {samID});
    beta.projectIDs = {projectContoso};
    WorkRecord gamma = task(u"gamma"_s, u"Gamma fix"_s, u"blocked"_s, std::nullopt, {}, {});
    // Gamma is linked straight to the client, without a project. It also has neither an owner name
    // nor an owner id, which makes it the unassigned request, and its lower-case "blocked" is not
    // the blocked status.
    gamma.clientIDs = {clientNorth};
    gamma.workType = u"Support"_s;
    // Delta is the finished request: it belongs to the support lists as a whole but not to the
    // open or active ones.
    WorkRecord delta = task(u"delta"_s, u"Delta notes"_s, u"Done"_s, u"P2"_s, {u"Sam"_s}, {samID});
    delta.workType = u"Support"_s;
    delta.dueDate = day(1);
    WorkRecord epsilon =
        task(u"epsilon"_s, u"Epsilon"_s, WorkspaceLists::unspecified(), u"P3"_s, {u"Alex"_s}, {alexID});
    // Epsilon's status is the very text that the lists show for a missing one, so it must be kept
    // apart from beta, which has no status.
    epsilon.dueDate = day(5);
    WorkRecord ledger =
        task(u"ledger"_s, u"Alpha ledger"_s, std::nullopt, std::nullopt, {u"Alex"_s}, {alexID});
    // The header at the start of the summary makes this a contribution record. Its title starts
    // with "Alpha" and Alex owns it, so without that distinction it would turn up in his tasks and
    // in searches.
    ledger.summary = RecordHeaders::contribution.toString() + u"{}"_s;

    WorkRecord north = record(PelmCollection::projects, projectNorth, u"North rollout"_s);
    north.clientIDs = {clientNorth};
    north.ownerIDs = {alexID};
    WorkRecord contoso = record(PelmCollection::projects, projectContoso, u"Contoso portal"_s);
    contoso.clientIDs = {clientContoso};
    // A finished project, so North is the single active one.
    contoso.status = u"Done"_s;

    QHash<PelmCollection, CollectionSnapshot> snapshots;
    // The snapshots are complete and carry the given time because both matter later: an incomplete
    // one counts as an unavailable source, and page texts are not searched for one older than 900
    // s.
    const auto add = [&](PelmCollection collection, const QList<WorkRecord> &records) {
        CollectionSnapshot snapshot;
        snapshot.collection = collection;
        snapshot.records = records;
        snapshot.updatedAt = updatedAt;
        snapshot.complete = true;
        snapshots.insert(collection, snapshot);
    };
    // Tests change these records by position: 0 is alpha, 1 beta, 2 gamma, 3 delta, 4 epsilon and
    // 5 the ledger record, and among the projects 0 is North. A new record belongs at the end, or
    // those indexes point at the wrong ones.
    add(PelmCollection::tasks, {alpha, beta, gamma, delta, epsilon, ledger});
    add(PelmCollection::projects, {north, contoso});
    add(PelmCollection::clients, {record(PelmCollection::clients, clientNorth, u"Northwind"_s),
                                  record(PelmCollection::clients, clientContoso, u"Contoso"_s)});
    return snapshots;
}

// Keeps the order, for checks in which the order of a list is part of the result.
QStringList ids(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &record : records)
        result.append(record.id);
    return result;
}

// For checks of membership alone. Expected lists compared with this one must be written in
// alphabetical order.
QStringList sortedIDs(const QList<WorkRecord> &records)
{
    QStringList result = ids(records);
    result.sort();
    return result;
}

// Gives a page that counts as loaded and complete. The id should match the record's, since the
// content map is keyed by record id.
NotionPageContent page(const QString &id, const QString &markdown, const QList<NotionField> &properties = {})
{
    NotionPageContent content;
    content.id = id;
    content.markdown = markdown;
    content.properties = properties;
    content.checkedAt = QDateTime::currentDateTime();
    content.complete = true;
    return content;
}

// One change to an input of the lists.
using InputChange = std::function<void(WorkspaceModel &)>;

} // namespace

// Each test makes its own model, and most start from teamModel. The slots ending in _data supply
// rows to the test of the same name.
class WorkspaceListsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Runs after a failed test too. The current brand is shared by the whole process, so one left
    // over would reach the tests that follow.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void withoutIdentityOnlyTheSnapshotListsHoldRecords();
    void scopeListsFollowTheIdentity();
    void filters_data();
    void filters();
    void valuesNamedLikeTheMenusChoices_data();
    void valuesNamedLikeTheMenusChoices();
    void supportQueues_data();
    void supportQueues();
    void supportListsFollowEachChange();
    void focusAppliesOnlyInPlanning();
    void activeFilters_data();
    void activeFilters();
    void filterMenusAndSources();
    void searchFindsPageTextAfterFieldMatches();
    void pageTextFallbackNeedsCurrentLoadedContent_data();
    void pageTextFallbackNeedsCurrentLoadedContent();
    void pageTextFollowsContentAndAge();
    void longPageTextFindsEveryWord_data();
    void longPageTextFindsEveryWord();
    void typingGivesWhatAFreshSearchGives();
    void nextKeystrokeSearchesWhatChanged_data();
    void nextKeystrokeSearchesWhatChanged();
    void finderFindsWhatTheOneOffSearchFinds_data();
    void finderFindsWhatTheOneOffSearchFinds();
    void finderSearchFollowsEachChange_data();
    void finderSearchFollowsEachChange();
    void lookupsAndLabels();
    void previewPersonsAndPageText();
    void announcesWhatTheListsAreMadeOf_data();
    void announcesWhatTheListsAreMadeOf();

private:
    // The arguments are the model's command-line arguments; the demo test passes "--demo".
    std::unique_ptr<WorkspaceModel> makeModel(const QStringList &arguments = {});
    // A model on the fixture workspace, signed in as Alex, in the team scope.
    std::unique_ptr<WorkspaceModel> teamModel();
    // `teamModel` with "rollout checklist" in Alpha's notes, Epsilon's properties, Beta's page text
    // and Gamma's page properties.
    std::unique_ptr<WorkspaceModel> checklistModel(QHash<PelmCollection, CollectionSnapshot> &snapshots);

    // Holds the cache folder of the models made here and removes it together with the test object.
    QTemporaryDir m_dirs;
};

void WorkspaceListsTests::initTestCase()
{
    // When initTestCase fails, QTest runs none of the tests, so no model is made with a cache path
    // inside a folder that could not be created.
    QVERIFY(m_dirs.isValid());
    PelmTest::keepUserFoldersIn(m_dirs);
}

void WorkspaceListsTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

// The fake transport takes the place of Notion. The models of this class are given the same cache
// path, so a test must not count on that folder being its own.
std::unique_ptr<WorkspaceModel> WorkspaceListsTests::makeModel(const QStringList &arguments)
{
    NotionService service(std::make_shared<const PelmTest::FakeNotionTransport>(), false);
    return std::make_unique<WorkspaceModel>(std::move(service), m_dirs.filePath(u"cache"_s), arguments);
}

std::unique_ptr<WorkspaceModel> WorkspaceListsTests::teamModel()
{
    std::unique_ptr<WorkspaceModel> model = makeModel();
    ModelListsState::setSnapshots(*model, workspace());
    ModelListsState::setIdentity(*model, NotionIdentity::fromID(alexID, u"Alex"_s));
    // The team scope shows Sam's and unassigned tasks as well as Alex's, which the filter and
    // search tests need.
    model->setScope(WorkspaceScope::team);
    model->navigate(WorkspaceArea::plan);
    return model;
}

// Fills `snapshots` along with the model, so that a test can change a record there and publish the
// whole set again.
std::unique_ptr<WorkspaceModel>
WorkspaceListsTests::checklistModel(QHash<PelmCollection, CollectionSnapshot> &snapshots)
{
    snapshots = workspace();
    // A reference into the hash, so the edits land in `snapshots` itself. No collection is added
    // while it is in use, which could move the list.
    QList<WorkRecord> &work = snapshots[PelmCollection::tasks].records;
    // The notes hold one word of the query. The other comes from the title of the linked project,
    // "North rollout", so Alpha matches only when both are searched.
    work[0].summary = u"Checklist attached"_s;
    // The field's name holds one word and its value the other, so Epsilon is found only if names
    // and values are searched together.
    work[4].properties =
        QList<NotionField>{NotionField{u"Rollout"_s, u"Checklist"_s, u"rich_text"_s, {}, {}, true}};
    std::unique_ptr<WorkspaceModel> model = teamModel();
    // Replaces the plain workspace that teamModel has already published.
    ModelListsState::setSnapshots(*model, snapshots);
    // Page texts are searched only for collections marked as current, so without this line Beta,
    // Epsilon and Gamma would not be found.
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks, PelmCollection::projects});
    ModelListsState::setContent(
        *model,
        {{u"beta"_s, page(u"beta"_s, u"The quarterly ROLLOUT checklist lives here."_s)},
         {u"gamma"_s, page(u"gamma"_s, u"Second draft"_s,
                           {NotionField{u"Stage"_s, u"Rollout checklist"_s, u"select"_s, {}, {}, true}})}});
    return model;
}

void WorkspaceListsTests::withoutIdentityOnlyTheSnapshotListsHoldRecords()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // The scope lists need to know whose work they hold and go empty without an identity. Lists
    // read straight from the snapshots do not.
    ModelListsState::setIdentity(*model, std::nullopt);

    QVERIFY(model->lists().visibleRecords().isEmpty());
    QVERIFY(model->lists().workspaceTasks().isEmpty());
    QVERIFY(model->lists().support().isEmpty());
    QCOMPARE(model->lists().projects().size(), 2);
    QCOMPARE(model->lists().clients().size(), 2);
    // The ledger record is left out of the tasks and of what the assistant reads.
    QCOMPARE(ids(model->lists().tasks()),
             QStringList({u"alpha"_s, u"beta"_s, u"gamma"_s, u"delta"_s, u"epsilon"_s}));
    // Five tasks, two projects and two clients make 9.
    QCOMPARE(model->lists().assistantRecords().size(), 9);
    QVERIFY(!ids(model->lists().assistantRecords()).contains(u"ledger"_s));
    // Without an identity the name falls back to this general label.
    QCOMPARE(model->lists().identityName(), u"Notion member"_s);
    QCOMPARE(model->lists().currentPersonID(), std::nullopt);
}

void WorkspaceListsTests::scopeListsFollowTheIdentity()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    QCOMPARE(ids(model->lists().workspaceTasks()),
             QStringList({u"alpha"_s, u"beta"_s, u"gamma"_s, u"delta"_s, u"epsilon"_s}));
    // Only delta, which is done, drops out. A missing status, as in beta, and an unknown one, as
    // in epsilon, both count as active.
    QCOMPARE(ids(model->lists().activeTasks()),
             QStringList({u"alpha"_s, u"beta"_s, u"gamma"_s, u"epsilon"_s}));
    // Only the exact status is blocked.
    QCOMPARE(ids(model->lists().blocked()), QStringList({u"alpha"_s}));
    // Delta and epsilon are due later, and beta and gamma have no date.
    QCOMPARE(ids(model->lists().overdue()), QStringList({u"alpha"_s}));
    QCOMPARE(ids(model->lists().support()), QStringList({u"alpha"_s, u"gamma"_s, u"delta"_s}));
    // Delta is a support request too, but a finished one.
    QCOMPARE(ids(model->lists().openSupport()), QStringList({u"alpha"_s, u"gamma"_s}));
    QCOMPARE(ids(model->lists().activeProjects()), QStringList({projectNorth}));
    QCOMPARE(ids(model->lists().contextRecords()), QStringList({clientNorth, clientContoso}));

    model->setScope(WorkspaceScope::mine);
    QCOMPARE(model->lists().workspaceTitle(), u"My workspace"_s);
    // The ledger record carries Alex's id as well and is still left out.
    QCOMPARE(ids(model->lists().workspaceTasks()), QStringList({u"alpha"_s, u"epsilon"_s}));

    // The lists follow a new identity at once.
    ModelListsState::setIdentity(*model, NotionIdentity::fromID(samID, u"Sam"_s));
    // Beta has no owner name, so this match rests on the owner id alone.
    QCOMPARE(ids(model->lists().workspaceTasks()), QStringList({u"beta"_s, u"delta"_s}));
    // The identity stays set, which shows that the lists also follow the snapshots by themselves.
    ModelListsState::setSnapshots(*model, {});
    QVERIFY(model->lists().workspaceTasks().isEmpty());
}

void WorkspaceListsTests::filters_data()
{
    QTest::addColumn<FieldFilter>("status");
    QTest::addColumn<FieldFilter>("owner");
    QTest::addColumn<FieldFilter>("priority");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("due");
    // Written in alphabetical order, because the test compares sorted ids.
    QTest::addColumn<QStringList>("expected");

    // `any` and `all` stand for the filters that a row leaves open, so what a row narrows by is
    // the value that differs.
    const FieldFilter any = FieldFilter::any();
    const int all = DueFilter::all;
    QTest::newRow("none") << any << any << any << QString() << QString() << all
                          << QStringList({u"alpha"_s, u"beta"_s, u"delta"_s, u"epsilon"_s, u"gamma"_s});
    // Records without a status, and apart from them the one whose status is that very text.
    QTest::newRow("status unspecified")
        << FieldFilter::without() << any << any << QString() << QString() << all << QStringList({u"beta"_s});
    QTest::newRow("status named Unspecified") << FieldFilter::of(u"Unspecified"_s) << any << any << QString()
                                              << QString() << all << QStringList({u"epsilon"_s});
    QTest::newRow("status exact") << FieldFilter::of(u"Blocked"_s) << any << any << QString() << QString()
                                  << all << QStringList({u"alpha"_s});
    QTest::newRow("priority unspecified") << any << any << FieldFilter::without() << QString() << QString()
                                          << all << QStringList({u"beta"_s, u"gamma"_s});
    QTest::newRow("unassigned") << any << FieldFilter::without() << any << QString() << QString() << all
                                << QStringList({u"gamma"_s});
    QTest::newRow("owner name") << any << FieldFilter::of(u"Alex"_s) << any << QString() << QString() << all
                                << QStringList({u"alpha"_s, u"epsilon"_s});
    // Owner names are matched by case, so "alex" does not find Alex.
    QTest::newRow("owner case") << any << FieldFilter::of(u"alex"_s) << any << QString() << QString() << all
                                << QStringList();
    QTest::newRow("project") << any << any << any << projectNorth << QString() << all
                             << QStringList({u"alpha"_s});
    // Dropping the hyphens and raising the case gives another spelling of the same id, which must
    // select the same project.
    QTest::newRow("project in another form of its id")
        << any << any << any << QString(projectNorth).remove(u'-').toUpper() << QString() << all
        << QStringList({u"alpha"_s});
    // Directly linked, or through a project of the client; not through another client's project.
    QTest::newRow("client") << any << any << any << QString() << clientNorth << all
                            << QStringList({u"alpha"_s, u"gamma"_s});
    QTest::newRow("client in another form of its id")
        << any << any << any << QString() << clientNorth.toUpper() << all
        << QStringList({u"alpha"_s, u"gamma"_s});
    QTest::newRow("overdue") << any << any << any << QString() << QString() << int(DueFilter::overdue)
                             << QStringList({u"alpha"_s});
    // Beta and gamma have no due date. They are neither overdue nor due later, so this choice is
    // the one that singles them out.
    QTest::newRow("no date") << any << any << any << QString() << QString() << int(DueFilter::noDate)
                             << QStringList({u"beta"_s, u"gamma"_s});
    // Alpha is blocked but owned by Alex, and delta is Sam's but done. Each passes one filter, so
    // the list is empty unless either filter alone were enough.
    QTest::newRow("every filter must pass") << FieldFilter::of(u"Blocked"_s) << FieldFilter::of(u"Sam"_s)
                                            << any << QString() << QString() << all << QStringList();
}

void WorkspaceListsTests::filters()
{
    QFETCH(FieldFilter, status);
    QFETCH(FieldFilter, owner);
    QFETCH(FieldFilter, priority);
    QFETCH(QString, project);
    QFETCH(QString, client);
    QFETCH(int, due);
    QFETCH(QStringList, expected);

    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // Read once unfiltered: a filter set afterwards must still take effect.
    QCOMPARE(model->lists().visibleRecords().size(), 5);
    // A row sets all six filters, the open ones too, so the outcome does not depend on what the
    // model starts with.
    model->setStatusFilter(status);
    model->setOwnerFilter(owner);
    model->setPriorityFilter(priority);
    model->setProjectFilter(project);
    model->setClientFilter(client);
    model->setDueFilter(DueFilter(DueFilter::Case(due)));
    // Sorted, since the visible list itself is ordered by priority, which this test does not
    // check.
    QCOMPARE(sortedIDs(model->lists().visibleRecords()), expected);
}

// Statuses, priorities and people that Notion names as the menus name their choices of "no
// filter" or "no value" are values like any other.
void WorkspaceListsTests::valuesNamedLikeTheMenusChoices_data()
{
    QTest::addColumn<FieldFilter::Field>("field");
    QTest::addColumn<FieldFilter>("filter");
    QTest::addColumn<QStringList>("expected");

    using Field = FieldFilter::Field;
    // "bare" has no status, priority or owner. "literal" has values worded like the choices of no
    // filter, and "real" has values worded like the choices of no value.
    const QStringList every{u"bare"_s, u"literal"_s, u"real"_s};
    QTest::newRow("all statuses") << Field::status << FieldFilter::any() << every;
    // Were the filter kept as plain text, this value could not be told from the choice of no
    // filter and would give all three records.
    QTest::newRow("status named All statuses")
        << Field::status << FieldFilter::of(u"All statuses"_s) << QStringList{u"literal"_s};
    // Must find the record without a status and leave out the one whose status reads
    // "Unspecified"; the next row is the reverse.
    QTest::newRow("no status") << Field::status << FieldFilter::without() << QStringList{u"bare"_s};
    QTest::newRow("status named Unspecified")
        << Field::status << FieldFilter::of(u"Unspecified"_s) << QStringList{u"real"_s};
    QTest::newRow("priority named All priorities")
        << Field::priority << FieldFilter::of(u"All priorities"_s) << QStringList{u"literal"_s};
    QTest::newRow("no priority") << Field::priority << FieldFilter::without() << QStringList{u"bare"_s};
    QTest::newRow("priority named Unspecified")
        << Field::priority << FieldFilter::of(u"Unspecified"_s) << QStringList{u"real"_s};
    QTest::newRow("everyone") << Field::owner << FieldFilter::any() << every;
    QTest::newRow("person named Everyone")
        << Field::owner << FieldFilter::of(u"Everyone"_s) << QStringList{u"literal"_s};
    QTest::newRow("unassigned") << Field::owner << FieldFilter::without() << QStringList{u"bare"_s};
    QTest::newRow("person named Unassigned")
        << Field::owner << FieldFilter::of(u"Unassigned"_s) << QStringList{u"real"_s};
}

void WorkspaceListsTests::valuesNamedLikeTheMenusChoices()
{
    QFETCH(FieldFilter::Field, field);
    QFETCH(FieldFilter, filter);
    QFETCH(QStringList, expected);

    // Starts from a bare model, since the shared workspace has no values worded like the menu
    // choices.
    const std::unique_ptr<WorkspaceModel> model = makeModel();
    CollectionSnapshot tasks;
    tasks.collection = PelmCollection::tasks;
    tasks.updatedAt = QDateTime::currentDateTime();
    tasks.complete = true;
    tasks.records = {
        task(u"bare"_s, u"Bare"_s, std::nullopt, std::nullopt, {}, {}),
        task(u"literal"_s, u"Literal"_s, u"All statuses"_s, u"All priorities"_s, {u"Everyone"_s}, {alexID}),
        task(u"real"_s, u"Real"_s, u"Unspecified"_s, u"Unspecified"_s, {u"Unassigned"_s}, {samID})};
    ModelListsState::setSnapshots(*model, {{PelmCollection::tasks, tasks}});
    ModelListsState::setIdentity(*model, NotionIdentity::fromID(alexID, u"Alex"_s));
    model->setScope(WorkspaceScope::team);
    model->navigate(WorkspaceArea::plan);
    // Sets one filter and leaves the others untouched, so the result comes from the field under
    // test.
    switch (field) {
    case FieldFilter::Field::status:
        model->setStatusFilter(filter);
        break;
    case FieldFilter::Field::priority:
        model->setPriorityFilter(filter);
        break;
    case FieldFilter::Field::owner:
        model->setOwnerFilter(filter);
        break;
    }
    QCOMPARE(sortedIDs(model->lists().visibleRecords()), expected);
    // Only any() counts as no filter. A filter on a value named "All statuses" is active although
    // it reads like the menu's neutral choice.
    QCOMPARE(model->lists().hasActiveFilters(), !filter.isAny());
}

void WorkspaceListsTests::supportQueues_data()
{
    QTest::addColumn<int>("queue");
    QTest::addColumn<QStringList>("expected");

    // Alpha and gamma are the unfinished requests. Beta and epsilon lack the work type "Support"
    // and appear in none of the queues.
    QTest::newRow("open") << int(SupportQueue::open) << QStringList({u"alpha"_s, u"gamma"_s});
    QTest::newRow("follow-up") << int(SupportQueue::followUp) << QStringList({u"alpha"_s, u"gamma"_s});
    QTest::newRow("unassigned") << int(SupportQueue::unassigned) << QStringList({u"gamma"_s});
    // "blocked" in lower case is not blocked.
    QTest::newRow("blocked") << int(SupportQueue::blocked) << QStringList({u"alpha"_s});
    // The one queue that mixes finished and open requests, so it holds all three.
    QTest::newRow("all") << int(SupportQueue::all) << QStringList({u"alpha"_s, u"delta"_s, u"gamma"_s});
    QTest::newRow("finished") << int(SupportQueue::finished) << QStringList({u"delta"_s});
}

void WorkspaceListsTests::supportQueues()
{
    QFETCH(int, queue);
    QFETCH(QStringList, expected);

    const std::unique_ptr<WorkspaceModel> model = teamModel();
    const SupportQueue chosen{SupportQueue::Case(queue)};
    // The desk's counts read the queue whatever the area shows.
    QCOMPARE(sortedIDs(model->lists().filteredSupport(chosen)), expected);
    model->navigate(WorkspaceArea::support);
    model->setSupportQueue(chosen);
    QCOMPARE(sortedIDs(model->lists().visibleRecords()), expected);
    // Compared as whole records and in order: the list on screen and the one the counts are made
    // from must be the same.
    QCOMPARE(model->lists().visibleRecords(), model->lists().filteredSupport(chosen));
}

// Each read after a queue switch, a search, a publish or a change of scope gives what working the
// support lists out afresh from the model's state gives, however the reads before it were cached.
void WorkspaceListsTests::supportListsFollowEachChange()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    model->navigate(WorkspaceArea::support);
    // Works a queue out step by step from the support requests: queue and filters first, then the
    // search, then the order by priority. It follows the model's current filters and search, so it
    // can be called again after each change.
    const auto fresh = [&model](SupportQueue queue) {
        // One moment and one zone serve all the steps, so that queue, filters and order agree on
        // which day is today.
        const QDateTime now = QDateTime::currentDateTime();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        QList<WorkRecord> inQueue;
        for (const WorkRecord &record : model->lists().support()) {
            if (ListFilters::inQueue(record, queue, DueFilter::Days::at(now, zone)) &&
                ListFilters::of(*model, model->lists().projects(), now, zone).matches(record))
                inQueue.append(record);
        }
        const QString search = model->search().trimmed();
        // A blank search must skip searchRecords, which finds nothing for a blank query; the queue
        // is shown whole instead.
        return WorkspaceInsights::prioritized(
            search.isEmpty() ? inQueue : model->lists().searchRecords(search, inQueue), now, zone);
    };
    // Compares the counts, the list of each queue and the visible list with the fresh ones. A
    // failed check returns from this lambda alone, though the failure stays recorded, and `step`
    // names the change that led to it.
    const auto check = [&](const char *step) {
        // The counts are read before the lists, so they cannot lean on lists that this round has
        // already brought up to date.
        const QHash<SupportQueue, qsizetype> counts = model->lists().supportCounts();
        for (const SupportQueue queue : SupportQueue::allCases()) {
            const QList<WorkRecord> expected = fresh(queue);
            QVERIFY2(model->lists().filteredSupport(queue) == expected, step);
            QVERIFY2(counts.value(queue) == expected.size(), step);
        }
        // Read last, to show that going through the other queues does not disturb the one the
        // model has chosen.
        QVERIFY2(model->lists().visibleRecords() == fresh(model->supportQueue()), step);
    };
    check("first read");
    model->setSupportQueue(SupportQueue::blocked);
    check("blocked queue");
    QCOMPARE(ids(model->lists().visibleRecords()), QStringList({u"alpha"_s}));

    // Each publish changes the tasks the model holds now.
    const auto publish = [&model](const std::function<void(QList<WorkRecord> &)> &change) {
        QHash<PelmCollection, CollectionSnapshot> snapshots = model->snapshots();
        change(snapshots[PelmCollection::tasks].records);
        ModelListsState::setSnapshots(*model, snapshots);
    };
    // A publish that unblocks alpha and finishes gamma moves both between queues.
    publish([](QList<WorkRecord> &work) {
        // Alpha was the only request in the blocked queue, so after this publish that queue is
        // empty.
        work[0].status = u"Doing"_s;
        work[2].status = u"Done"_s;
        // Puts "printer" into a title for the search further down.
        work[2].title = u"Gamma printer fix"_s;
    });
    check("publish");
    QVERIFY(model->lists().visibleRecords().isEmpty());
    model->setSupportQueue(SupportQueue::finished);
    // Gamma has joined delta, since its status was set to "Done" by the publish.
    QCOMPARE(sortedIDs(model->lists().visibleRecords()), QStringList({u"delta"_s, u"gamma"_s}));

    // A search made before a publish finds what the publish wrote.
    model->setSupportQueue(SupportQueue::all);
    model->setSearch(u"printer"_s);
    check("search");
    QCOMPARE(ids(model->lists().visibleRecords()), QStringList({u"gamma"_s}));
    // Moves the word "printer" from gamma to alpha while the search text stays the same. A result
    // kept for that text alone would still show gamma.
    publish([](QList<WorkRecord> &work) {
        work[2].title = u"Gamma fix"_s;
        work[0].title = u"Alpha printer launch"_s;
    });
    check("search after publish");
    QCOMPARE(ids(model->lists().visibleRecords()), QStringList({u"alpha"_s}));

    // A filter and a scope narrow the requests the queues were worked out from.
    model->setSearch(QString());
    // Asks for requests without an owner, which of the three only gamma is.
    model->setOwnerFilter(FieldFilter::without());
    check("owner filter");
    model->setScope(WorkspaceScope::mine);
    check("my scope");
    // Of the three requests, alpha alone carries Alex's id.
    QCOMPARE(model->lists().support().size(), 1);

    // A request listed twice under one id is searched and ordered as any other.
    model->setScope(WorkspaceScope::team);
    publish([](QList<WorkRecord> &work) {
        // The copy keeps alpha's id and gets its own title below, so two different records share
        // one id.
        work.append(work[0]);
        work.last().title = u"Alpha printer relaunch"_s;
    });
    check("repeated id");
    model->setSearch(u"printer"_s);
    check("repeated id searched");
    // Both titles contain "printer", so alpha and its copy must each be listed; telling them apart
    // by id alone would lose one.
    QCOMPARE(model->lists().filteredSupport(SupportQueue::all).size(), 2);
}

void WorkspaceListsTests::focusAppliesOnlyInPlanning()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // Gamma is the one task with neither an owner name nor an owner id.
    model->setWorkFocus(WorkFocus::unassigned);
    QCOMPARE(ids(model->lists().visibleRecords()), QStringList({u"gamma"_s}));

    model->navigate(WorkspaceArea::support);
    // Set again after navigating, so that the check does not depend on whether navigate() keeps
    // the focus.
    model->setWorkFocus(WorkFocus::unassigned);
    // Alpha has an owner and would be missing if the focus applied here. What shows is the open
    // support queue.
    QCOMPARE(sortedIDs(model->lists().visibleRecords()), QStringList({u"alpha"_s, u"gamma"_s}));
    QVERIFY(!model->lists().hasActiveFilters());
}

void WorkspaceListsTests::activeFilters_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("queue");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("supportFilters");

    const int open = SupportQueue::open;
    const int all = WorkFocus::all;
    QTest::newRow("nothing set") << u"Team planning"_s << QString() << open << all << false << false;
    // A search made of spaces, tabs and line feeds does not count as a filter.
    QTest::newRow("blank search") << u"Team planning"_s << u" \t\n "_s << open << all << false << false;
    QTest::newRow("search") << u"Support"_s << u" x "_s << open << all << true << true;
    // A queue other than the open one is an active filter in the support area, but it is not one
    // of the support filters, which the search in the row before is.
    QTest::newRow("queue in support")
        << u"Support"_s << QString() << int(SupportQueue::blocked) << all << true << false;
    // The queue belongs to the support area, so elsewhere the same setting changes nothing.
    QTest::newRow("queue elsewhere") << u"Team planning"_s << QString() << int(SupportQueue::blocked) << all
                                     << false << false;
    QTest::newRow("focus in planning")
        << u"Team planning"_s << QString() << open << int(WorkFocus::attention) << true << false;
}

void WorkspaceListsTests::activeFilters()
{
    QFETCH(QString, area);
    QFETCH(QString, search);
    QFETCH(int, queue);
    QFETCH(int, focus);
    QFETCH(bool, active);
    QFETCH(bool, supportFilters);

    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // The area is read from its raw value and the optional is used at once, so a row must name an
    // existing area exactly.
    model->navigate(*WorkspaceArea::fromRawValue(area));
    model->setSearch(search);
    // Set after navigate(), so that the values of the row are the ones in force when the lists are
    // read.
    model->setSupportQueue(SupportQueue(SupportQueue::Case(queue)));
    model->setWorkFocus(WorkFocus(WorkFocus::Case(focus)));
    QCOMPARE(model->lists().hasActiveFilters(), active);
    QCOMPARE(model->lists().hasSupportFilters(), supportFilters);

    // A blank search narrows nothing.
    const QList<WorkRecord> shown = model->lists().visibleRecords();
    model->setSearch(QString());
    if (search.trimmed().isEmpty())
        QCOMPARE(shown, model->lists().visibleRecords());
}

void WorkspaceListsTests::filterMenusAndSources()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // A name is offered once however many tasks its owner has. Beta has an owner id without a name
    // and adds no entry.
    QCOMPARE(model->lists().sourceOwners(), QStringList({u"Alex"_s, u"Sam"_s}));
    // A status named "Unspecified" and the choice of records without a status are both offered.
    QCOMPARE(model->lists().sourceStatuses(),
             QList<FieldFilter>({FieldFilter::of(u"Blocked"_s), FieldFilter::of(u"Done"_s),
                                 FieldFilter::of(u"Unspecified"_s), FieldFilter::of(u"blocked"_s),
                                 FieldFilter::without()}));

    model->navigate(WorkspaceArea::timeline);
    QVERIFY(model->lists().sourceRecords().isEmpty());
    model->navigate(WorkspaceArea::projects);
    // Finished projects belong to the sources too, so Contoso is listed although it is done.
    QCOMPARE(ids(model->lists().sourceRecords()), QStringList({projectNorth, projectContoso}));

    // Every enabled collection but the three complete ones, one of them now incomplete.
    const int enabled = int(model->enabledCollections().size());
    // The clients, projects and tasks are complete. Enabled collections that have no snapshot at
    // all count as unavailable.
    QCOMPARE(model->lists().unavailableSources(), enabled - 3);
    QHash<PelmCollection, CollectionSnapshot> snapshots = workspace();
    // The records stay in place; the flag alone makes the source count as unavailable, so the
    // number rises by one.
    snapshots[PelmCollection::clients].complete = false;
    ModelListsState::setSnapshots(*model, snapshots);
    QCOMPARE(model->lists().unavailableSources(), enabled - 2);
}

void WorkspaceListsTests::searchFindsPageTextAfterFieldMatches()
{
    QHash<PelmCollection, CollectionSnapshot> snapshots = workspace();
    QList<WorkRecord> &work = snapshots[PelmCollection::tasks].records;
    // Alpha has "checklist" in its notes and gets "rollout" from the linked project's title, which
    // makes it a match by its own fields.
    work[0].summary = u"Checklist attached"_s;
    // Epsilon has one word in the field's name and the other in its value.
    work[4].properties =
        QList<NotionField>{NotionField{u"Rollout"_s, u"Checklist"_s, u"rich_text"_s, {}, {}, true}};
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    ModelListsState::setSnapshots(*model, snapshots);
    // Clients are not marked as current; the page texts looked for here belong to tasks.
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks, PelmCollection::projects});
    ModelListsState::setContent(
        *model,
        {{u"beta"_s, page(u"beta"_s, u"The quarterly ROLLOUT checklist lives here."_s)},
         {u"gamma"_s, page(u"gamma"_s, u"Second draft"_s,
                           {NotionField{u"Stage"_s, u"Rollout checklist"_s, u"select"_s, {}, {}, true}})}});

    // Alpha by its own fields (the linked project's title and its notes), then the page-text finds by
    // title: Beta by its text, Epsilon by its row's properties, Gamma by its page's properties.
    QCOMPARE(ids(model->lists().searchRecords(u"rollout  chécklist"_s, model->lists().tasks())),
             QStringList({u"alpha"_s, u"beta"_s, u"epsilon"_s, u"gamma"_s}));
    // Only the given records are searched.
    QCOMPARE(ids(model->lists().searchRecords(u"rollout checklist"_s, {work[1]})), QStringList({u"beta"_s}));
    // A blank query gives nothing rather than all the records, so callers must handle an empty
    // search themselves.
    QVERIFY(model->lists().searchRecords(u" \n "_s, model->lists().tasks()).isEmpty());

    // The visible list orders every result by priority: overdue first, then by due day.
    model->setSearch(u"  rollout checklist "_s);
    // Alpha was due yesterday, Epsilon is due in five days, and Beta and Gamma have no date.
    // Epsilon therefore moves ahead of Beta, unlike in the title order above.
    QCOMPARE(ids(model->lists().visibleRecords()),
             QStringList({u"alpha"_s, u"epsilon"_s, u"beta"_s, u"gamma"_s}));
}

void WorkspaceListsTests::pageTextFallbackNeedsCurrentLoadedContent_data()
{
    // A keyword that the test turns into one change of the setup; an empty one leaves the setup as
    // it is.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("current and loaded") << QString() << QStringList({u"beta"_s, u"epsilon"_s});
    QTest::newRow("stale") << u"stale"_s << QStringList();
    QTest::newRow("older than 900 s") << u"old"_s << QStringList();
    QTest::newRow("not fetched by a refresh") << u"not current"_s << QStringList();
    QTest::newRow("no identity") << u"signed out"_s << QStringList();
    // Beta was found by its page text alone, while Epsilon has the word in the properties of its
    // own row and needs no page.
    QTest::newRow("page not loaded") << u"no content"_s << QStringList({u"epsilon"_s});
    // A page whose read failed and left no text shows (and so finds) none of its properties.
    QTest::newRow("page failed") << u"failed"_s << QStringList({u"beta"_s});
    // With a text loaded, the error does not matter, and the row's properties are searched again.
    QTest::newRow("failed but loaded") << u"failed, loaded"_s << QStringList({u"beta"_s, u"epsilon"_s});
}

void WorkspaceListsTests::pageTextFallbackNeedsCurrentLoadedContent()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);

    QHash<PelmCollection, CollectionSnapshot> snapshots = workspace();
    QList<WorkRecord> &work = snapshots[PelmCollection::tasks].records;
    // Neither Epsilon's title nor its other fields hold the word, so a match can come from these
    // properties alone.
    work[4].properties =
        QList<NotionField>{NotionField{u"Note"_s, u"paperclip"_s, u"rich_text"_s, {}, {}, true}};
    if (change == u"stale")
        snapshots[PelmCollection::tasks].stale = true;
    // 1,000 s is past the limit of 900 s with room to spare, so the time the test takes does not
    // matter.
    if (change == u"old")
        snapshots[PelmCollection::tasks].updatedAt = QDateTime::currentDateTime().addSecs(-1000);
    QHash<QString, NotionPageContent> content{{u"beta"_s, page(u"beta"_s, u"A paperclip here"_s)}};
    if (change == u"no content")
        content.clear();
    // The text does not contain the word. It only makes the page count as loaded, so that Epsilon
    // must be found by its properties.
    if (change == u"failed, loaded")
        content.insert(u"epsilon"_s, page(u"epsilon"_s, u"Nothing"_s));

    const std::unique_ptr<WorkspaceModel> model = teamModel();
    ModelListsState::setSnapshots(*model, snapshots);
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
    ModelListsState::setContent(*model, content);
    // Both "failed" and "failed, loaded" start this way and get the error; they differ in the text
    // inserted above.
    if (change.startsWith(u"failed"))
        ModelListsState::setContentErrors(*model, {{u"epsilon"_s, u"Unavailable"_s}});
    // Takes back the tasks collection marked as current just before.
    if (change == u"not current")
        ModelListsState::setCurrentCollections(*model, {});
    if (change == u"signed out")
        ModelListsState::setIdentity(*model, std::nullopt);

    // The tasks are passed in directly, so the signed-out row searches the same records as the
    // others, and its empty result shows that the page texts are closed without an identity.
    QCOMPARE(ids(model->lists().searchRecords(u"paperclip"_s, work)), expected);
}

void WorkspaceListsTests::pageTextFollowsContentAndAge()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
    const QList<WorkRecord> work = model->lists().tasks();
    // A search before any page is loaded. Its empty result must not be kept once the text arrives.
    QVERIFY(model->lists().searchRecords(u"paperclip"_s, work).isEmpty());

    ModelListsState::setContent(*model, {{u"gamma"_s, page(u"gamma"_s, u"A Paperclip"_s)}});
    QCOMPARE(ids(model->lists().searchRecords(u"paperclip"_s, work)), QStringList({u"gamma"_s}));
    // Replaces the text under the same id, so the old word must be gone and the new one found.
    ModelListsState::setContent(*model, {{u"gamma"_s, page(u"gamma"_s, u"A stapler"_s)}});
    QVERIFY(model->lists().searchRecords(u"paperclip"_s, work).isEmpty());
    QCOMPARE(ids(model->lists().searchRecords(u"stapler"_s, work)), QStringList({u"gamma"_s}));

    // The snapshots age out of the library while nothing is published.
    model->content().setLibraryClock([] { return QDateTime::currentDateTime().addSecs(1000); });
    // With the clock 1,000 s ahead, the snapshots are older than 900 s, although nothing in the
    // model has changed.
    QVERIFY(model->lists().searchRecords(u"stapler"_s, work).isEmpty());
    // An empty function ends the use of the advanced clock, and the page is found again without a
    // new publish.
    model->content().setLibraryClock({});
    QCOMPARE(ids(model->lists().searchRecords(u"stapler"_s, work)), QStringList({u"gamma"_s}));
}

void WorkspaceListsTests::longPageTextFindsEveryWord_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");

    // A page of 2,000 words, 700 of them distinct: far more than the search's first table holds.
    QTest::newRow("first word") << u"word0x"_s << true;
    QTest::newRow("a word in the middle") << u"word350x"_s << true;
    // The index runs from 0 to 699, so this is the last word that exists, and "word700x" below is
    // the first that does not.
    QTest::newRow("last distinct word") << u"word699x"_s << true;
    QTest::newRow("accented word, folded") << u"CAFE"_s << true;
    // Both words must be found on the one page, though they stand almost 700 words apart.
    QTest::newRow("two words far apart") << u"word1x word698x"_s << true;
    QTest::newRow("a word not there") << u"word700x"_s << false;
}

void WorkspaceListsTests::longPageTextFindsEveryWord()
{
    QFETCH(QString, query);
    QFETCH(bool, found);

    QStringList words;
    // The remainder repeats the words: 2,000 is 2 × 700 + 600, so word0x to word599x occur three
    // times and word600x to word699x twice. The closing x keeps "word1x" from also being the
    // beginning of "word10x".
    for (int index = 0; index < 2'000; ++index)
        words.append(u"word%1x"_s.arg(index % 700));
    // Stands in the middle of the page, and the row "CAFE" must find it without its accent and in
    // the other case.
    words.insert(1'000, u"Café"_s);
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
    ModelListsState::setContent(*model, {{u"gamma"_s, page(u"gamma"_s, words.join(u"\n"_s))}});
    QCOMPARE(ids(model->lists().searchRecords(query, model->lists().tasks())),
             found ? QStringList({u"gamma"_s}) : QStringList());
}

void WorkspaceListsTests::typingGivesWhatAFreshSearchGives()
{
    QHash<PelmCollection, CollectionSnapshot> snapshots = workspace();
    QList<WorkRecord> &work = snapshots[PelmCollection::tasks].records;
    work[0].summary = u"Rollout checklist"_s;
    // Gamma holds "rollout" but no form of "check", so it must leave the list as the query grows
    // and come back when it shrinks.
    work[2].title = u"Rollout"_s;
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    ModelListsState::setSnapshots(*model, snapshots);
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
    // Beta reads "checks" and not "checklist", so it matches up to "rollout check" but no longer
    // matches "checklist".
    ModelListsState::setContent(*model, {{u"beta"_s, page(u"beta"_s, u"rollout checks"_s)}});
    // Taken before the first search, as the base for the fresh results. Reading it later would
    // give a list that is already narrowed.
    const QList<WorkRecord> unsearched = model->lists().visibleRecords();

    // What the list holds after each keystroke, the search worked out afresh from the unsearched list.
    const auto expected = [&](const QString &search) {
        return WorkspaceInsights::prioritized(model->lists().searchRecords(search.trimmed(), unsearched),
                                              QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    };
    // The steps lengthen the query, add a trailing space, shorten it, and replace it. "zz"
    // followed by the shorter "z" shows that a query is not answered from the finds of a narrower
    // one.
    const QStringList typed = {u"r"_s,         u"ro"_s,          u"rollout"_s,      u"rollout "_s,
                               u"rollout c"_s, u"rollout che"_s, u"rollout chec"_s, u"rollout"_s,
                               u"check"_s,     u"checklist"_s,   u"zz"_s,           u"z"_s};
    for (const QString &search : typed) {
        model->setSearch(search);
        // Reading the list after each keystroke matters: this is what leaves a result for the next
        // keystroke to build on.
        QCOMPARE(ids(model->lists().visibleRecords()), ids(expected(search)));
    }

    // A page that changes between two keystrokes is searched as it now reads.
    model->setSearch(u"rollout"_s);
    // Alpha comes first because it is overdue, while Beta and Gamma have no date.
    QCOMPARE(ids(model->lists().visibleRecords()), QStringList({u"alpha"_s, u"beta"_s, u"gamma"_s}));
    // Replaces all the page texts: Beta loses the words and Epsilon, which the last search did not
    // find, gains them.
    ModelListsState::setContent(*model, {{u"beta"_s, page(u"beta"_s, u"nothing here"_s)},
                                         {u"epsilon"_s, page(u"epsilon"_s, u"rollout checks"_s)}});
    // This query extends the last one, so narrowing the earlier finds would keep Beta and miss
    // Epsilon.
    model->setSearch(u"rollout c"_s);
    const QStringList found = ids(model->lists().visibleRecords());
    QVERIFY(found.contains(u"epsilon"_s));
    QVERIFY(!found.contains(u"beta"_s));
    QCOMPARE(found, ids(expected(u"rollout c"_s)));
}

void WorkspaceListsTests::nextKeystrokeSearchesWhatChanged_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("second");
    // In alphabetical order; the order of the results is checked separately against a fresh
    // search.
    QTest::addColumn<QStringList>("found");

    // Alpha holds "Rollout checklist" in its notes, Gamma is titled "Rollout", Beta's page text reads
    // "rollout checks".
    QTest::newRow("query lengthens") << u"rollout"_s << QString() << u"rollout check"_s
                                     << QStringList({u"alpha"_s, u"beta"_s});
    // Gamma is titled "Rollout" and did not match the first query, so it has to come back when the
    // query gets shorter.
    QTest::newRow("query shortens") << u"rollout check"_s << QString() << u"roll"_s
                                    << QStringList({u"alpha"_s, u"beta"_s, u"gamma"_s});
    // Without accents and case, "roll" begins "rollout check", so the second query narrows the
    // first although the typed texts differ.
    QTest::newRow("accents and case")
        << u"RÖLL"_s << QString() << u"rollout CHÉCK"_s << QStringList({u"alpha"_s, u"beta"_s});
    // Epsilon matched neither word before, so looking only through the first search's finds would
    // miss it.
    QTest::newRow("record renamed") << u"rollout"_s << u"rename epsilon"_s << u"rollout check"_s
                                    << QStringList({u"alpha"_s, u"beta"_s, u"epsilon"_s});
    QTest::newRow("record removed") << u"rollout"_s << u"remove alpha"_s << u"rollout check"_s
                                    << QStringList({u"beta"_s});
    // Epsilon itself gets only a link; the words come from the title of the project it now points
    // to.
    QTest::newRow("linked project renamed") << u"rollout"_s << u"link epsilon"_s << u"rollout check"_s
                                            << QStringList({u"alpha"_s, u"beta"_s, u"epsilon"_s});
    QTest::newRow("page text changed") << u"rollout"_s << u"new page texts"_s << u"rollout check"_s
                                       << QStringList({u"alpha"_s, u"epsilon"_s});
    // Alpha remains because its words are in its own notes.
    QTest::newRow("page text gone") << u"rollout"_s << u"no page texts"_s << u"rollout check"_s
                                    << QStringList({u"alpha"_s});
    // The query stays the same, so the new page texts alone must bring the list up to date.
    QTest::newRow("same query after page text changed")
        << u"rollout check"_s << u"new page texts"_s << u"rollout check"_s
        << QStringList({u"alpha"_s, u"epsilon"_s});
}

// A keystroke after a change between two keystrokes searches the records and page texts as they now
// read, although it narrows the last search.
void WorkspaceListsTests::nextKeystrokeSearchesWhatChanged()
{
    QFETCH(QString, first);
    QFETCH(QString, change);
    QFETCH(QString, second);
    QFETCH(QStringList, found);

    QHash<PelmCollection, CollectionSnapshot> snapshots = workspace();
    snapshots[PelmCollection::tasks].records[0].summary = u"Rollout checklist"_s;
    snapshots[PelmCollection::tasks].records[2].title = u"Rollout"_s;
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    ModelListsState::setSnapshots(*model, snapshots);
    ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
    ModelListsState::setContent(*model, {{u"beta"_s, page(u"beta"_s, u"rollout checks"_s)}});

    model->setSearch(first);
    // Reads the list so that a result of the first search exists when the change comes. Without
    // this read there would be nothing for the second search to reuse.
    QVERIFY(!model->lists().visibleRecords().isEmpty());
    // Edits through this reference change the local copy; the model sees them once setSnapshots
    // publishes it.
    QList<WorkRecord> &tasks = snapshots[PelmCollection::tasks].records;
    // Rows with an empty change match none of these branches and publish nothing.
    if (change == u"rename epsilon") {
        tasks[4].title = u"Epsilon rollout check"_s;
        ModelListsState::setSnapshots(*model, snapshots);
    } else if (change == u"remove alpha") {
        // The positions of the later tasks shift by one, so no index may be used after this.
        tasks.removeFirst();
        ModelListsState::setSnapshots(*model, snapshots);
    } else if (change == u"link epsilon") {
        // Alpha was linked to North already, so the new project title reaches both records.
        tasks[4].projectIDs = {projectNorth};
        snapshots[PelmCollection::projects].records[0].title = u"North rollout checks"_s;
        ModelListsState::setSnapshots(*model, snapshots);
    } else if (change == u"new page texts") {
        ModelListsState::setContent(*model, {{u"beta"_s, page(u"beta"_s, u"nothing here"_s)},
                                             {u"epsilon"_s, page(u"epsilon"_s, u"Rollout Checks"_s)}});
    } else if (change == u"no page texts") {
        ModelListsState::setContent(*model, {});
    }
    model->setSearch(second);
    const QList<WorkRecord> searched = model->lists().visibleRecords();
    QCOMPARE(sortedIDs(searched), found);

    // In the order a fresh search of the unsearched list gives.
    model->setSearch(QString());
    // The search was cleared just before, so the inner visibleRecords() gives the whole list,
    // which is then searched and ordered from the start.
    const QList<WorkRecord> fresh =
        WorkspaceInsights::prioritized(model->lists().searchRecords(second, model->lists().visibleRecords()),
                                       QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    QCOMPARE(ids(searched), ids(fresh));
}

void WorkspaceListsTests::finderFindsWhatTheOneOffSearchFinds_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("scope");

    // The queries aim at different parts of a record, such as its title, linked project, status
    // and owner. "alpha ledger" is the title of the contribution record, "zzqx" matches nothing,
    // and the last one is blank.
    const QStringList queries = {u"rollout checklist"_s,
                                 u"  ROLLOUT\tchécklist "_s,
                                 u"alpha"_s,
                                 u"north"_s,
                                 u"blocked"_s,
                                 u"tasks"_s,
                                 u"alex"_s,
                                 u"alpha ledger"_s,
                                 u"e"_s,
                                 u"contoso portal"_s,
                                 u"zzqx"_s,
                                 u" \n "_s};
    // Each of the 12 queries runs once in each scope.
    for (const WorkspaceScope scope : WorkspaceScope::allCases()) {
        for (const QString &query : queries)
            QTest::addRow("%s in %s", qPrintable(query.simplified()), qPrintable(scope.rawValue()))
                << query << scope.rawValue();
    }
}

// Own-field matches in search rank, then page-text matches by title, exactly as the one-off search of
// the scope's records gives them; the finder shows the first of them and counts all.
void WorkspaceListsTests::finderFindsWhatTheOneOffSearchFinds()
{
    QFETCH(QString, query);
    QFETCH(QString, scope);

    QHash<PelmCollection, CollectionSnapshot> snapshots;
    const std::unique_ptr<WorkspaceModel> model = checklistModel(snapshots);
    // The scope decides which records the finder reads, so it is set before any search is made.
    model->setScope(*WorkspaceScope::fromRawValue(scope));
    // A search before keeps the search texts the one compared is made on.
    model->lists().searchWorkspace(u"zzzq"_s, 1);

    // The full result of the plain search over the records of the scope; the finder's answers are
    // measured against it.
    const QList<WorkRecord> oneOff =
        model->lists().searchRecords(query, model->lists().personalWorkspace().records(model->scope()));
    // Cut anywhere, within the field matches, between them and the page-text matches, or past all.
    for (qsizetype limit = 0; limit <= oneOff.size() + 1; ++limit) {
        const WorkspaceLists::FoundRecords found = model->lists().searchWorkspace(query, limit);
        // first() must not be asked for more than the list holds, so the limit is capped for the
        // last round, in which it is one too large.
        QCOMPARE(ids(found.first), ids(oneOff.first(std::min(limit, oneOff.size()))));
        // The count covers all matches whatever the limit, even at 0, where no record is returned.
        QCOMPARE(found.count, oneOff.size());
    }
    // Repeats the comparison through the finder's own type, which cuts the list at recordLimit but
    // reports the full count.
    const FinderResults finder = FinderResults::derive(*model, query);
    QCOMPARE(finder.recordCount, oneOff.size());
    QCOMPARE(ids(finder.visibleRecords),
             ids(oneOff.first(std::min(oneOff.size(), FinderResults::recordLimit))));
}

void WorkspaceListsTests::finderSearchFollowsEachChange_data()
{
    QTest::addColumn<QString>("change");
    // In the order of the search and not sorted: own-field matches first, then page-text matches
    // by title.
    QTest::addColumn<QStringList>("found");

    QTest::newRow("nothing changed") << QString()
                                     << QStringList({u"alpha"_s, u"beta"_s, u"epsilon"_s, u"gamma"_s});
    // The title now holds both words, so Beta matches by its own fields and ranks ahead of Alpha,
    // whose words are in its notes and its project's title.
    QTest::newRow("record renamed") << u"rename beta"_s
                                    << QStringList({u"beta"_s, u"alpha"_s, u"epsilon"_s, u"gamma"_s});
    QTest::newRow("record removed") << u"remove alpha"_s
                                    << QStringList({u"beta"_s, u"epsilon"_s, u"gamma"_s});
    // The page text of a record whose id its own fields found is not searched again.
    QTest::newRow("an id read twice")
        << u"beta twice"_s << QStringList({u"beta"_s, u"alpha"_s, u"epsilon"_s, u"gamma"_s});
    // Alpha and epsilon carry Alex's id, while beta is Sam's and gamma is nobody's.
    QTest::newRow("scope changed") << u"mine"_s << QStringList({u"alpha"_s, u"epsilon"_s});
    QTest::newRow("signed out") << u"signed out"_s << QStringList();
    // Delta gains the words and beta drops out, since its page is not among the new texts.
    QTest::newRow("new page texts") << u"new page texts"_s
                                    << QStringList({u"alpha"_s, u"delta"_s, u"epsilon"_s, u"gamma"_s});
}

// The finder's kept search texts give way to the records, scope and page texts as they now are.
void WorkspaceListsTests::finderSearchFollowsEachChange()
{
    QFETCH(QString, change);
    QFETCH(QStringList, found);

    QHash<PelmCollection, CollectionSnapshot> snapshots;
    const std::unique_ptr<WorkspaceModel> model = checklistModel(snapshots);
    const QString query = u"rollout checklist"_s;
    // This first search fills the finder's kept texts, which each change below must then put out
    // of date.
    QCOMPARE(ids(model->lists().searchWorkspace(query, 10).first),
             QStringList({u"alpha"_s, u"beta"_s, u"epsilon"_s, u"gamma"_s}));

    QList<WorkRecord> &tasks = snapshots[PelmCollection::tasks].records;
    if (change == u"rename beta") {
        tasks[1].title = u"Rollout checklist"_s;
        ModelListsState::setSnapshots(*model, snapshots);
    } else if (change == u"remove alpha") {
        tasks.removeFirst();
        ModelListsState::setSnapshots(*model, snapshots);
    } else if (change == u"beta twice") {
        // The copy has beta's id. The original would still match by the page text, but the id must
        // come up once, by the copy's title.
        WorkRecord copy = tasks[1];
        copy.title = u"Rollout checklist"_s;
        tasks.append(copy);
        ModelListsState::setSnapshots(*model, snapshots);
    } else if (change == u"mine") {
        model->setScope(WorkspaceScope::mine);
    } else if (change == u"signed out") {
        ModelListsState::setIdentity(*model, std::nullopt);
    } else if (change == u"new page texts") {
        // setContent replaces the whole map, so Gamma's page is given again to keep it among the
        // results.
        ModelListsState::setContent(
            *model, {{u"delta"_s, page(u"delta"_s, u"Rollout checklist"_s)},
                     {u"gamma"_s,
                      page(u"gamma"_s, u"Second draft"_s,
                           {NotionField{u"Stage"_s, u"Rollout checklist"_s, u"select"_s, {}, {}, true}})}});
    }
    const QList<WorkRecord> searched = model->lists().searchWorkspace(query, 10).first;
    QCOMPARE(ids(searched), found);
    // The second check reads the scope as it is after the change, so it holds for the rows that
    // switch scope or sign out as well.
    QCOMPARE(ids(searched), ids(model->lists().searchRecords(
                                query, model->lists().personalWorkspace().records(model->scope()))));
}

void WorkspaceListsTests::lookupsAndLabels()
{
    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // This record is not in any snapshot. Its names are worked out from its links, looked up among
    // the projects and clients that the model holds.
    WorkRecord linked = task(u"linked"_s, u"Linked"_s, std::nullopt, std::nullopt, {}, {});
    QCOMPARE(model->lists().contextNames(linked), QString());
    // No project has the id that ends in ffff, so it shows as "Linked project", while the known
    // one shows its title. Projects come before clients.
    linked.projectIDs = {u"aaaaaaaa-0000-0000-0000-00000000ffff"_s, projectNorth};
    linked.clientIDs = {clientContoso};
    QCOMPARE(model->lists().contextNames(linked), u"Linked project · North rollout · Contoso"_s);
    // Links in another form of the ids name the same records.
    linked.projectIDs = {QString(projectNorth).remove(u'-').toUpper()};
    linked.clientIDs = {clientContoso.toUpper()};
    QCOMPARE(model->lists().contextNames(linked), u"North rollout · Contoso"_s);
    linked.projectIDs.clear();
    // An unknown client has a label of its own.
    linked.clientIDs = {u"unknown"_s};
    QCOMPARE(model->lists().contextNames(linked), u"Linked client"_s);

    // The key is in capitals, unlike the identity's id. The lookup must still match and return the
    // key as it is written in the member list.
    ModelListsState::setMembers(*model, {{alexID.toUpper(), u"Alex"_s}, {samID, u"Sam"_s}});
    QCOMPARE(model->lists().currentPersonID(), alexID.toUpper());
    // The same check with a key without hyphens.
    const QString bareAlex = QString(alexID).remove(u'-');
    ModelListsState::setMembers(*model, {{bareAlex, u"Alex"_s}, {samID, u"Sam"_s}});
    QCOMPARE(model->lists().currentPersonID(), bareAlex);
    ModelListsState::setIdentity(*model,
                                 NotionIdentity::fromID(u"99999999-2222-3333-4444-555555555555"_s, {}));
    // The new id is not among the members, so there is no current person, although an identity is
    // set.
    QCOMPARE(model->lists().currentPersonID(), std::nullopt);

    QCOMPARE(model->lists().identityName(), u"Notion member"_s);
    // A name made of white space counts as missing and gives the general label.
    ModelListsState::setIdentity(*model, NotionIdentity::fromID(alexID, u" \n "_s));
    QCOMPARE(model->lists().identityName(), u"Notion member"_s);
    // Identities compare without their names: a new name arrives with a new sign-in.
    ModelListsState::setIdentity(*model, std::nullopt);
    // The white space around the name is removed before it is shown.
    ModelListsState::setIdentity(*model, NotionIdentity::fromID(alexID, u"  Alex Rivera\n"_s));
    QCOMPARE(model->lists().identityName(), u"Alex Rivera"_s);

    QCOMPARE(model->lists().workspaceTitle(), u"Team workspace"_s);
    model->setScope(WorkspaceScope::relevant);
    QCOMPARE(model->lists().workspaceTitle(), u"Relevant to me"_s);

    // Alpha is the one task linked to North, and it is not done.
    const MeetingPrep prep = model->lists().meetingPrep({projectNorth}, {});
    QCOMPARE(ids(prep.openFollowUps), QStringList({u"alpha"_s}));
}

void WorkspaceListsTests::previewPersonsAndPageText()
{
    // The demo data is loaded by a model started with this argument.
    const std::unique_ptr<WorkspaceModel> model = makeModel({u"--demo"_s});
    model->loadDemo(DemoPerson::alex);
    // demo-task4 belongs to Alex and demo-task3 to Sam, so the two persons must see opposite
    // halves of this pair.
    QVERIFY(ids(model->lists().workspaceTasks()).contains(u"demo-task4"_s));
    QVERIFY(!ids(model->lists().workspaceTasks()).contains(u"demo-task3"_s));
    // A contribution record, which the task list leaves out in the demo as well.
    QVERIFY(!ids(model->lists().tasks()).contains(u"demo-effort"_s));

    // Found only by the knowledge page's text.
    model->setScope(WorkspaceScope::team);
    model->navigate(WorkspaceArea::knowledge);
    // The word is in the page text in lower case and not in the record's title, so the result also
    // shows that the preview's page texts can be searched.
    model->setSearch(u"PAPERCLIP"_s);
    QCOMPARE(ids(model->lists().visibleRecords()), QStringList({u"demo-knowledge"_s}));

    // The team scope was chosen above, yet Alex's task is missing from the list below, so loading
    // a person's demo also leaves that scope.
    model->loadDemo(DemoPerson::sam);
    QVERIFY(ids(model->lists().workspaceTasks()).contains(u"demo-task3"_s));
    QVERIFY(!ids(model->lists().workspaceTasks()).contains(u"demo-task4"_s));
}

void WorkspaceListsTests::announcesWhatTheListsAreMadeOf_data()
{
    // The change is a function, so that the test can apply it to a second model as well.
    QTest::addColumn<InputChange>("change");
    // The counts are exact: an announcement made twice for one change fails the row, as does one
    // of the wrong kind.
    QTest::addColumn<int>("recordChanges");
    QTest::addColumn<int>("pageTextChanges");

    QTest::newRow("snapshots") << InputChange([](WorkspaceModel &model) {
        ModelListsState::setSnapshots(model, {});
    }) << 1 << 0;
    QTest::newRow("identity") << InputChange([](WorkspaceModel &model) {
        ModelListsState::setIdentity(model, std::nullopt);
    }) << 1 << 0;
    QTest::newRow("scope") << InputChange([](WorkspaceModel &model) { model.setScope(WorkspaceScope::mine); })
                           << 1 << 0;
    // The current collections decide whose page texts may be searched. The records stay the same,
    // so only the page texts are announced.
    QTest::newRow("current collections") << InputChange([](WorkspaceModel &model) {
        ModelListsState::setCurrentCollections(model, {PelmCollection::tasks});
    }) << 0 << 1;
    QTest::newRow("page texts") << InputChange([](WorkspaceModel &model) {
        ModelListsState::setContent(model, {{u"gamma"_s, page(u"gamma"_s, u"A stapler"_s)}});
    }) << 0 << 1;
    QTest::newRow("page errors") << InputChange([](WorkspaceModel &model) {
        ModelListsState::setContentErrors(model, {{u"gamma"_s, u"Unavailable"_s}});
    }) << 0 << 1;
    // A filter, like the search in the next row, changes what is shown and not what the lists are
    // made of, so neither signal is sent.
    QTest::newRow("a filter") << InputChange([](WorkspaceModel &model) {
        model.setStatusFilter(FieldFilter::of(u"Done"_s));
    }) << 0 << 0;
    QTest::newRow("the search") << InputChange([](WorkspaceModel &model) { model.setSearch(u"north"_s); })
                                << 0 << 0;
}

// Views of the records and of the search follow the lists' own announcements, each made once the
// lists have dropped what the change made stale.
void WorkspaceListsTests::announcesWhatTheListsAreMadeOf()
{
    QFETCH(InputChange, change);
    QFETCH(int, recordChanges);
    QFETCH(int, pageTextChanges);

    const std::unique_ptr<WorkspaceModel> model = teamModel();
    // Read once, so the lists keep what the change makes stale.
    QVERIFY(!model->lists().workspaceTasks().isEmpty());
    // Created after teamModel has set up its state, so the spies count only what the change itself
    // sends.
    QSignalSpy records(&model->lists(), &WorkspaceLists::recordsChanged);
    QSignalSpy pageTexts(&model->lists(), &WorkspaceLists::pageTextsChanged);
    QList<WorkRecord> readOnAnnouncement;
    // The slot runs while the signal is being sent and reads the list as a view would. Had the
    // lists not yet dropped their old result, the old tasks would be caught here.
    connect(&model->lists(), &WorkspaceLists::recordsChanged, this,
            [&] { readOnAnnouncement = model->lists().workspaceTasks(); });

    change(*model);
    QCOMPARE(records.count(), recordChanges);
    QCOMPARE(pageTexts.count(), pageTextChanges);
    // Changes to page texts, filters and the search send no recordsChanged, so nothing was read
    // for them and there is nothing to compare.
    if (recordChanges > 0) {
        // A second model gets the same change without an earlier read, so nothing out of date can
        // be in its tasks. They are what the first model should have given at the announcement.
        const std::unique_ptr<WorkspaceModel> fresh = teamModel();
        change(*fresh);
        QCOMPARE(readOnAnnouncement, fresh->lists().workspaceTasks());
    }
}

PELM_TEST_CLASS(WorkspaceListsTests)
#include "WorkspaceListsTests.moc"
