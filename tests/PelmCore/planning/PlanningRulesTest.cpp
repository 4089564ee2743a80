/*
 * Pins down the planning rules: which statuses count as finished, the exact texts of the filter
 * and grouping choices, which due filters a record matches at a given moment and time zone, and
 * how records are grouped and ordered. Tables of moments, zones, dates and statuses feed
 * single-record checks, while the grouping tests pass whole lists to WorkPlanning::groups and
 * reduce the result to GroupView values for comparison. The moment and zone are handed in, so
 * results don't depend on the machine's clock. The owner test alone changes process-wide state,
 * the default locale, and puts it back before it compares.
 */
#include "PelmCore/planning/PlanningRules.h"

#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PlanGrouping.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/planning/WorkPlanning.h"
#include "support/PlanningFixtures.h"
#include "support/TestRegistry.h"

#include <QLocale>
#include <QTest>

using namespace PelmCore;
using namespace PlanningFixtures;

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name plus
// `_data`, which fills its table first. Renaming one of a pair without the other leaves the test
// without its rows.
class PlanningRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void finished_data();
    void finished();
    void rawValuesAreExact();
    void dueFilters_data();
    void dueFilters();
    void groupsByStatus();
    void groupsByOwner_data();
    void groupsByOwner();
    void groupsByDueDate();
    void noRecordsNoGroups();
};

void PlanningRulesTest::finished_data()
{
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<bool>("finished");

    // The values are wrapped in std::optional<QString> because Qt Test checks each value against
    // its column's exact type while the table is built; a plain QString would stop the run.
    for (const char *status : {"Done", "Complete", "Completed", "Resolved", "Archived", "Closed", "Former"})
        QTest::newRow(status) << std::optional<QString>(QString::fromLatin1(status)) << true;
    // Matching is exact: neither case nor a trailing space is forgiven, so "closed" and "Done "
    // both count as unfinished work.
    QTest::newRow("lower-case closed") << std::optional<QString>(QStringLiteral("closed")) << false;
    QTest::newRow("Done and a space") << std::optional<QString>(QStringLiteral("Done ")) << false;
    QTest::newRow("Blocked") << std::optional<QString>(QStringLiteral("Blocked")) << false;
    // An absent status is unfinished, so records without one still take part in the due filters.
    QTest::newRow("no status") << std::optional<QString>() << false;
}

void PlanningRulesTest::finished()
{
    QFETCH(std::optional<QString>, status);
    QFETCH(bool, finished);

    QCOMPARE(Planning::isFinished(task(QStringLiteral("t"), QStringLiteral("T"), status)), finished);
}

// Checks order as well as spelling: the lists are compared element by element, so reordering
// allCases() fails here just as a changed text does. The reverse lookups are case-sensitive and
// give std::nullopt for an unknown text instead of falling back to a default.
void PlanningRulesTest::rawValuesAreExact()
{
    QStringList dueTitles;
    for (DueFilter filter : DueFilter::allCases())
        dueTitles.append(filter.rawValue());
    QCOMPARE(dueTitles,
             QStringList({QStringLiteral("All dates"), QStringLiteral("Overdue"), QStringLiteral("Due today"),
                          QStringLiteral("Next 7 days"), QStringLiteral("No due date")}));
    QCOMPARE(DueFilter::fromRawValue(u"Due today"), DueFilter(DueFilter::today));
    QCOMPARE(DueFilter::fromRawValue(u"due today"), std::nullopt);

    QStringList groupings;
    // Groupings are listed by id() but looked up by fromRawValue(), so "Due date" has to be both
    // the id and the raw value.
    for (PlanGrouping grouping : PlanGrouping::allCases())
        groupings.append(grouping.id());
    QCOMPARE(groupings,
             QStringList({QStringLiteral("Status"), QStringLiteral("Owner"), QStringLiteral("Due date")}));
    QCOMPARE(PlanGrouping::fromRawValue(u"Due date"), PlanGrouping(PlanGrouping::dueDate));
    QCOMPARE(PlanGrouping::fromRawValue(u"due date"), std::nullopt);

    QStringList focuses;
    for (WorkFocus focus : WorkFocus::allCases())
        focuses.append(focus.rawValue());
    QCOMPARE(focuses, QStringList({QStringLiteral("All work"), QStringLiteral("Needs attention"),
                                   QStringLiteral("Due today"), QStringLiteral("Next 7 days"),
                                   QStringLiteral("Unassigned")}));
    QCOMPARE(WorkFocus::fromRawValue(u"Needs attention"), WorkFocus(WorkFocus::attention));
    QCOMPARE(WorkFocus::fromRawValue(u"Needs Attention"), std::nullopt);
}

