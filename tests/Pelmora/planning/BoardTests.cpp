#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/planning/BoardCardDelegate.h"
#include "Pelmora/planning/BoardCardView.h"
#include "Pelmora/planning/BoardColumn.h"
#include "Pelmora/planning/PlanBoard.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

WorkRecord withStatus(WorkRecord made, const QString &status)
{
    made.status = status;
    return made;
}

std::unique_ptr<PelmTest::PageFixture::Model> verified(const QList<WorkRecord> &tasks)
{
    auto made = std::make_unique<PelmTest::PageFixture::Model>();
    made->load({{PelmCollection::tasks,
                 PelmTest::PageFixture::snapshot(PelmCollection::tasks, tasks, pinnedClock().now())}});
    made->model->setScope(WorkspaceScope::team);
    return made;
}

// Drags `text` into the column's middle and drops it there; true when the column accepted.
bool drop(BoardColumn &column, const std::optional<QString> &text)
{
    QMimeData data;
    if (text)
        data.setText(*text);
    const QPoint at(column.width() / 2, column.height() / 2);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &move);
    QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &dropped);
    return dropped.isAccepted();
}

} // namespace

class BoardTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void columnsHoldTheirCardsInOrder();
    void dropStartsTheStatusChange();
    void dropOfNothingMovesNothing_data();
    void dropOfNothingMovesNothing();
    void previewModeRefusesDrops();
    void onlyTheColumnTakesDrops();
    void publishUpdatesCardsInPlace();
    void droppedCardShowsItsSaveUntilTheOutcome();
};

void BoardTests::columnsHoldTheirCardsInOrder()
{
    const auto fixture = verified({});
    PlanBoard board(*fixture->model, pinnedClock());
    const QList<WorkRecord> records = {withStatus(task(u"a"_s, u"A"_s), u"Doing"_s),
                                       withStatus(task(u"b"_s, u"B"_s), u"Next"_s),
                                       withStatus(task(u"c"_s, u"C"_s), u"Doing"_s)};
    board.setRecords(records);
    const RecordListModel *doing = board.column(u"Doing"_s)->records();
    QCOMPARE(doing->rowCount(), 2);
    QCOMPARE(doing->index(0, 0).data(RecordRoles::id).toString(), u"a"_s);
    QCOMPARE(doing->index(1, 0).data(RecordRoles::id).toString(), u"c"_s);
    QCOMPARE(doing->index(0, 0).data(RecordRoles::identifier).toString(), u"board-card-a"_s);
    // Empty fixed columns stay, their cards hidden behind the "Drop work here" hint.
    QVERIFY(board.column(u"Archived"_s)->cards()->isHidden());
}

void BoardTests::dropStartsTheStatusChange()
{
    const auto fixture = verified({withStatus(task(u"t1"_s, u"One"_s), u"Next"_s)});
    WorkspaceModel &model = *fixture->model;
    PlanBoard board(model, pinnedClock());
    board.setRecords(model.lists().visibleRecords());
    QSignalSpy saving(&model.writes(), &WriteGate::savingChanged);

    // Onto its own column: accepted, nothing to write.
    QVERIFY(drop(*board.column(u"Next"_s), u"t1"_s));
    QCOMPARE(saving.size(), 0);
    // An id that is no work item of the scope: accepted, nothing to write.
    QVERIFY(drop(*board.column(u"Doing"_s), u"someone-else"_s));
    QCOMPARE(saving.size(), 0);
    // Two ids: only the first moves.
    QVERIFY(drop(*board.column(u"Doing"_s), u"t1\nt2"_s));
    QVERIFY(saving.size() >= 1);
    QVERIFY(!board.column(u"Doing"_s)->targeted());
}

void BoardTests::dropOfNothingMovesNothing_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::newRow("no text") << std::optional<QString>();
    QTest::newRow("empty text") << std::optional(QString());
    QTest::newRow("empty first line") << std::optional(u"\nt1"_s);
}

void BoardTests::dropOfNothingMovesNothing()
{
    QFETCH(std::optional<QString>, text);
    const auto fixture = verified({withStatus(task(u"t1"_s, u"One"_s), u"Next"_s)});
    PlanBoard board(*fixture->model, pinnedClock());
    board.setRecords(fixture->model->lists().visibleRecords());
    QSignalSpy saving(&fixture->model->writes(), &WriteGate::savingChanged);
    QVERIFY(!drop(*board.column(u"Doing"_s), text));
    QCOMPARE(saving.size(), 0);
}

void BoardTests::previewModeRefusesDrops()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    WorkspaceModel &model = *fixture->model;
    model.navigate(WorkspaceArea::plan);
    const QList<WorkRecord> visible = model.lists().visibleRecords();
    QVERIFY(!visible.isEmpty());
    PlanBoard board(model, pinnedClock());
    board.setRecords(visible);
    QSignalSpy saving(&model.writes(), &WriteGate::savingChanged);
    // Not even the model's preview notice: the column refuses before asking.
    QVERIFY(!drop(*board.column(u"Archived"_s), visible.first().id));
    QCOMPARE(saving.size(), 0);
    QCOMPARE(model.notice(), std::nullopt);
}

