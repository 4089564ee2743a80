/*
 * Checks which support requests are listed as linked to a project or a client, and what is said
 * when there are none. A test builds its requests with SupportRecord, turns them into snapshots
 * with relatedWorkspace and hands both to a Section, which loads the model, sets the scope and
 * then creates the RelatedSupport widget. The widget reports through two callbacks that write into
 * the Section, so a click is checked by reading opened and created afterwards. The snapshots and
 * the widget share the pinned clock, so what was loaded counts as just read.
 */
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/support/RelatedSupport.h"
#include "Pelmora/support/RelatedSupportList.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/SupportRecords.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::SupportRecord;
using PelmTest::PageFixture::pinnedClock;

namespace {

// The project names c1, the id of acme below, as its client. That tie lets a request linked only
// to p1 reach the client as well.
const WorkRecord website = [] {
    WorkRecord made = PelmTest::PageFixture::record(PelmCollection::projects, u"p1"_s, u"Website"_s);
    made.clientIDs = {u"c1"_s};
    return made;
}();
const WorkRecord acme = PelmTest::PageFixture::record(PelmCollection::clients, u"c1"_s, u"Acme"_s);

// With projectsRead false the projects entry is left out altogether. That is not the same as an
// empty snapshot: a missing entry means never read, an empty one means read and nothing found.
QHash<PelmCollection, CollectionSnapshot> relatedWorkspace(const QList<WorkRecord> &tasks,
                                                           bool projectsRead = true)
{
    using PelmTest::PageFixture::snapshot;
    const QDateTime now = pinnedClock().now();
    QHash<PelmCollection, CollectionSnapshot> made{
        {PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks, now)},
        {PelmCollection::clients, snapshot(PelmCollection::clients, {acme}, now)}};
    if (projectsRead)
        made.insert(PelmCollection::projects, snapshot(PelmCollection::projects, {website}, now));
    return made;
}

QStringList ids(const QList<WorkRecord> &records)
{
    QStringList made;
    for (const WorkRecord &record : records)
        made.append(record.id);
    return made;
}

// Holds the model, the widget and what its callbacks recorded. The widget is declared last so that
// it is destroyed first, before the model and the members its callbacks write to. Both callbacks
// capture this, so a Section has to stay where it was built.
struct Section {
    PelmTest::PageFixture::Model fixture;
    QList<WorkRecord> opened;
    int created = 0;
    std::unique_ptr<RelatedSupport> section;

    Section(const WorkRecord &record, const QHash<PelmCollection, CollectionSnapshot> &snapshots,
            WorkspaceScope scope = WorkspaceScope::team)
    {
        // An empty hash skips the load, which leaves the model as it is before any refresh.
        if (!snapshots.isEmpty())
            fixture.load(snapshots);
        // The scope is set before the widget exists, so its first list is already narrowed.
        fixture.model->setScope(scope);
        section = std::make_unique<RelatedSupport>(
            *fixture.model, record, [this](const WorkRecord &request) { opened.append(request); },
            [this] { ++created; }, pinnedClock());
    }
};

} // namespace

class RelatedSupportTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    // Runs before each test, so brand and settings changed by one test do not reach the next.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void projectListsOnlyItsOwnRequests();
    void clientListsDirectAndProjectLinksOnce();
    void scopeNarrowsTheList();
    void emptyTextDependsOnFreshness();
    void rowsOpenAndNewRequestCreates();
};

