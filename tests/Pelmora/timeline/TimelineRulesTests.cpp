/*
 * Checks how work records are sorted into timeline columns and how the cards for them are kept up
 * to date. The table-driven tests come in pairs: the slot ending in _data fills rows, and its
 * partner fetches one row at a time, builds a record and compares the result. Records are created
 * as values and handed to the rules as pointers, so the list that owns them has to outlive the
 * columns made from it. The last test drives the card model with a model tester and two signal
 * spies attached, so that the kind of change announced is checked as well as the content.
 */
#include "Pelmora/timeline/TimelineCardModel.h"
#include "Pelmora/timeline/TimelineRules.h"
#include "support/PageFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;
using PelmTest::PageFixture::task;

namespace {

// Works on its own copy of the record and returns it, so calls can be nested. A null string clears
// the due date; any other string is stored exactly as written, readable as a date or not.
WorkRecord due(WorkRecord record, const QString &dueDate)
{
    // The second branch names std::optional<QString> because std::nullopt and a plain QString have
    // no common type for the conditional.
    record.dueDate = dueDate.isNull() ? std::nullopt : std::optional<QString>(dueDate);
    return record;
}

// The default argument is a null string, so a project made from an id alone has no due date.
WorkRecord project(const QString &id, const QString &dueDate = {})
{
    return due(PelmTest::PageFixture::record(PelmCollection::projects, id, u"Project "_s + id), dueDate);
}

// The project ids are taken over as given, repeats included, which
// linkedProgressCountsEachItemOnce relies on. Without the finished flag the status stays as task()
// set it.
WorkRecord linked(const QString &id, const QStringList &projects, bool finished)
{
    WorkRecord made = task(id, u"Work "_s + id);
    made.projectIDs = projects;
    if (finished)
        made.status = u"Done"_s;
    return made;
}

// Keeps the order of the input, so comparing the result also checks the order of the records.
QStringList idsOf(const QList<const WorkRecord *> &records)
{
    QStringList ids;
    for (const WorkRecord *record : records)
        ids.append(record->id);
    return ids;
}

// The pointers refer to the elements of the caller's list. That list must stay alive and
// unmodified while they are in use; a temporary passed here is gone at the end of the full
// expression, and the pointers with it.
QList<const WorkRecord *> pointers(const QList<WorkRecord> &records)
{
    QList<const WorkRecord *> held;
    for (const WorkRecord &record : records)
        held.append(&record);
    return held;
}

QStringList columnIDs(const QList<TimelineColumn> &columns)
{
    QStringList ids;
    for (const TimelineColumn &column : columns)
        ids.append(column.id);
    return ids;
}

// A fixed locale, so the expected English month names do not depend on the machine that runs the
// tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

class TimelineRulesTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: it runs the one with the _data suffix first and then calls
    // its partner once for each row. Renaming one of them without the other breaks the pair.
    void dueDayReadsOnlyWholeDays_data();
    void dueDayReadsOnlyWholeDays();
    void recordFallsInItsColumn_data();
    void recordFallsInItsColumn();
    void columnsAndTheirTitles_data();
    void columnsAndTheirTitles();
    void columnsKeepTheRecordsOrder();
    void projectsOnlyKeepsProjectsAndNothingElseEverShows();
    void linkedProgressCountsEachItemOnce();
    void cardModelUpdatesCardsInPlace();
};