void BoardTests::onlyTheColumnTakesDrops()
{
    const auto fixture = verified({withStatus(task(u"t1"_s, u"One"_s), u"Next"_s)});
    PlanBoard board(*fixture->model, pinnedClock());
    board.setRecords(fixture->model->lists().visibleRecords());
    BoardColumn *column = board.column(u"Next"_s);
    QVERIFY(column->acceptDrops());
    const QList<QWidget *> children = column->findChildren<QWidget *>();
    QVERIFY(!children.isEmpty());
    for (const QWidget *child : children)
        QVERIFY2(!child->acceptDrops(), qPrintable(child->objectName()));
}

void BoardTests::publishUpdatesCardsInPlace()
{
    QList<WorkRecord> records;
    for (int index = 0; index < 30; ++index)
        records.append(withStatus(task(u"t%1"_s.arg(index), u"Work %1"_s.arg(index)), u"Doing"_s));
    const auto fixture = verified(records);
    PlanBoard board(*fixture->model, pinnedClock());
    board.setRecords(records);
    BoardColumn *doing = board.column(u"Doing"_s);
    QAbstractItemModelTester tester(doing->records(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(doing->records(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(doing->records(), &QAbstractItemModel::dataChanged);

    records[3].title = u"Renamed"_s;
    board.setRecords(records);
    QCOMPARE(board.column(u"Doing"_s), doing);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);

    // A card moving out resets only its old and new columns.
    records[4].status = u"Blocked"_s;
    board.setRecords(records);
    QCOMPARE(doing->records()->rowCount(), 29);
    QCOMPARE(board.column(u"Blocked"_s)->records()->rowCount(), 1);
}

// The model refuses this write once its identity check finds Notion unreachable: the dropped card
// says it is being saved from the drop to that outcome, and cannot be dragged meanwhile.
void BoardTests::droppedCardShowsItsSaveUntilTheOutcome()
{
    const QList<WorkRecord> records{withStatus(task(u"t1"_s, u"One"_s), u"Next"_s),
                                    withStatus(task(u"t2"_s, u"Two"_s), u"Next"_s)};
    auto transport = std::make_shared<PelmTest::FakeNotionTransport>();
    transport->answer({u"api"_s, u"v1/users/me"_s},
                      PelmDataError::sourceUnavailable(u"Notion could not be reached."_s));
    PelmTest::PageFixture::Model fixture({}, transport);
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, records, pinnedClock().now())}});
    WorkspaceModel &model = *fixture.model;
    model.setScope(WorkspaceScope::team);
    model.setNotice(u"Saved to the shared Pelm workspace: Earlier work"_s);
    PlanBoard board(model, pinnedClock());
    board.setRecords(records);
    BoardColumn &next = *board.column(u"Next"_s);
    QAbstractItemModelTester tester(next.records(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto *delegate = qobject_cast<const BoardCardDelegate *>(next.cards()->itemDelegate());
    QVERIFY(delegate);
    const QModelIndex dropped = next.records()->index(0, 0);
    const QModelIndex other = next.records()->index(1, 0);
    QVERIFY(dropped.flags().testFlag(Qt::ItemIsDragEnabled));

    QVERIFY(drop(*board.column(u"Doing"_s), u"t1"_s));
    QVERIFY(model.writes().saving());
    QVERIFY(dropped.data(RecordRoles::saving).toBool());
    QCOMPARE(dropped.data(RecordRoles::savingStatus).toString(), u"Doing"_s);
    QVERIFY(!dropped.flags().testFlag(Qt::ItemIsDragEnabled));
    QCOMPARE(next.cards()->savingCard(), dropped);
    QCOMPARE(delegate->card(dropped).savingText, std::optional(u"Saving to Doing…"_s));
    QVERIFY(!other.data(RecordRoles::saving).toBool());
    QVERIFY(other.flags().testFlag(Qt::ItemIsDragEnabled));
    QCOMPARE(delegate->card(other).savingText, std::nullopt);
    // The earlier save's outcome is not this one's.
    QCOMPARE(model.notice(), std::nullopt);

    QTRY_VERIFY(!model.writes().saving());
    QCOMPARE(model.notice(),
             std::optional(u"Notion identity could not be checked. Reconnect and refresh before saving."_s));
    QCOMPARE(next.records()->rowCount(), 2);
    QVERIFY(!dropped.data(RecordRoles::saving).toBool());
    QVERIFY(dropped.data(RecordRoles::savingStatus).isNull());
    QVERIFY(dropped.flags().testFlag(Qt::ItemIsDragEnabled));
    QVERIFY(!next.cards()->savingCard().isValid());
    QCOMPARE(delegate->card(dropped).savingText, std::nullopt);
}

PELM_TEST_CLASS(BoardTests)

#include "BoardTests.moc"
