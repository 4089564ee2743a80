/*
 * Checks how a plan board sorts records into status columns and how a card is moved between them,
 * by drag and by menu. Tests build a model from a fixture, hand records to the board with
 * setRecords, then send synthetic events and read the column models, the write gate and the
 * notice. A move is asked of the model, which starts a save; the card stays in its old column and
 * shows the save until the outcome arrives. The fixture must outlive the board, which works on the
 * fixture's model, so it is declared first.
 */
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
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// The record is taken by value, so a record passed in by name keeps its own status.
WorkRecord withStatus(WorkRecord made, const QString &status)
{
    made.status = status;
    return made;
}

// The snapshot is stamped with the same pinned time the boards are given, so the age of the data
// does not depend on when the test runs.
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
    // With nullopt the data carries no text format at all, which is a different input from a text
    // that is present but empty.
    QMimeData data;
    if (text)
        data.setText(*text);
    const QPoint at(column.width() / 2, column.height() / 2);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &enter);
    // A refused drag enter ends the attempt, as it would for a real drag. False therefore means a
    // refusal at either the enter or the drop.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &move);
    QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &dropped);
    return dropped.isAccepted();
}

// How a card is moved to another column: dragged there, or chosen in the card's menu opened by the
// menu key, Shift+F10 or a right click.
enum class Move { drop, menuKey, shiftF10, rightClick };

// The card's menu as `move` opens it on the view's current card; null for a drop or when none
// opened.
QMenu *openMenu(PlanBoard &board, BoardCardView &cards, Move move)
{
    if (move == Move::menuKey) {
        // What the platform makes of the menu key: a context menu event for the focused widget.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        // The keyboard request goes to the view, which stands for the focused widget. The mouse
        // request below goes to the viewport instead, because its position is in viewport
        // coordinates.
        QCoreApplication::sendEvent(&cards, &request);
    } else if (move == Move::shiftF10) {
        QTest::keyClick(&cards, Qt::Key_F10, Qt::ShiftModifier);
    } else if (move == Move::rightClick) {
        // visualRect answers in viewport coordinates, so the global position must be mapped from
        // the viewport, not from the view. The current card must be laid out for its centre to lie
        // on it.
        const QPoint at = cards.visualRect(cards.currentIndex()).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, cards.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(cards.viewport(), &request);
    }
    // The events above are handled before this line runs, so a menu they opened can be found now
    // by its object name among the board's descendants. With Move::drop no event was sent.
    return board.findChild<QMenu *>(u"board-card-menu"_s);
}

// The menu's entries as shown: a mnemonic's "&" gone, a doubled one single.
QStringList entries(const QMenu &menu)
{
    // The match takes the "&" together with the character after it and goes on behind both.
    // "&R&&D" becomes "R&D": "&R" gives "R", "&&" gives "&", and "D" is left as it is.
    static const QRegularExpression marked(u"&(.)"_s);
    QStringList shown;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator())
            shown.append(QString(action->text()).replace(marked, u"\\1"_s));
    }
    return shown;
}

} // namespace

// Lets a Move be held in a QVariant, which addColumn and QFETCH use for test data. The macro
// belongs at global scope, hence its place outside the unnamed namespace.
Q_DECLARE_METATYPE(Move)

class BoardTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    // Qt Test calls init before each test function and again before each data row, so the rows of
    // a data-driven test start from the same state.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void columnsHoldTheirCardsInOrder();
    void dropStartsTheStatusChange();
    void dropOfNothingMovesNothing_data();
    void dropOfNothingMovesNothing();
    void previewModeRefusesDrops();
    void onlyTheColumnTakesDrops();
    void publishUpdatesCardsInPlace();
    void movedCardShowsItsSaveUntilTheOutcome_data();
    void movedCardShowsItsSaveUntilTheOutcome();
    void menuListsTheColumnsAndMarksTheCardsOwn();
    void previewModeOffersNoMove();
};

void BoardTests::columnsHoldTheirCardsInOrder()
{
    // The model holds no tasks here. The cards come from the list passed to setRecords, which
    // shows that the board lays out what it is given.
    const auto fixture = verified({});
    PlanBoard board(*fixture->model, pinnedClock());
    const QList<WorkRecord> records = {withStatus(task(u"a"_s, u"A"_s), u"Doing"_s),
                                       withStatus(task(u"b"_s, u"B"_s), u"Next"_s),
                                       withStatus(task(u"c"_s, u"C"_s), u"Doing"_s)};
    board.setRecords(records);
    const RecordListModel *doing = board.column(u"Doing"_s)->records();
    // "b" stands between "a" and "c" in the input but belongs to "Next", so "Doing" holds rows 0
    // and 1 with the input order kept.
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
    // The three drops share this spy. The first two must leave it at zero, and they also leave
    // "t1" in "Next", so the third drop is a real change of status.
    QSignalSpy saving(&model.writes(), &WriteGate::savingChanged);

    // Onto its own column: accepted, nothing to write.
    QVERIFY(drop(*board.column(u"Next"_s), u"t1"_s));
    QCOMPARE(saving.size(), 0);
    // An id that is no work item of the scope: accepted, nothing to write.
    QVERIFY(drop(*board.column(u"Doing"_s), u"someone-else"_s));
    QCOMPARE(saving.size(), 0);
    // Two ids: only the first moves.
    QVERIFY(drop(*board.column(u"Doing"_s), u"t1\nt2"_s));
    // At least one signal is asked for, not exactly one, because the save may also report its end.
    // The outcome itself is not awaited here.
    QVERIFY(saving.size() >= 1);
    QVERIFY(!board.column(u"Doing"_s)->targeted());
}

