/*
 * Follows records from the list model through row layout and painting to selection and hover help.
 * Awkward records test the measurements, and simple ones test the interaction. The list model
 * supplies the rows, while the delegate and the view also work with a workspace model, which
 * receives the selection made by click or key. Tests that need both therefore load the same
 * records into each. The clock is pinned, so that what a row says about a due date does not depend
 * on the day of the run.
 */
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/records/RecordRowDelegate.h"
#include "Pelmora/records/RecordRowLayout.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// Takes the record by value, so the caller's own record stays unchanged.
WorkRecord dated(WorkRecord record, const QString &dueDate)
{
    record.dueDate = dueDate;
    return record;
}

} // namespace

namespace {

// Records the bad input is made of.
QList<WorkRecord> awkwardRecords()
{
    // Nothing to show: no title, no owners, and a status that is absent and not merely an empty
    // text.
    WorkRecord empty = task(u"empty"_s, QString());
    empty.owners.clear();
    empty.ownerIDs.clear();
    empty.status.reset();

    // 530 times 19 characters give a title of 10'070, far more than two lines hold at the widest
    // width tested.
    WorkRecord huge = task(u"huge"_s, u"Quarterly planning "_s.repeated(530));
    huge.owners = {u"Ann Lee"_s, u"Bo"_s, u"Cy Dee"_s, u"Di"_s};
    huge.priority = u"P0"_s;
    huge.dueDate = u"2026-03-01"_s;
    huge.status = u"An unknown status nobody configured anywhere"_s;

    // A right-to-left title together with a due date that cannot be read as a date.
    WorkRecord rightToLeft = task(u"rtl"_s, u"עדכון אתר הלקוח לפני ההשקה הגדולה של הרבעון"_s);
    rightToLeft.owners = {u"דנה כהן"_s};
    rightToLeft.dueDate = u"not a date at all"_s;

    // Four combining marks sit on one letter, so the text has many more characters than visible
    // letters and its glyphs stack up in height.
    WorkRecord marks = task(u"marks"_s, QString(u"Ze\u0301\u0301\u0301\u0323lda "_s).repeated(60));
    marks.workType = u"Support"_s;
    marks.summary = u"<b>bold</b>"_s;
    marks.priority = u"<i>Priority</i> with a very long name"_s;

    // A title full of tags and an entity, which has to be measured and shown as plain characters.
    WorkRecord markup = task(u"markup"_s, u"<h1>Title</h1> &amp; <img src=x>"_s);
    markup.owners = {u"<b>Owner</b>"_s};
    // The order matters, because tests pick records by position: 1 is huge, 2 right to left, 3
    // marks and 4 markup.
    return {empty, huge, rightToLeft, marks, markup};
}

} // namespace

class RecordListTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    // Runs before each test and each data row, so brand and settings changed by one do not reach
    // the next.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void modelPassesTheModelTester();
    void samePublishUpdatesRowsInPlace();
    void awkwardRecordsStayInsideTheirParts_data();
    void awkwardRecordsStayInsideTheirParts();
    void clickAndKeysSelectTheRecord();
    void listIsAsTallAsItsRows();
    void hoverHelpNamesWhatIsUnderThePointer();
};

void RecordListTests::modelPassesTheModelTester()
{
    RecordListModel model;
    // Attached before the first records arrive, so it watches each change below; in QtTest mode a
    // broken model rule fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecords(awkwardRecords());
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.index(2).data(RecordRoles::identifier).toString(), u"record-row-rtl"_s);
    QCOMPARE(model.index(2).data(RecordRoles::id).toString(), u"rtl"_s);
    QCOMPARE(model.index(1).data(RecordRoles::record).value<WorkRecord>(), awkwardRecords().at(1));
    QCOMPARE(model.index(4).data(Qt::AccessibleTextRole).toString(), awkwardRecords().at(4).title);
    // Going from five rows to two and then to none lets the tester watch the model shrink as well
    // as fill.
    model.setRecords(awkwardRecords().mid(1, 2));
    model.setRecords({});
    QCOMPARE(model.rowCount(), 0);
}