// An invalid QDate in the day column stands for text that must not be read as a day.
void TimelineRulesTests::dueDayReadsOnlyWholeDays_data()
{
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QDate>("day");

    QTest::newRow("a day") << u"2025-03-07"_s << QDate(2025, 3, 7);
    // The offset plays no part. In UTC this moment is already 07:30 on 8 March, yet the expected
    // day is the 7th that is written in the text.
    QTest::newRow("a moment: its first ten characters")
        << u"2025-03-07T23:30:00.000-08:00"_s << QDate(2025, 3, 7);
    QTest::newRow("leap day") << u"2028-02-29"_s << QDate(2028, 2, 29);
    QTest::newRow("no due date") << QString() << QDate();
    QTest::newRow("empty") << u""_s << QDate();
    QTest::newRow("free text") << u"next week"_s << QDate();
    // The text has the right shape but names no real day. It has to be refused, not rolled over
    // into March.
    QTest::newRow("no such day") << u"2025-02-30"_s << QDate();
    QTest::newRow("no such month") << u"2025-13-01"_s << QDate();
    QTest::newRow("single-digit month and day") << u"2025-3-7"_s << QDate();
    QTest::newRow("leading space") << u" 2025-03-07"_s << QDate();
    // Ten characters with the dashes in the right places, so a check of length and dashes alone
    // would accept it, and a number parser that allows a sign would read the year 25.
    QTest::newRow("signed year") << u"+025-03-07"_s << QDate();
    // Unicode classes these characters as digits, so a test with QChar::isDigit would let them
    // through.
    QTest::newRow("Arabic-Indic digits") << u"٢٠٢٥-٠٣-٠٧"_s << QDate();
    QTest::newRow("slashes") << u"2025/03/07"_s << QDate();
}

void TimelineRulesTests::dueDayReadsOnlyWholeDays()
{
    QFETCH(QString, dueDate);
    QFETCH(QDate, day);
    const std::optional<QDate> read = TimelineRules::dueDay(due(task(u"t"_s, u"T"_s), dueDate));
    // A missing value is turned into an invalid QDate, which lets one column of the table describe
    // both outcomes.
    QCOMPARE(read.value_or(QDate()), day);
}

// An empty column id means that the record is expected in no column at all.
void TimelineRulesTests::recordFallsInItsColumn_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("column");

    const QDateTime berlinMorning = pinnedClock().now(); // 10 March 2026, 09:30 in Berlin
    QTest::newRow("due yesterday") << berlinMorning << "Europe/Berlin"_ba << u"2026-03-09"_s << false
                                   << u"overdue"_s;
    QTest::newRow("due earlier this month")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-03-01"_s << false << u"overdue"_s;
    // The day itself still belongs to its month; a record becomes overdue on the day after.
    QTest::newRow("due today") << berlinMorning << "Europe/Berlin"_ba << u"2026-03-10"_s << false
                               << u"2026-03"_s;
    QTest::newRow("due at the end of this month")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-03-31"_s << false << u"2026-03"_s;
    QTest::newRow("due on the first of next month")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-04-01"_s << false << u"2026-04"_s;
    // With March as the first month the six columns run to August, so 31 August is the last day
    // shown and 1 September in the next row falls outside.
    QTest::newRow("due on the last day of the sixth month")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-08-31"_s << false << u"2026-08"_s;
    QTest::newRow("due in the seventh month")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-09-01"_s << false << QString();
    // The month number matches the current column but the year does not: 2027-03 is not 2026-03,
    // so comparing months alone would put the record in the wrong place.
    QTest::newRow("due a year on, same month")
        << berlinMorning << "Europe/Berlin"_ba << u"2027-03-10"_s << false << QString();
    QTest::newRow("no due date") << berlinMorning << "Europe/Berlin"_ba << QString() << false << u"undated"_s;
    QTest::newRow("free-text due date")
        << berlinMorning << "Europe/Berlin"_ba << u"next week"_s << false << u"undated"_s;
    // Rolled over, 30 February would become 2 March and count as overdue. An unreadable date goes
    // to the undated column instead.
    QTest::newRow("no such day") << berlinMorning << "Europe/Berlin"_ba << u"2026-02-30"_s << false
                                 << u"undated"_s;
    // Being finished outweighs the due date: the same day without the finished flag is overdue in
    // a row above.
    QTest::newRow("finished and overdue")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-03-01"_s << true << QString();
    QTest::newRow("finished and undated")
        << berlinMorning << "Europe/Berlin"_ba << QString() << true << QString();
    QTest::newRow("finished this month")
        << berlinMorning << "Europe/Berlin"_ba << u"2026-03-20"_s << true << QString();

    // 31 March 2026 at 23:30 UTC is already 1 April in Berlin, still 31 March in Los Angeles.
    const QDateTime monthTurn(QDate(2026, 3, 31), QTime(23, 30), Qt::UTC);
    QTest::newRow("month turns in Berlin: due the 31st is overdue")
        << monthTurn << "Europe/Berlin"_ba << u"2026-03-31"_s << false << u"overdue"_s;
    QTest::newRow("month turns in Berlin: April is the first month")
        << monthTurn << "Europe/Berlin"_ba << u"2026-04-01"_s << false << u"2026-04"_s;
    // Today is 1 April in Berlin, so the window has moved on by a month and now runs from April to
    // September.
    QTest::newRow("month turns in Berlin: September is the sixth month")
        << monthTurn << "Europe/Berlin"_ba << u"2026-09-30"_s << false << u"2026-09"_s;
    QTest::newRow("still March in Los Angeles: due the 31st is this month")
        << monthTurn << "America/Los_Angeles"_ba << u"2026-03-31"_s << false << u"2026-03"_s;
    QTest::newRow("still March in Los Angeles: September is too far")
        << monthTurn << "America/Los_Angeles"_ba << u"2026-09-01"_s << false << QString();
    QTest::newRow("still March in UTC") << monthTurn << "UTC"_ba << u"2026-03-31"_s << false << u"2026-03"_s;

    // From December the window crosses the year and covers 2026-12 to 2027-05, so the month
    // arithmetic has to carry over into the next year.
    const QDateTime december(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    QTest::newRow("across the year: May is the sixth month")
        << december << "UTC"_ba << u"2027-05-20"_s << false << u"2027-05"_s;
    QTest::newRow("across the year: June is too far")
        << december << "UTC"_ba << u"2027-06-01"_s << false << QString();
    QTest::newRow("across the year: January")
        << december << "UTC"_ba << u"2027-01-01"_s << false << u"2027-01"_s;
    QTest::newRow("a moment due in the evening is its day, whatever its offset")
        << december << "UTC"_ba << u"2026-12-14T23:59:00.000+14:00"_s << false << u"overdue"_s;
}

