/*
 * Builds the detail of single records over a fixture model and checks the rows, buttons, ticket
 * and notices that each kind of record gets. A test loads the model or leaves it empty, then
 * passes the detail its record, a document cache and a pinned clock. Where a button or list row is
 * clicked, the test follows the effect through the detail's signals into the model's selection,
 * editor, area and queue. Brand and settings outlast a single test, so init() resets them before
 * each one.
 */
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/detail/RecordDetail.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/reader/NotionContentView.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/support/RelatedSupport.h"
#include "Pelmora/support/RelatedSupportList.h"
#include "Pelmora/support/SupportTicketContent.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/SupportRecords.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using Detail = RecordDetail::Detail;
using PelmTest::SupportRecord;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::record;

namespace {

// Puts in a snapshot even for an empty list, so that collection counts as loaded without records
// and not as absent. All three carry the same time.
QHash<PelmCollection, CollectionSnapshot> workspace(const QList<WorkRecord> &tasks,
                                                    const QList<WorkRecord> &projects,
                                                    const QList<WorkRecord> &clients = {})
{
    using PelmTest::PageFixture::snapshot;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return {{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks, now)},
            {PelmCollection::projects, snapshot(PelmCollection::projects, projects, now)},
            {PelmCollection::clients, snapshot(PelmCollection::clients, clients, now)}};
}

} // namespace

class RecordDetailTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void summaryDetailsNameLinkedRecords();
    void actionsFollowTheCollection();
    void supportRequestShowsItsTicket();
    void lastKnownRecordSaysSo();
    void relatedRequestOpensTheDesk();
};

void RecordDetailTests::summaryDetailsNameLinkedRecords()
{
    PelmTest::PageFixture::Model fixture;
    const WorkRecord project =
        record(PelmCollection::projects, u"7a5c0000-0000-4000-8000-000000000001"_s, u"Website"_s);
    // The task itself isn't loaded: details() takes it as an argument and needs the model only for
    // the names of linked records.
    fixture.load(workspace({}, {project}));
    WorkRecord task = PelmTest::PageFixture::task(u"t"_s, u"Task"_s);
    task.owners = {u"Alex"_s, u"Sam"_s};
    // The relation names the project in another form of its id; "p1" names no loaded project.
    task.projectIDs = {u"7A5C0000000040008000000000000001"_s, u"p1"_s};
    task.clientIDs = {u"c9"_s};
    // An empty summary adds no row, so the list below goes straight from the owner to the work
    // type.
    task.summary = QString();
    task.workType = u"Task"_s;
    // Compares the whole list, order included. Owners are joined with commas and linked records
    // with line breaks, and a link whose record isn't loaded keeps a general label instead of
    // being dropped.
    QCOMPARE(RecordDetail::details(*fixture.model, task, QLocale(QLocale::English, QLocale::UnitedStates)),
             (QList<Detail>{{u"Owner"_s, u"Alex, Sam"_s},
                            {u"Work type"_s, u"Task"_s},
                            {u"Projects"_s, u"Website\nLinked project"_s},
                            {u"Clients"_s, u"Linked client"_s}}));
    // Unlike the summary, the owner row stays when it is empty and says so.
    task.owners.clear();
    QCOMPARE(RecordDetail::details(*fixture.model, task, QLocale()).first(),
             (Detail{u"Owner"_s, u"Unassigned"_s}));
}

void RecordDetailTests::actionsFollowTheCollection()
{
    PelmTest::PageFixture::Model fixture;
    // Declared before the details that are given it, as is the fixture, so both outlive them.
    NotionDocumentCache documents;
    RecordDetail client(*fixture.model, record(PelmCollection::clients, u"c"_s, u"Acme"_s), documents,
                        pinnedClock());
    // The accessors give null for a part that this collection doesn't get: a client has meetings
    // and related support, a task has editing, a meeting has none of the three.
    QVERIFY(client.meetingButton());
    QVERIFY(!client.editButton());
    QVERIFY(client.relatedSupport());
    QVERIFY(!client.openButton()->isEnabled());
    RecordDetail task(*fixture.model, PelmTest::PageFixture::task(u"t"_s, u"Task"_s), documents,
                      pinnedClock());
    QVERIFY(!task.meetingButton());
    QVERIFY(task.editButton());
    QVERIFY(!task.relatedSupport());
    RecordDetail meeting(*fixture.model, record(PelmCollection::meetings, u"m"_s, u"Weekly"_s), documents,
                         pinnedClock());
    QVERIFY(!meeting.meetingButton());
    QVERIFY(!meeting.editButton());

    // Edit raises the editor request for the record; the model closes the detail first.
    fixture.model->setSelected(task.record());
    task.editButton()->click();
    QCOMPARE(fixture.model->selected(), std::nullopt);
    // No shell is there to report that the detail has closed, so the test does it before it looks
    // for the editor.
    fixture.model->recordDetailDismissed();
    QVERIFY(fixture.model->editor());
    QCOMPARE(fixture.model->editor()->record->id, u"t"_s);
    QVERIFY(!fixture.model->editor()->support);
}