void RelatedSupportTests::projectListsOnlyItsOwnRequests()
{
    // Only the first request belongs to the project. The second names the project's client, which
    // is not enough, and the third is linked to p1 but its work type is "support" in lower case,
    // which does not count as a support request.
    const WorkRecord viaProject = SupportRecord(u"a"_s, u"Via project"_s).projects({u"p1"_s});
    const WorkRecord viaClient = SupportRecord(u"b"_s, u"Via client"_s).clients({u"c1"_s});
    const WorkRecord wrongCase =
        SupportRecord(u"c"_s, u"Lower case"_s).projects({u"p1"_s}).workType(u"support"_s);
    Section project(website, relatedWorkspace({viaProject, viaClient, wrongCase}));
    QCOMPARE(ids(project.section->linked()), QStringList{u"a"_s});
    QVERIFY(project.section->emptyText()->isHidden());
    // A project needs only the work items to find its requests, so it has no second status line.
    QVERIFY(!project.section->projectsStatus());
    QAbstractItemModelTester tester(project.section->list()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void RelatedSupportTests::clientListsDirectAndProjectLinksOnce()
{
    // This request reaches the client twice, directly through c1 and through p1, and must still be
    // listed once.
    const WorkRecord both = SupportRecord(u"a"_s, u"Both"_s).projects({u"p1"_s}).clients({u"c1"_s});
    const WorkRecord viaProject = SupportRecord(u"b"_s, u"Via project"_s).projects({u"p1"_s});
    const WorkRecord direct = SupportRecord(u"c"_s, u"Direct"_s).clients({u"c1"_s});
    QList<WorkRecord> many{both, viaProject, direct};
    for (int index = 0; index < 40; ++index)
        many.append(SupportRecord(u"m"_s + QString::number(index), u"More"_s).clients({u"c1"_s}));
    Section client(acme, relatedWorkspace(many));
    // Three named requests and forty more make 43. A request listed once for each of its links
    // would give 44, and a capped list would give fewer.
    QCOMPARE(ids(client.section->linked()).mid(0, 3), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(client.section->linked().size(), 43);
    QVERIFY(client.section->projectsStatus());
}

void RelatedSupportTests::scopeNarrowsTheList()
{
    // Both requests are linked to p1, so ownership alone decides which one the narrower scope
    // keeps.
    const WorkRecord mine = SupportRecord(u"a"_s, u"Mine"_s).projects({u"p1"_s}).ownedByAlex();
    const WorkRecord others =
        SupportRecord(u"b"_s, u"Others"_s).projects({u"p1"_s}).owners({u"Sam"_s}, {u"s"_s});
    Section project(website, relatedWorkspace({mine, others}), WorkspaceScope::mine);
    QCOMPARE(ids(project.section->linked()), QStringList{u"a"_s});
    project.fixture.model->setScope(WorkspaceScope::team);
    // The scope changes on the model, not on the widget, so the check waits until the widget has
    // followed.
    QTRY_COMPARE(ids(project.section->linked()), (QStringList{u"a"_s, u"b"_s}));
}

void RelatedSupportTests::emptyTextDependsOnFreshness()
{
    const QString none = u"No linked support requests in this snapshot."_s;
    const QString refresh = u"Refresh work items and related projects to check linked support requests."_s;
    // Work items, clients and projects have all been read here, so an empty list can be stated as
    // a fact.
    Section project(website, relatedWorkspace({}));
    QCOMPARE(project.section->emptyText()->text(), none);
    // A client needs its projects read as well.
    Section client(acme, relatedWorkspace({}, false));
    // The work items are the same empty snapshot as above. Only the projects are missing, and a
    // request linked through one of them would go unnoticed, so the text asks for a refresh
    // instead of saying there are none.
    QCOMPARE(client.section->emptyText()->text(), refresh);
    // Before any refresh: one "Not checked" line for a project, two for a client.
    Section unread(acme, {});
    QCOMPARE(unread.section->emptyText()->text(), refresh);
    QCOMPARE(unread.section->tasksStatus()->snapshot(), std::nullopt);
    QCOMPARE(WorkspaceSourceStatus::label(std::nullopt, false, pinnedClock().now()), u"Not checked"_s);
    QVERIFY(unread.section->projectsStatus());
    // The temporary Section lives until the end of the full expression, so its widget still exists
    // when the pointer is tested.
    QVERIFY(!Section(website, {}).section->projectsStatus());
}

void RelatedSupportTests::rowsOpenAndNewRequestCreates()
{
    // A request with no status at all must still be listed, opened and painted.
    const WorkRecord request = SupportRecord(u"a"_s, u"Printer"_s).projects({u"p1"_s}).status(std::nullopt);
    Section project(website, relatedWorkspace({request}));
    RelatedSupportList *list = project.section->list();
    list->resize(500, list->heightForWidth(500));
    // Emits the view's signal directly for the first row, so no mouse position is involved.
    list->clicked(list->model()->index(0, 0));
    QCOMPARE(ids(project.opened), QStringList{u"a"_s});
    project.section->newButton()->click();
    QCOMPARE(project.created, 1);
    QVERIFY(!PelmTest::DesignSystem::rendered(*project.section, ColorScheme::dark).isNull());
}

PELM_TEST_CLASS(RelatedSupportTests)

#include "RelatedSupportTests.moc"