void TimelineRulesTests::recordFallsInItsColumn()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, zone);
    QFETCH(QString, dueDate);
    QFETCH(bool, finished);
    QFETCH(QString, column);

    // Same conversion as in the dueDay test: a null string from the table becomes a record without
    // a due date.
    WorkRecord record = due(task(u"t"_s, u"T"_s), dueDate);
    if (finished)
        record.status = u"Done"_s;
    // The columns point into this list. The local record is a separate copy at another address, so
    // the search below has to compare with input.first().
    const QList<WorkRecord> input = {record};
    const QList<TimelineColumn> columns =
        TimelineRules::columns(pointers(input), now, QTimeZone(zone), english);
    // Stays null when no column holds the record, which matches the rows that expect none.
    QString holding;
    for (const TimelineColumn &shown : columns) {
        if (shown.records.contains(&input.first()))
            holding = shown.id;
    }
    QCOMPARE(holding, column);
    // Six months always, the current one first after the overdue and undated columns.
    const QStringList ids = columnIDs(columns);
    // The overdue and undated columns appear only when needed, so they are taken off before
    // counting months. For the row due yesterday there are seven ids, one of them overdue, which
    // leaves six.
    QCOMPARE(ids.size() - int(ids.contains(u"overdue"_s)) - int(ids.contains(u"undated"_s)),
             TimelineRules::monthColumns);
    // Today is taken in the row's zone, not in the zone of the moment. Counted from the end, the
    // first month is at index 7 - 6 = 1 when one extra column precedes it, and at 0 when none
    // does.
    const QDate today = now.toTimeZone(QTimeZone(zone)).date();
    QCOMPARE(ids.at(ids.size() - TimelineRules::monthColumns), TimelineRules::monthKey(today));
}