void PlanningRulesTest::dueFilters_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<std::optional<QString>>("dueDate");
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<QStringList>("matching");

    const auto due = [](const char *text) { return std::optional<QString>(QString::fromLatin1(text)); };
    // Holds no status at all, which makes the record unfinished.
    const std::optional<QString> open;
    const std::optional<QString> done = QStringLiteral("Done");
    const QByteArray berlin = "Europe/Berlin";
    // "All dates" matches in every row, so it starts each expected list. The lists follow the
    // order of DueFilter::allCases(), because the test collects its matches in that order.
    const QStringList all = {QStringLiteral("All dates")};
    const QStringList overdue = all + QStringList{QStringLiteral("Overdue")};
    const QStringList today = all + QStringList{QStringLiteral("Due today")};
    const QStringList week = all + QStringList{QStringLiteral("Next 7 days")};
    const QStringList undated = all + QStringList{QStringLiteral("No due date")};
    const QDateTime tenth = tenthOfMarch();

    QTest::newRow("yesterday") << tenth << berlin << due("2026-03-09") << open << overdue;
    QTest::newRow("today") << tenth << berlin << due("2026-03-10") << open << today;
    QTest::newRow("tomorrow") << tenth << berlin << due("2026-03-11") << open << week;
    // Today is 10 March, so the week covers 11 to 17 March. Today itself is not part of it, and 18
    // March matches nothing but "All dates".
    QTest::newRow("seventh day") << tenth << berlin << due("2026-03-17") << open << week;
    QTest::newRow("eighth day") << tenth << berlin << due("2026-03-18") << open << all;
    // 23:30 at +00:00 is already 00:30 on 11 March in Berlin, yet the record is due on the 10th:
    // the date is taken as written and isn't converted to the zone.
    QTest::newRow("time part ignored")
        << tenth << berlin << due("2026-03-10T23:30:00.000+00:00") << open << today;
    // A due text that is present but empty counts as overdue, not as undated; only a missing value
    // means "No due date".
    QTest::newRow("empty due text") << tenth << berlin << due("") << open << overdue;
    QTest::newRow("no due date") << tenth << berlin << std::optional<QString>() << open << undated;
    // Finished work drops out of every filter except "All dates", whether its date has passed or
    // is missing.
    QTest::newRow("finished and overdue") << tenth << berlin << due("2026-03-01") << done << all;
    QTest::newRow("finished without date") << tenth << berlin << std::optional<QString>() << done << all;

    // Around midnight the day is the zone's, not UTC's.
    QTest::newRow("00:30 Berlin, yesterday in UTC")
        << utc("2026-03-09T23:30:00") << berlin << due("2026-03-09") << open << overdue;
    // The moment is 00:30 on 10 March in Berlin but still 9 March in UTC, so a due date that is
    // overdue there is today here.
    QTest::newRow("same moment in UTC")
        << utc("2026-03-09T23:30:00") << QByteArray("UTC") << due("2026-03-09") << open << today;
    // Berlin is one hour ahead of UTC in winter, so 22:59:59 UTC is the last second of 10 March
    // there. The next row is one second later and already makes that date overdue.
    QTest::newRow("23:59:59 Berlin") << utc("2026-03-10T22:59:59") << berlin << due("2026-03-10") << open
                                     << today;
    QTest::newRow("midnight Berlin") << utc("2026-03-10T23:00:00") << berlin << due("2026-03-10") << open
                                     << overdue;
    // With today now 11 March, the window moves along and ends on 18 March, the date that was one
    // day too late in the "eighth day" row.
    QTest::newRow("midnight Berlin, seventh day")
        << utc("2026-03-10T23:00:00") << berlin << due("2026-03-18") << open << week;

    // The week ends seven calendar days on, not 168 hours on, across a daylight-saving change.
    QTest::newRow("spring change, seventh day")
        << utc("2026-03-22T22:30:00") << berlin << due("2026-03-29") << open << week;
    // The moment is 23:30 on 22 March in Berlin. Adding 168 hours across the lost hour gives 00:30
    // on 30 March, so counting hours would wrongly let the 30th in; counting days ends at the
    // 29th.
    QTest::newRow("spring change, eighth day")
        << utc("2026-03-22T22:30:00") << berlin << due("2026-03-30") << open << all;
    QTest::newRow("spring change day, 03:30 CEST")
        << utc("2026-03-29T01:30:00") << berlin << due("2026-03-29") << open << today;
    // The moment is 00:30 on 19 October in Berlin, still summer time. Adding 168 hours gives 23:30
    // on 25 October because of the repeated hour, so counting hours would miss the 26th, which is
    // the seventh day.
    QTest::newRow("autumn change, seventh day")
        << utc("2026-10-18T22:30:00") << berlin << due("2026-10-26") << open << week;
    QTest::newRow("autumn change, eighth day")
        << utc("2026-10-18T22:30:00") << berlin << due("2026-10-27") << open << all;
    // After the clocks go back Berlin is one hour ahead again, so 22:59 UTC is 23:59 on the 25th.
    // With the summer offset it would be 00:59 on the 26th and the record would be overdue.
    QTest::newRow("autumn change day, 23:59 CET")
        << utc("2026-10-25T22:59:00") << berlin << due("2026-10-25") << open << today;
    QTest::newRow("autumn change day, midnight CET")
        << utc("2026-10-25T23:00:00") << berlin << due("2026-10-25") << open << overdue;
}