void BoardTests::dropOfNothingMovesNothing_data()
{
    // The optional keeps "no text" apart from "empty text". The last row has a valid id on its
    // second line, which must not be used in place of the empty first one.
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
    // Guards the call to first() below, which needs a list with at least one record.
    QVERIFY(!visible.isEmpty());
    PlanBoard board(model, pinnedClock());
    board.setRecords(visible);
    QSignalSpy saving(&model.writes(), &WriteGate::savingChanged);
    // Not even the model's preview notice: the column refuses before asking.
    QVERIFY(!drop(*board.column(u"Archived"_s), visible.first().id));
    QCOMPARE(saving.size(), 0);
    QCOMPARE(model.notice(), std::nullopt);
}

void BoardTests::previewModeOffersNoMove()
{
    const auto fixture = PelmTest::PageFixture::Model::preview();
    WorkspaceModel &model = *fixture->model;
    model.navigate(WorkspaceArea::plan);
    PlanBoard board(model, pinnedClock());
    board.setRecords(model.lists().visibleRecords());
    // Takes the first column that has a card, so the test does not depend on which statuses the
    // preview data uses.
    BoardCardView *cards = nullptr;
    for (const QString &status : board.statuses()) {
        if (board.column(status)->records()->rowCount() > 0) {
            cards = board.column(status)->cards();
            break;
        }
    }
    QVERIFY(cards);
    // The menu belongs to the view's current card, so one has to be current before the key is
    // pressed.
    cards->setCurrentIndex(cards->model()->index(0, 0));
    const QMenu *menu = openMenu(board, *cards, Move::shiftF10);
    QVERIFY(menu);
    // The card's own help says why, and no column can be chosen.
    QCOMPARE(entries(*menu).constFirst(), u"Preview mode · status changes are disabled"_s);
    for (const QAction *action : menu->actions())
        QVERIFY2(action->isSeparator() || !action->isEnabled(), qPrintable(action->text()));
}