void TimelineRulesTests::columnsAndTheirTitles_data()
{
    QTest::addColumn<QList<WorkRecord>>("records");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("subtitles");

    const QStringList months = {u"2026-03"_s, u"2026-04"_s, u"2026-05"_s,
                                u"2026-06"_s, u"2026-07"_s, u"2026-08"_s};
    const QStringList englishMonths = {u"March"_s, u"April"_s, u"May"_s, u"June"_s, u"July"_s, u"August"_s};
    const QStringList years(6, u"2026"_s);

    // One finished record is past its day and the other has no day. Neither may bring up the
    // overdue or the undated column.
    QTest::newRow("only finished work: six clear months")
        << QList<WorkRecord>{due(linked(u"f"_s, {}, true), u"2026-03-01"_s), linked(u"g"_s, {}, true)}
        << english << months << englishMonths << years;
    // The undated project comes first in the input, but the overdue column still has to precede
    // the undated one.
    QTest::newRow("overdue and undated first")
        << QList<WorkRecord>{project(u"p"_s), due(task(u"t"_s, u"T"_s), u"2026-01-02"_s)} << english
        << QStringList{u"overdue"_s, u"undated"_s} + months
        << QStringList{u"Overdue"_s, u"No date"_s} + englishMonths
        << QStringList{u"Needs attention"_s, u"Unscheduled"_s} + years;
    // No records at all still give six month columns, and the month names follow the locale passed
    // in.
    QTest::newRow("month names in German")
        << QList<WorkRecord>{} << QLocale(QLocale::German, QLocale::Germany) << months
        << QStringList{u"März"_s, u"April"_s, u"Mai"_s, u"Juni"_s, u"Juli"_s, u"August"_s} << years;
}

void TimelineRulesTests::columnsAndTheirTitles()
{
    QFETCH(QList<WorkRecord>, records);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, subtitles);

    // The fetched records are a local variable, so the pointers handed over stay valid for the
    // whole test.
    const QList<TimelineColumn> columns =
        TimelineRules::columns(pointers(records), pinnedClock().now(), pinnedClock().zone, locale);
    QStringList shownTitles;
    QStringList shownSubtitles;
    for (const TimelineColumn &column : columns) {
        shownTitles.append(column.title);
        shownSubtitles.append(column.subtitle);
        // The flag must agree with the id in both directions: set on the overdue column and clear
        // on the others.
        QCOMPARE(column.overdue, column.id == u"overdue"_s);
    }
    QCOMPARE(columnIDs(columns), ids);
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownSubtitles, subtitles);
}

void TimelineRulesTests::columnsKeepTheRecordsOrder()
{
    // Neither days nor ids are in order here. Sorting by day would give m, a, z and sorting by id
    // a, m, z, so the expected z, a, m can only come from the input order.
    const QList<WorkRecord> records = {due(task(u"z"_s, u"Z"_s), u"2026-03-30"_s),
                                       project(u"a"_s, u"2026-03-11"_s),
                                       due(task(u"m"_s, u"M"_s), u"2026-03-10"_s)};
    const QList<TimelineColumn> columns =
        TimelineRules::columns(pointers(records), pinnedClock().now(), pinnedClock().zone, english);
    QCOMPARE(columns.first().id, u"2026-03"_s);
    QCOMPARE(idsOf(columns.first().records), (QStringList{u"z"_s, u"a"_s, u"m"_s}));
}

void TimelineRulesTests::projectsOnlyKeepsProjectsAndNothingElseEverShows()
{
    const QList<WorkRecord> scoped = {
        task(u"t"_s, u"T"_s), project(u"p"_s),
        PelmTest::PageFixture::record(PelmCollection::clients, u"c"_s, u"Client"_s),
        PelmTest::PageFixture::record(PelmCollection::meetings, u"m"_s, u"Meeting"_s), project(u"q"_s)};
    // The second argument asks for projects alone. Clients and meetings are left out either way,
    // and the remaining records keep their order.
    QCOMPARE(idsOf(TimelineRules::records(scoped, false)), (QStringList{u"t"_s, u"p"_s, u"q"_s}));
    QCOMPARE(idsOf(TimelineRules::records(scoped, true)), (QStringList{u"p"_s, u"q"_s}));
}