void PlanningRulesTest::dueFilters()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, zone);
    QFETCH(std::optional<QString>, dueDate);
    QFETCH(std::optional<QString>, status);
    QFETCH(QStringList, matching);

    const WorkRecord record = task(QStringLiteral("t"), QStringLiteral("Task"), status, dueDate);
    QStringList matched;
    // Every filter is tried on each record, so a row also proves which filters must not match.
    for (DueFilter filter : DueFilter::allCases()) {
        if (filter.matches(record, now, QTimeZone(zone)))
            matched.append(filter.rawValue());
    }
    QCOMPARE(matched, matching);
    // Planning::isOverdue has to agree with the "Overdue" filter in every row, including those for
    // finished records and empty due text.
    QCOMPARE(Planning::isOverdue(record, now, QTimeZone(zone)), matching.contains(QStringLiteral("Overdue")));
}

namespace {

// A comparable copy of a PlanGroup that keeps record ids in place of whole records. The defaulted
// equality compares all three members, and the order of the ids counts.
struct GroupView {
    QString id;
    QString title;
    QStringList records;
    friend bool operator==(const GroupView &, const GroupView &) = default;
};

// Keeps the order of groups and of the records in them, so the comparisons check sorting as well
// as membership.
QList<GroupView> view(const QList<PlanGroup> &groups)
{
    QList<GroupView> result;
    for (const PlanGroup &group : groups)
        result.append({group.id, group.title, ids(group.records)});
    return result;
}

// QCOMPARE finds this by argument-dependent lookup and prints the differing group with it, for
// example "owner:Alex|Alex|2,5". It releases the returned buffer, which is why the text comes from
// QTest::toString.
char *toString(const GroupView &group)
{
    return QTest::toString(group.id + u'|' + group.title + u'|' + group.records.join(u','));
}

} // namespace

void PlanningRulesTest::groupsByStatus()
{
    const auto withStatus = [](const char *id, std::optional<QString> status) {
        return task(QString::fromLatin1(id), QStringLiteral("Task"), std::move(status));
    };
    // The input is deliberately out of order, so the expected order can't come from the order of
    // the records.
    const QList<WorkRecord> records = {
        withStatus("qa", QStringLiteral("QA")),
        withStatus("none", std::nullopt),
        withStatus("doing", QStringLiteral("Doing")),
        withStatus("review", QStringLiteral("review")),
        withStatus("archived", QStringLiteral("Archived")),
        withStatus("literal", QStringLiteral("Unspecified")),
        withStatus("cancelled", QStringLiteral("Cancelled")),
        withStatus("in-review", QStringLiteral("In review")),
        withStatus("doing-2", QStringLiteral("Doing")),
    };
    // "Doing" leads, and the other groups follow in character code order, which puts the capitals
    // of "QA" and "Unspecified" before lower-case "review". A record without status shares one
    // group with the literal "Unspecified". Inside a group the input order stays: "none" comes
    // before "literal".
    const QList<GroupView> expected = {
        {QStringLiteral("status:Doing"),
         QStringLiteral("Doing"),
         {QStringLiteral("doing"), QStringLiteral("doing-2")}},
        {QStringLiteral("status:Archived"), QStringLiteral("Archived"), {QStringLiteral("archived")}},
        {QStringLiteral("status:Cancelled"), QStringLiteral("Cancelled"), {QStringLiteral("cancelled")}},
        {QStringLiteral("status:In review"), QStringLiteral("In review"), {QStringLiteral("in-review")}},
        {QStringLiteral("status:QA"), QStringLiteral("QA"), {QStringLiteral("qa")}},
        {QStringLiteral("status:Unspecified"),
         QStringLiteral("Unspecified"),
         {QStringLiteral("none"), QStringLiteral("literal")}},
        {QStringLiteral("status:review"), QStringLiteral("review"), {QStringLiteral("review")}},
    };
    QCOMPARE(view(WorkPlanning::groups(records, PlanGrouping::status, tenthOfMarch(), berlin())), expected);
}

void PlanningRulesTest::groupsByOwner_data()
{
    QTest::addColumn<QString>("locale");
    // Without a configured locale (C) the names still order case-insensitively, digits by value.
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("en_US") << QStringLiteral("en_US");
    QTest::newRow("de_DE") << QStringLiteral("de_DE");
}