void BoardTests::onlyTheColumnTakesDrops()
{
    const auto fixture = verified({withStatus(task(u"t1"_s, u"One"_s), u"Next"_s)});
    PlanBoard board(*fixture->model, pinnedClock());
    board.setRecords(fixture->model->lists().visibleRecords());
    BoardColumn *column = board.column(u"Next"_s);
    QVERIFY(column->acceptDrops());
    // findChildren searches the whole tree below the column. Qt offers a drag to the innermost
    // widget that accepts drops, so a child that accepted them would take the drop before the
    // column saw it.
    const QList<QWidget *> children = column->findChildren<QWidget *>();
    // Without this check an empty list would let the loop pass with nothing tested.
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
    // The tester stays attached through both updates below and reports a test failure if the
    // model's signals and its contents disagree.
    QAbstractItemModelTester tester(doing->records(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(doing->records(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(doing->records(), &QAbstractItemModel::dataChanged);

    // Only a title changes, so the same cards stay in the same order. That must arrive as one
    // dataChanged and no reset, which would lose the view's current card and scroll position.
    records[3].title = u"Renamed"_s;
    board.setRecords(records);
    // The column object itself must survive setRecords, since pointers to it and to its model are
    // used again below.
    QCOMPARE(board.column(u"Doing"_s), doing);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);

    // A card moving out resets only its old and new columns.
    records[4].status = u"Blocked"_s;
    board.setRecords(records);
    // One of the 30 cards has left, so 29 remain, and "Blocked" holds the one that moved.
    QCOMPARE(doing->records()->rowCount(), 29);
    QCOMPARE(board.column(u"Blocked"_s)->records()->rowCount(), 1);
}

void BoardTests::menuListsTheColumnsAndMarksTheCardsOwn()
{
    const QList<WorkRecord> records{withStatus(task(u"t1"_s, u"One"_s), u"Next"_s),
                                    withStatus(task(u"t2"_s, u"R&D"_s), u"R&D"_s)};
    const auto fixture = verified(records);
    PlanBoard board(*fixture->model, pinnedClock());
    board.setRecords(records);
    BoardCardView &cards = *board.column(u"Next"_s)->cards();
    cards.setCurrentIndex(cards.model()->index(0, 0));

    QMenu *menu = openMenu(board, cards, Move::shiftF10);
    QVERIFY(menu);
    // The statuses are the fixed ones plus "R&D", which comes last. Comparing whole lists checks
    // the order as well as the names.
    QCOMPARE(entries(*menu), board.statuses());
    for (QAction *action : menu->actions()) {
        // The raw action text still has its mnemonic, hence "&Next". The card's own column is the
        // one that is checked and the one that cannot be chosen.
        const bool own = action->text() == u"&Next"_s;
        QCOMPARE(action->isChecked(), own);
        QCOMPARE(action->isEnabled(), !own);
    }
    // A status with an ampersand shows it, and is still chosen by its first letter.
    QCOMPARE(menu->actions().constLast()->text(), u"&R&&D"_s);
}

// The model refuses this write once its identity check finds Notion unreachable: the moved card
// says it is being saved from the move to that outcome, and cannot be dragged meanwhile. Dragging
// the card and choosing the column in its menu take the one road.
void BoardTests::movedCardShowsItsSaveUntilTheOutcome_data()
{
    QTest::addColumn<Move>("move");
    QTest::newRow("dropped on the column") << Move::drop;
    QTest::newRow("chosen after the menu key") << Move::menuKey;
    QTest::newRow("chosen after Shift+F10") << Move::shiftF10;
    QTest::newRow("chosen after a right click") << Move::rightClick;
}

void BoardTests::movedCardShowsItsSaveUntilTheOutcome()
{
    QFETCH(Move, move);
    const QList<WorkRecord> records{withStatus(task(u"t1"_s, u"One"_s), u"Next"_s),
                                    withStatus(task(u"t2"_s, u"Two"_s), u"Next"_s)};
    auto transport = std::make_shared<PelmTest::FakeNotionTransport>();
    // The identity request is made to fail before the model exists, so the save that the move
    // starts ends in a refusal without a write.
    transport->answer({u"api"_s, u"v1/users/me"_s},
                      PelmDataError::sourceUnavailable(u"Notion could not be reached."_s));
    PelmTest::PageFixture::Model fixture({}, transport);
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, records, pinnedClock().now())}});
    WorkspaceModel &model = *fixture.model;
    model.setScope(WorkspaceScope::team);
    // An old notice is planted so that the later nullopt shows it was cleared when the new save
    // began.
    model.setNotice(u"Saved to the shared Pelm workspace: Earlier work"_s);
    PlanBoard board(model, pinnedClock());
    board.setRecords(records);
    BoardColumn &next = *board.column(u"Next"_s);
    QAbstractItemModelTester tester(next.records(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto *delegate = qobject_cast<const BoardCardDelegate *>(next.cards()->itemDelegate());
    QVERIFY(delegate);
    // The second card moves: the menu is the current card's, not the column's first.
    const QModelIndex moved = next.records()->index(1, 0);
    const QModelIndex other = next.records()->index(0, 0);
    QVERIFY(moved.flags().testFlag(Qt::ItemIsDragEnabled));

    if (move == Move::drop) {
        QVERIFY(drop(*board.column(u"Waiting"_s), u"t2"_s));
    } else {
        next.cards()->setCurrentIndex(moved);
        QMenu *menu = openMenu(board, *next.cards(), move);
        QVERIFY(menu);
        // The spy is set up before the key press. An ambiguous mnemonic would just highlight an
        // entry and leave the menu open, so one aboutToHide shows that the key chose a column.
        QSignalSpy closed(menu, &QMenu::aboutToHide);
        // "Waiting" is the one status starting with W.
        QTest::keyClick(menu, Qt::Key_W);
        QCOMPARE(closed.size(), 1);
    }
    // The checks from here on must come before the wait below, which runs the event loop and lets
    // the refusal arrive. The untouched neighbour is checked too, so a flag set for the whole
    // column would fail.
    QVERIFY(model.writes().saving());
    QVERIFY(moved.data(RecordRoles::saving).toBool());
    QCOMPARE(moved.data(RecordRoles::savingStatus).toString(), u"Waiting"_s);
    QVERIFY(!moved.flags().testFlag(Qt::ItemIsDragEnabled));
    QCOMPARE(next.cards()->savingCard(), moved);
    QCOMPARE(delegate->card(moved).savingText, std::optional(u"Saving to Waiting…"_s));
    QVERIFY(!other.data(RecordRoles::saving).toBool());
    QVERIFY(other.flags().testFlag(Qt::ItemIsDragEnabled));
    QCOMPARE(delegate->card(other).savingText, std::nullopt);
    // The earlier save's outcome is not this one's.
    QCOMPARE(model.notice(), std::nullopt);

    QTRY_VERIFY(!model.writes().saving());
    QCOMPARE(model.notice(),
             std::optional(u"Notion identity could not be checked. Reconnect and refresh before saving."_s));
    // After the refusal the card still stands in "Next" and is draggable again, with the same
    // index giving the opposite answers from before.
    QCOMPARE(next.records()->rowCount(), 2);
    QVERIFY(!moved.data(RecordRoles::saving).toBool());
    QVERIFY(moved.data(RecordRoles::savingStatus).isNull());
    QVERIFY(moved.flags().testFlag(Qt::ItemIsDragEnabled));
    QVERIFY(!next.cards()->savingCard().isValid());
    QCOMPARE(delegate->card(moved).savingText, std::nullopt);
}

PELM_TEST_CLASS(BoardTests)

#include "BoardTests.moc"