void TimelineRulesTests::linkedProgressCountsEachItemOnce()
{
    // For p there are four items: a, b, c and d, with only a finished, hence 1/4. Item c names p
    // twice and still counts once. Item b adds one open item to q, and e belongs to P, not p.
    const QList<WorkRecord> tasks = {
        linked(u"a"_s, {u"p"_s}, true),          linked(u"b"_s, {u"p"_s, u"q"_s}, false),
        linked(u"c"_s, {u"p"_s, u"p"_s}, false), linked(u"d"_s, {u"p"_s}, false),
        linked(u"e"_s, {u"P"_s}, true),
    };
    QList<WorkRecord> records = tasks;
    // A project linking another is not a work item of it.
    WorkRecord parent = project(u"parent"_s);
    // If projects counted as work, this link would raise the total of p from four to five.
    parent.projectIDs = {u"p"_s};
    records.append(parent);
    const QHash<QString, LinkedProgress> progress = TimelineRules::linkedProgress(records);
    QCOMPARE(progress.value(u"p"_s), (LinkedProgress{1, 4}));
    QCOMPARE(progress.value(u"p"_s).text(), u"1/4"_s);
    QCOMPARE(progress.value(u"q"_s), (LinkedProgress{0, 1}));
    // Ids match exactly as written.
    QCOMPARE(progress.value(u"P"_s), (LinkedProgress{1, 1}));
    // QHash::value returns a default-made LinkedProgress for an unknown id, so a lookup needs no
    // check first.
    QCOMPARE(progress.value(u"none"_s).text(), u"0/0"_s);
}

void TimelineRulesTests::cardModelUpdatesCardsInPlace()
{
    TimelineCardModel model;
    // The tester listens to the model's signals and fails the test when they do not fit its rows.
    // It has to be attached before the first setCards call to see that change too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    const WorkRecord first = project(u"p"_s);
    // Far longer than the 400 characters the tooltip is expected to have below.
    WorkRecord second = task(u"t"_s, u"x"_s.repeated(10'000));
    // The task has an entry as well, to show that progress given for a task is ignored.
    QHash<QString, LinkedProgress> progress = {{u"p"_s, {0, 2}}, {u"t"_s, {1, 1}}};
    model.setCards({&first, &second}, progress);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.card(0).progress, (LinkedProgress{0, 2}));
    // Only projects carry progress.
    QCOMPARE(model.card(1).progress, std::nullopt);
    QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString().size(), 400);

    // The same records: nothing is announced; then one card's progress and another's title.
    model.setCards({&first, &second}, progress);
    QCOMPARE(changes.size(), 0);
    progress[u"p"_s] = {1, 2};
    model.setCards({&first, &second}, progress);
    // The title changes inside the same object, so the pointer passed next is the one passed
    // before. Comparing addresses would miss the change; the card's content has to be compared.
    second.title = u"Renamed"_s;
    model.setCards({&first, &second}, progress);
    // Both updates went out as dataChanged, one signal each, without a second reset.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(model.card(0).progress, (LinkedProgress{1, 2}));
    QCOMPARE(model.index(1, 0).data().toString(), u"Renamed"_s);

    // A project no work links shows 0/0.
    model.setCards({&second, &first}, {});
    // Swapping the two records changes which record sits in which row, and that is announced as a
    // reset, not as changed data.
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.card(1).progress, (LinkedProgress{0, 0}));
    model.setCards({}, {});
    QCOMPARE(model.rowCount(), 0);
}

PELM_TEST_CLASS(TimelineRulesTests)

#include "TimelineRulesTests.moc"