void PlanningRulesTest::groupsByOwner()
{
    QFETCH(QString, locale);

    // A default-constructed QLocale takes the current default, so this has to come before
    // setDefault.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const auto owned = [](const char *id, QStringList owners, QStringList ownerIDs = {}) {
        WorkRecord record = task(QString::fromLatin1(id), QStringLiteral("Task"));
        record.owners = std::move(owners);
        record.ownerIDs = std::move(ownerIDs);
        return record;
    };
    // Record 2 has two owners and belongs in both groups. Record 5 names Alex twice but may appear
    // only once. Record 3 has an owner ID but no owner name, which leaves it unassigned.
    const QList<WorkRecord> records = {
        owned("1", {QStringLiteral("bea")}),
        owned("2", {QStringLiteral("Alex 10"), QStringLiteral("Alex")}),
        owned("3", {}, {QStringLiteral("0123456789abcdef0123456789abcdef")}),
        owned("4", {QStringLiteral("Alex 9")}),
        owned("5", {QStringLiteral("Alex"), QStringLiteral("Alex")}),
    };
    const QList<GroupView> groups =
        view(WorkPlanning::groups(records, PlanGrouping::owner, tenthOfMarch(), berlin()));
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed locale to later tests.
    QLocale::setDefault(previous);

    // "Alex 9" comes before "Alex 10" because digits compare by value; comparing characters would
    // reverse them. The unassigned group comes last.
    const QList<GroupView> expected = {
        {QStringLiteral("owner:Alex"), QStringLiteral("Alex"), {QStringLiteral("2"), QStringLiteral("5")}},
        {QStringLiteral("owner:Alex 9"), QStringLiteral("Alex 9"), {QStringLiteral("4")}},
        {QStringLiteral("owner:Alex 10"), QStringLiteral("Alex 10"), {QStringLiteral("2")}},
        {QStringLiteral("owner:bea"), QStringLiteral("bea"), {QStringLiteral("1")}},
        {QStringLiteral("unassigned"), QStringLiteral("Unassigned"), {QStringLiteral("3")}},
    };
    QCOMPARE(groups, expected);
}

void PlanningRulesTest::groupsByDueDate()
{
    const auto dueOn = [](const char *id, std::optional<QString> due, std::optional<QString> status = {}) {
        return task(QString::fromLatin1(id), QStringLiteral("Task"), std::move(status), std::move(due));
    };
    // "finished-overdue" and "finished-undated" go to the finished group whatever their dates.
    // "words" holds a text that is no date and lands in "Later", while the empty text lands in
    // "Overdue"; neither is treated as undated.
    const QList<WorkRecord> records = {
        dueOn("later", QStringLiteral("2026-03-18")),
        dueOn("finished-overdue", QStringLiteral("2026-03-01"), QStringLiteral("Done")),
        dueOn("week", QStringLiteral("2026-03-17")),
        dueOn("undated", std::nullopt),
        dueOn("today", QStringLiteral("2026-03-10T08:00:00.000+01:00")),
        dueOn("overdue", QStringLiteral("2026-03-09")),
        dueOn("words", QStringLiteral("someday")),
        dueOn("finished-undated", std::nullopt, QStringLiteral("Closed")),
        dueOn("empty", QString()),
    };
    // The first three groups use the due filter texts as ids, and the remaining three have
    // lower-case ids of their own. Each record appears in exactly one group.
    const QList<GroupView> expected = {
        {QStringLiteral("Overdue"),
         QStringLiteral("Overdue"),
         {QStringLiteral("overdue"), QStringLiteral("empty")}},
        {QStringLiteral("Due today"), QStringLiteral("Due today"), {QStringLiteral("today")}},
        {QStringLiteral("Next 7 days"), QStringLiteral("Next 7 days"), {QStringLiteral("week")}},
        {QStringLiteral("later"),
         QStringLiteral("Later"),
         {QStringLiteral("later"), QStringLiteral("words")}},
        {QStringLiteral("undated"), QStringLiteral("No due date"), {QStringLiteral("undated")}},
        {QStringLiteral("finished"),
         QStringLiteral("Finished"),
         {QStringLiteral("finished-overdue"), QStringLiteral("finished-undated")}},
    };
    QCOMPARE(view(WorkPlanning::groups(records, PlanGrouping::dueDate, tenthOfMarch(), berlin())), expected);
}

// Empty input gives no groups under any grouping, not even a placeholder such as the unassigned
// group.
void PlanningRulesTest::noRecordsNoGroups()
{
    for (PlanGrouping grouping : PlanGrouping::allCases())
        QVERIFY(WorkPlanning::groups({}, grouping, tenthOfMarch(), berlin()).isEmpty());
}

PELM_TEST_CLASS(PlanningRulesTest)
#include "PlanningRulesTest.moc"