void RecordListTests::samePublishUpdatesRowsInPlace()
{
    RecordListModel model;
    QList<WorkRecord> records = awkwardRecords();
    model.setRecords(records);
    // The spies come after the first fill, so its signals are not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // The ids and their order stay the same and one title differs, so only row 3 may be reported
    // and the view keeps its state.
    records[3].title = u"Renamed"_s;
    model.setRecords(records);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).value<QModelIndex>().row(), 3);
    QCOMPARE(model.record(3).title, u"Renamed"_s);

    // Publishing an equal list must stay silent, so the count remains at one.
    model.setRecords(records);
    QCOMPARE(changes.size(), 1);

    // The same records in another order cannot be updated row by row, so the model resets.
    std::swap(records[0], records[1]);
    model.setRecords(records);
    QCOMPARE(resets.size(), 1);
}

void RecordListTests::awkwardRecordsStayInsideTheirParts_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("width");

    for (const int width : {240, 320, 700, 1400}) {
        QTest::addRow("full at %d", width) << false << width;
        QTest::addRow("compact at %d", width) << true << width;
    }
}

void RecordListTests::awkwardRecordsStayInsideTheirParts()
{
    QFETCH(bool, compact);
    QFETCH(int, width);

    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    const QList<WorkRecord> records = awkwardRecords();
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, records, clock.now())}});
    const RecordRow::Form form = compact ? RecordRow::Form::compact : RecordRow::Form::full;
    const RecordRowStyle style(form);

    for (const WorkRecord &record : records) {
        const RecordRow row = RecordRow::make(*fixture.model, record, form, clock.now(), clock.zone);
        // The height goes in as 0 because the layout works it out from the width; it is checked at
        // the end of the loop.
        const RecordRowLayout layout(row, QRectF(0, 0, width, 0), style);
        // Even an empty title takes one line, and the longest is cut to two.
        QVERIFY2(layout.title.size() >= 1 && layout.title.size() <= 2, qPrintable(record.id));
        // Half a pixel of tolerance absorbs fractional font metrics.
        const qreal textRight = layout.textLeft + layout.textWidth + 0.5;
        for (const QString &line : layout.title)
            QVERIFY2(QFontMetricsF(style.title).horizontalAdvance(line) <= layout.textWidth + 0.5,
                     qPrintable(record.id));
        for (const RecordRowLayout::MetaItem &item : layout.meta) {
            QVERIFY2(item.rect.left() >= layout.textLeft && item.rect.right() <= textRight,
                     qPrintable(record.id));
            QVERIFY(!item.text.contains(u'\n'));
        }
        // Nothing of the trailing slots reaches into the text column, nor one slot into another.
        QList<QRectF> slots;
        for (const QRectF &slot : {layout.owners, layout.priority, layout.due, layout.chevron}) {
            // A null rectangle means that the record has nothing for this slot, so there is
            // nothing to compare.
            if (slot.isNull())
                continue;
            QVERIFY2(slot.left() >= textRight, qPrintable(record.id));
            QVERIFY(slot.right() <= width);
            // Each slot is compared with those before it, so every pair is checked once. Edges
            // that merely touch do not count as an intersection.
            for (const QRectF &other : slots)
                QVERIFY(!slot.intersects(other));
            slots.append(slot);
        }
        // The upper bound keeps the title of 10'070 characters from stretching its row.
        QVERIFY(layout.height > 0 && layout.height < 200);
    }

    // And the whole list paints without complaint.
    RecordListModel model;
    model.setRecords(records);
    RecordListView view(*fixture.model, new RecordRowDelegate(*fixture.model, form, clock), {});
    view.setModel(&model);
    // As tall as all its rows, so that each of them is painted.
    view.resize(width, view.heightForWidth(width));
    QVERIFY(!PelmTest::DesignSystem::rendered(view, ColorScheme::dark).isNull());
}