void RecordDetailTests::supportRequestShowsItsTicket()
{
    PelmTest::PageFixture::Model fixture;
    NotionDocumentCache documents;
    const WorkRecord request =
        SupportRecord(u"r"_s, u"Printer"_s).details(PelmTest::supportDetails(u"Call"_s));
    RecordDetail detail(*fixture.model, request, documents, pinnedClock());
    QVERIFY(detail.ticket());
    // A ticket takes the place of the plain title. The lookup goes by object name, so a rename in
    // the detail has to be repeated here.
    QVERIFY(!detail.findChild<QWidget *>(u"record-detail-title"_s));
    // The spy must be connected before the click. The button belongs to the ticket, and the detail
    // has to pass its request on exactly once.
    QSignalSpy asked(&detail, &RecordDetail::briefRequested);
    detail.ticket()->briefButton()->click();
    QCOMPARE(asked.size(), 1);
    QVERIFY(!PelmTest::DesignSystem::rendered(detail, ColorScheme::dark).isNull());
}

void RecordDetailTests::lastKnownRecordSaysSo()
{
    PelmTest::PageFixture::Model fixture;
    NotionDocumentCache documents;
    const WorkRecord task = PelmTest::PageFixture::task(u"t"_s, u"Task"_s);
    // No verified library: a last-known row, without properties or page text.
    RecordDetail detail(*fixture.model, task, documents, pinnedClock());
    // The detail is never shown, so isVisible() would be false for its children; isHidden() tells
    // whether the notice itself was hidden.
    QVERIFY(!detail.lastKnownNotice()->isHidden());
    QVERIFY(!detail.reader()->state().content);
    QVERIFY(detail.reader()->state().fallbackProperties.isEmpty());
    // Editing stays possible even though the model has loaded nothing.
    QVERIFY(detail.editButton()->isEnabled());
}

void RecordDetailTests::relatedRequestOpensTheDesk()
{
    PelmTest::PageFixture::Model fixture;
    const WorkRecord project = record(PelmCollection::projects, u"p1"_s, u"Website"_s);
    const WorkRecord request = SupportRecord(u"r"_s, u"Printer"_s).projects({u"p1"_s});
    // The request goes in among the tasks and names the project by its id; the project holds no
    // link back, so the detail has to find the request from the other end.
    fixture.load(workspace({request}, {project}));
    fixture.model->setScope(WorkspaceScope::team);
    fixture.model->setSelected(project);
    NotionDocumentCache documents;
    RecordDetail detail(*fixture.model, project, documents, pinnedClock());
    QSignalSpy closing(&detail, &RecordDetail::closeRequested);
    QCOMPARE(detail.relatedSupport()->linked().size(), 1);
    // Emits the view's own signal for row 0, the single linked request, so no window or row
    // position is needed.
    detail.relatedSupport()->list()->clicked(detail.relatedSupport()->list()->model()->index(0, 0));
    QCOMPARE(closing.size(), 1);
    // The close request is counted right after the click, but the change of area may need the
    // event loop, so this check waits. The ones below rely on that wait.
    QTRY_COMPARE(fixture.model->area(), WorkspaceArea(WorkspaceArea::support));
    QCOMPARE(fixture.model->supportQueue(), SupportQueue(SupportQueue::all));
    // The desk keeps its selection apart from the general one: the request is chosen here by id,
    // while selected() ends up empty.
    QCOMPARE(fixture.model->supportSelection(), std::optional(u"r"_s));
    QCOMPARE(fixture.model->selected(), std::nullopt);
}

PELM_TEST_CLASS(RecordDetailTests)

#include "RecordDetailTests.moc"
