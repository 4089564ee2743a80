/*
 * Drives one drop on a plan board through to an emulated Notion server and checks what reached it.
 * Setup starts the emulator and swaps in a test brand; the test then refreshes a workspace model,
 * fills a board from it and sends drag events to the "Doing" column. The board gets its records
 * from the model's list signal, while the write gate's signal logs each stage of the save. The
 * model must be loaded before the board is filled, and the emulator's request log emptied before
 * the drop.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/planning/BoardColumn.h"
#include "Pelmora/planning/PlanBoard.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "support/EmulatedNotion.h"
#include "support/MeetingFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

// "Write the kickoff agenda", a work item of Alex's in the seeded workspace, status "Next".
const QString kickoff = u"6b000002-0000-4000-8000-000000000004"_s;

// The ids come in row order, so a position in this list is also the card's row in the column's
// model.
QStringList columnIDs(const BoardColumn &column)
{
    QStringList ids;
    for (int row = 0; row < column.records()->rowCount(); ++row)
        ids.append(column.records()->index(row, 0).data(RecordRoles::id).toString());
    return ids;
}

} // namespace

// A card dropped on the board, written through the real ntn helper against the Notion emulator.
class BoardHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() { Brand::use(m_savedBrand); }

    void dropWritesOnlyTheStatus();

private:
    QTemporaryDir m_config;
    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
};

void BoardHelperTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    PelmTest::keepUserFoldersIn(m_config);
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
    // The current brand is kept before it is replaced, because cleanup hands this copy back to
    // Brand::use after the test function.
    m_savedBrand = Brand::current();
    BrandConfig brand = MeetingFixture::brand();
    brand.notion.workspacePages.clear();
    Brand::use(brand);
}

void BoardHelperTests::dropWritesOnlyTheStatus()
{
    QTemporaryDir cache;
    // The cache folder is declared before the model, so the model is destroyed first and the
    // folder outlives it.
    WorkspaceModel model(NotionService(std::nullopt), cache.path(), QStringList());
    QVERIFY(awaitTask(finished(model.refresh())));
    model.setScope(WorkspaceScope::team);
    model.navigate(WorkspaceArea::plan);
    // The refresh has already sent requests. Dropping them here leaves the PATCH count at the end
    // to the drop alone.
    m_notion.emulator().clearRequests();

    PlanBoard board(model, PageClock{});
    board.setRecords(model.lists().visibleRecords());
    QVERIFY(columnIDs(*board.column(u"Next"_s)).contains(kickoff));
    BoardColumn &doing = *board.column(u"Doing"_s);
    QObject::connect(&model.lists(), &WorkspaceLists::recordsChanged, &board,
                     [&] { board.setRecords(model.lists().visibleRecords()); });

    // Where the card stands each time the saving record changes.
    QList<std::pair<std::optional<SavingRecord>, bool>> savingSteps;
    // Each step pairs the saving record with the card's place at that moment. The expected log is
    // (Doing, not there yet) and then (none, there), so the new records must reach the board
    // before the saving record is cleared.
    QObject::connect(&model.writes(), &WriteGate::savingRecordChanged, &board, [&] {
        savingSteps.append({model.writes().savingRecord(), columnIDs(doing).contains(kickoff)});
    });

    QMimeData data;
    data.setText(kickoff);
    const QPoint at(doing.width() / 2, 60);
    // Qt passes a drop to the widget that accepted the drag enter, so the enter event has to go
    // first.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&doing, &enter);
    QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&doing, &dropped);
    QVERIFY(dropped.isAccepted());
    const RecordListModel &next = *board.column(u"Next"_s)->records();
    // If the card had left "Next" already, indexOf would give -1, the index would be invalid and
    // the saving check below would fail.
    const QModelIndex card = next.index(int(columnIDs(*board.column(u"Next"_s)).indexOf(kickoff)), 0);
    QVERIFY(card.data(RecordRoles::saving).toBool());
    QVERIFY(!card.flags().testFlag(Qt::ItemIsDragEnabled));
    // The wait runs the event loop, which lets the write and the re-read finish. The card's row is
    // looked up afresh afterwards, since it has changed columns.
    QTRY_VERIFY_WITH_TIMEOUT(!model.writes().saving(), 60000);

    // The card said it was saving from the drop until it stood in its new column.
    const QList<std::pair<std::optional<SavingRecord>, bool>> expectedSteps{
        {SavingRecord{kickoff, u"Doing"_s}, false}, {std::nullopt, true}};
    QCOMPARE(savingSteps, expectedSteps);
    const QModelIndex moved = doing.records()->index(int(columnIDs(doing).indexOf(kickoff)), 0);
    QVERIFY(!moved.data(RecordRoles::saving).toBool());
    QVERIFY(moved.flags().testFlag(Qt::ItemIsDragEnabled));

    QList<NotionRequestRecord> patches;
    for (const NotionRequestRecord &request : m_notion.emulator().requests()) {
        if (request.method == u"PATCH"_s)
            patches.append(request);
    }
    QCOMPARE(patches.size(), 1);
    QCOMPARE(patches.first().path, u"/v1/pages/"_s + kickoff);
    const QJsonObject properties = patches.first().jsonBody().value(u"properties"_s).toObject();
    // Comparing the whole key list makes an extra property in the body fail the test, not just a
    // missing "Status".
    QCOMPARE(properties.keys(), QStringList{u"Status"_s});
    QVERIFY(model.notice().value_or(QString()).startsWith(u"Saved to the shared "_s));
    // The re-read work items put the card in its new column.
    QVERIFY(columnIDs(doing).contains(kickoff));
    QVERIFY(!columnIDs(*board.column(u"Next"_s)).contains(kickoff));
}

PELM_TEST_CLASS(BoardHelperTests)

#include "BoardHelperTests.moc"