void RecordListTests::clickAndKeysSelectTheRecord()
{
    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    const QList<WorkRecord> records = {task(u"a"_s, u"First"_s), task(u"b"_s, u"Second"_s)};
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, records, clock.now())}});
    RecordListModel model;
    model.setRecords(records);
    RecordListView view(*fixture.model,
                        new RecordRowDelegate(*fixture.model, RecordRow::Form::compact, clock), {});
    view.setModel(&model);
    view.resize(400, view.heightForWidth(400));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // visualRect() is in viewport coordinates, the same ones the click below uses.
    const QRect second = view.visualRect(model.index(1));
    // Empty space at the far end of the row selects the record too.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(second.right() - 4, second.bottom() - 3));
    QCOMPARE(fixture.model->selected(), std::optional(records.at(1)));

    // Cleared before each key test; otherwise a key that did nothing could pass on the earlier
    // selection.
    fixture.model->setSelected(std::nullopt);
    view.setFocus();
    // Being current is not yet being selected: this only sets where the keyboard starts, and
    // Return makes the selection.
    view.setCurrentIndex(model.index(0));
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(fixture.model->selected(), std::optional(records.at(0)));
    fixture.model->setSelected(std::nullopt);
    // Down moves from row 0 to row 1, and Space then selects that row.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Space);
    QCOMPARE(fixture.model->selected(), std::optional(records.at(1)));
}

void RecordListTests::listIsAsTallAsItsRows()
{
    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    QList<WorkRecord> records = {task(u"a"_s, u"First"_s), task(u"b"_s, u"Second"_s)};
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, records, clock.now())}});
    RecordListModel model;
    model.setRecords(records);
    auto *delegate = new RecordRowDelegate(*fixture.model, RecordRow::Form::compact, clock);
    RecordListView view(*fixture.model, delegate, {});
    view.setModel(&model);
    const int two = view.heightForWidth(400);
    // Both titles are short enough for one line at 400, so both rows have the height of the first.
    QCOMPARE(two, 2 * delegate->heightFor(delegate->row(model.index(0)), 400));

    // A title that wraps makes its row, and the list, taller.
    records[1].title = u"A much longer title that will not fit on one line of a narrow list"_s;
    // The ids and order are unchanged, so the height has to follow a row update and not only a
    // reset.
    model.setRecords(records);
    QVERIFY(view.heightForWidth(240) > two);
    model.setRecords({});
    // Without rows no frame or margin may remain in the height.
    QCOMPARE(view.heightForWidth(400), 0);
}

void RecordListTests::hoverHelpNamesWhatIsUnderThePointer()
{
    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    // This date lies before the pinned clock, which is why the due slot's help must say "Overdue".
    WorkRecord late = dated(task(u"late"_s, u"Late"_s), u"2026-03-01"_s);
    late.owners = {u"Ann"_s, u"Bo"_s, u"Cy"_s, u"Di <b>"_s};
    // No project with this id is loaded, so the help can only speak of a linked project without
    // naming it.
    late.projectIDs = {u"missing"_s};
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, {late}, clock.now())}});
    RecordListModel model;
    model.setRecords({late});
    auto *delegate = new RecordRowDelegate(*fixture.model, RecordRow::Form::full, clock);
    RecordListView view(*fixture.model, delegate, {});
    view.setModel(&model);
    view.resize(700, view.heightForWidth(700));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRect rowRect = view.visualRect(model.index(0));
    // Laid out again with the row's own rectangle and the delegate's form, so the points below hit
    // the parts where the delegate places them.
    const RecordRowLayout layout(delegate->row(model.index(0)), rowRect,
                                 RecordRowStyle(RecordRow::Form::full));
    QStyleOptionViewItem option;
    option.rect = rowRect;
    option.widget = &view;
    const auto helpAt = [&](const QPointF &at) -> QString {
        QHelpEvent event(QEvent::ToolTip, at.toPoint(), view.viewport()->mapToGlobal(at.toPoint()));
        // QToolTip::text() may still hold the previous tip, so a refused event returns an empty
        // text before it is read.
        if (!delegate->helpEvent(&event, &view, option, model.index(0)))
            return QString();
        return QToolTip::text();
    };
    const QString due = helpAt(layout.due.center());
    const QString owners = helpAt(layout.owners.center());
    const QString context = helpAt(layout.meta.at(1).rect.center());
    QVERIFY2(due.contains(u"Overdue"_s), qPrintable(due));
    // Outside text is escaped, never read as markup.
    QVERIFY2(owners.contains(u"Owners: Ann, Bo, Cy, Di &lt;b&gt;"_s), qPrintable(owners));
    QVERIFY2(context.contains(u"Linked project"_s), qPrintable(context));
    // Asked last, after three tips have been shown, so an old tip would be noticed here.
    QCOMPARE(helpAt(layout.dot.center()), QString());
}

PELM_TEST_CLASS(RecordListTests)

#include "RecordListTests.moc"
