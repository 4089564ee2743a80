/*
 * Pins the wording and the small decisions of the support desk that need no widget: labels,
 * counts, owner and due texts, empty states, the selection rule and the filter menus. Every
 * expected text is compared in full, so a single changed word fails a test. A method ending in
 * _data fills a table, and Qt Test runs the method of the same name once for each of its rows.
 * QFETCH has to use the column names and types that the table declared.
 */
#include "PelmCore/planning/WorkspaceScope.h"
#include "Pelmora/support/SupportDeskTexts.h"
#include "support/SupportRecords.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::SupportRecord;
using EmptyState = SupportDeskTexts::EmptyState;

class SupportDeskTextsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void queueLabelsAndCounts();
    void ownerText_data();
    void ownerText();
    void dueText_data();
    void dueText();
    void emptyStateWording_data();
    void emptyStateWording();
    void selectionRule_data();
    void selectionRule();
    void filterMenusOfferLinkedRecordsNotLoaded();
};

void SupportDeskTextsTests::queueLabelsAndCounts()
{
    // The number is optional. A missing count prints a dash, because an unknown count must not
    // look like zero.
    QCOMPARE(SupportDeskTexts::queueLabel(SupportQueue::followUp, 3), u"Needs follow-up (3)"_s);
    QCOMPARE(SupportDeskTexts::queueLabel(SupportQueue::open, std::nullopt), u"Open (\u2014)"_s);
    // Only one request takes the singular; zero takes the plural.
    QCOMPARE(SupportDeskTexts::countLine(0, true), u"0 requests"_s);
    QCOMPARE(SupportDeskTexts::countLine(1, true), u"1 request"_s);
    QCOMPARE(SupportDeskTexts::countLine(2, true), u"2 requests"_s);
    // The same zero reads differently when the queue is not verified, so that it is not taken for
    // an empty queue.
    QCOMPARE(SupportDeskTexts::countLine(0, false), u"0 shown \u00B7 queue unverified"_s);
    // With no filter in force the number is dropped rather than shown as zero.
    QCOMPARE(SupportDeskTexts::filtersTitle(0), u"Filters"_s);
    QCOMPARE(SupportDeskTexts::filtersTitle(2), u"Filters (2)"_s);
}

void SupportDeskTextsTests::ownerText_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("shown");
    // Two names with one id still show both names, so the two lists need not match in length.
    QTest::newRow("names joined") << QStringList{u"Alex"_s, u"Sam"_s} << QStringList{u"a"_s}
                                  << u"Alex, Sam"_s;
    // An id without a name means that somebody owns the request but cannot be named. Calling it
    // unassigned would be untrue, so that word is kept for the row where both lists are empty.
    QTest::newRow("ids without names") << QStringList{} << QStringList{u"a"_s} << u"Owner not shown"_s;
    QTest::newRow("nobody") << QStringList{} << QStringList{} << u"Unassigned"_s;
}

void SupportDeskTextsTests::ownerText()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ids);
    QFETCH(QString, shown);
    QCOMPARE(SupportDeskTexts::ownerText(SupportRecord(u"r"_s, u"R"_s).owners(names, ids)), shown);
}

void SupportDeskTextsTests::dueText_data()
{
    // The due value is text, not a date, because a record can hold something that is no date, as
    // the last row shows.
    QTest::addColumn<QString>("due");
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("overdue");
    // Today is 2026-03-10 in the pinned clock.
    QTest::newRow("a time after the day")
        << u"2026-03-14T09:30:00"_s << std::optional(u"Next"_s) << u"Due 2026-03-14"_s << false;
    // Overdue takes two conditions: the day is before today and the request is not finished. Here
    // 2025-03-04 is before 2026-03-10 and the status is "Next", so both hold.
    QTest::newRow("past and open") << u"2025-03-04T09:30:00"_s << std::optional(u"Next"_s)
                                   << u"Overdue 2025-03-04"_s << true;
    // The same past day with the status "Done" stays a plain due date.
    QTest::newRow("past but finished")
        << u"2025-03-04"_s << std::optional(u"Done"_s) << u"Due 2025-03-04"_s << false;
    // Text that cannot be read as a date is shown as written and does not count as overdue.
    QTest::newRow("not a date") << u"soon"_s << std::optional<QString>() << u"Due soon"_s << false;
}

void SupportDeskTextsTests::dueText()
{
    QFETCH(QString, due);
    QFETCH(std::optional<QString>, status);
    QFETCH(QString, shown);
    QFETCH(bool, overdue);
    // Time and zone come from the pinned clock, not from the machine, so rows with fixed dates
    // keep their result whenever the tests run.
    const PageClock clock = PelmTest::PageFixture::pinnedClock();
    const auto made =
        SupportDeskTexts::due(SupportRecord(u"r"_s, u"R"_s).due(due).status(status), clock.now(), clock.zone);
    // QVERIFY leaves the test on failure, so an empty result is not dereferenced below.
    QVERIFY(made);
    QCOMPARE(made->text(), shown);
    QCOMPARE(made->overdue, overdue);
    // A request without a due value gives no result at all, not an empty text.
    QVERIFY(!SupportDeskTexts::due(SupportRecord(u"r"_s, u"R"_s), clock.now(), clock.zone));
}

void SupportDeskTextsTests::emptyStateWording_data()
{
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<WorkspaceScope>("scope");
    QTest::addColumn<SupportQueue>("queue");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("action");
    // The expected action is stored as an int, and the test casts the action of the state in the
    // same way before comparing.
    const auto settings = int(EmptyState::Action::connectionSettings);
    const auto clear = int(EmptyState::Action::clearFilters);
    const auto all = int(EmptyState::Action::viewAllRequests);
    // A queue that is not current comes first: this row has filters too, yet the message is about
    // the connection.
    QTest::newRow("not verified wins over filters")
        << false << true << WorkspaceScope(WorkspaceScope::team) << SupportQueue(SupportQueue::open)
        << u"The queue is not verified"_s
        << u"Records may be missing. Check the connection before treating this queue as empty."_s << settings;
    // Filters come before the scope. The scope here is my work, but the message speaks only of
    // filters.
    QTest::newRow("filters") << true << true << WorkspaceScope(WorkspaceScope::mine)
                             << SupportQueue(SupportQueue::open) << u"No matching requests"_s
                             << u"Try fewer filters or clear them to see this queue."_s << clear;
    // With nothing filtered, my work gets a message that names the wider scopes. The queue label
    // appears in lower case inside the title.
    QTest::newRow("my work, blocked") << true << false << WorkspaceScope(WorkspaceScope::mine)
                                      << SupportQueue(SupportQueue::blocked) << u"No requests in blocked"_s
                                      << u"No requests in this queue match my work. Choose Relevant to me or "
                                         u"Team workspace to review other "
                                         u"permitted work."_s
                                      << all;
    // In the team scope the message depends on the queue. Follow-up lists the conditions that
    // would put a request there, while finished, below, gets general advice.
    QTest::newRow("team, follow-up")
        << true << false << WorkspaceScope(WorkspaceScope::team) << SupportQueue(SupportQueue::followUp)
        << u"No requests in needs follow-up"_s
        << u"No open request is flagged as overdue, blocked, unassigned, or missing a next action in this "
           u"snapshot."_s
        << all;
    QTest::newRow("team, finished")
        << true << false << WorkspaceScope(WorkspaceScope::team) << SupportQueue(SupportQueue::finished)
        << u"No requests in finished"_s
        << u"Choose another queue to review existing work, or add a new request."_s << all;
}

void SupportDeskTextsTests::emptyStateWording()
{
    QFETCH(bool, current);
    QFETCH(bool, filtered);
    QFETCH(WorkspaceScope, scope);
    QFETCH(SupportQueue, queue);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, action);
    const EmptyState state = SupportDeskTexts::emptyState(current, filtered, scope, queue);
    QCOMPARE(state.title, title);
    QCOMPARE(state.message, message);
    QCOMPARE(int(state.action), action);
    // The flag is handed through unchanged, so whoever shows the state can tell an empty queue
    // from an unverified one.
    QCOMPARE(state.current, current);
}

void SupportDeskTextsTests::selectionRule_data()
{
    QTest::addColumn<std::optional<QString>>("selection");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<std::optional<QString>>("kept");
    const QStringList ids{u"a"_s, u"b"_s, u"c"_s};
    // The kept id is the last of the three, so a rule that simply took the first would fail here.
    QTest::newRow("listed stays where it stands") << std::optional(u"c"_s) << ids << std::optional(u"c"_s);
    QTest::newRow("no longer listed: the first") << std::optional(u"x"_s) << ids << std::optional(u"a"_s);
    QTest::newRow("none: the first") << std::optional<QString>() << ids << std::optional(u"a"_s);
    // With nothing listed there is no first id to fall back on, so even an existing selection is
    // dropped.
    QTest::newRow("empty list clears") << std::optional(u"a"_s) << QStringList{} << std::optional<QString>();
    // "B" does not match "b", so the result is the first id, "a".
    QTest::newRow("ids compare exactly") << std::optional(u"B"_s) << ids << std::optional(u"a"_s);
}

void SupportDeskTextsTests::selectionRule()
{
    QFETCH(std::optional<QString>, selection);
    QFETCH(QStringList, ids);
    QFETCH(std::optional<QString>, kept);
    QCOMPARE(SupportDeskTexts::keptSelection(selection, ids), kept);
}

void SupportDeskTextsTests::filterMenusOfferLinkedRecordsNotLoaded()
{
    const WorkRecord client = PelmTest::PageFixture::record(PelmCollection::clients, u"c1"_s, u"Acme"_s);
    using Option = SupportDeskTexts::Option;
    // The filter is set to c9, which is not among the loaded clients. The menu gains an extra
    // entry for it at the end, so that the filter in force still has a line of its own.
    QCOMPARE(
        SupportDeskTexts::clientOptions({client}, u"c9"_s),
        (QList<Option>{{u"All clients"_s, QString()}, {u"Acme"_s, u"c1"_s}, {u"Linked client"_s, u"c9"_s}}));
    // Once the id is loaded the stand-in goes.
    QCOMPARE(SupportDeskTexts::clientOptions({client}, u"c1"_s).size(), 2);
    QCOMPARE(SupportDeskTexts::projectOptions({}, u"p9"_s).last(), (Option{u"Linked project"_s, u"p9"_s}));
    // Owners start with two fixed choices, anyone and nobody, followed by the names.
    QCOMPARE(SupportDeskTexts::ownerOptions({u"Sam"_s}),
             (QList<FieldFilter>{FieldFilter::any(), FieldFilter::without(), FieldFilter::of(u"Sam"_s)}));
    // Among priorities the choice for a missing value comes last. Its title depends on the field
    // it is asked for, here "Unspecified".
    QCOMPARE(SupportDeskTexts::priorityOptions().last(), FieldFilter::without());
    QCOMPARE(SupportDeskTexts::priorityOptions().last().title(FieldFilter::Field::priority),
             u"Unspecified"_s);
}

PELM_TEST_CLASS(SupportDeskTextsTests)

#include "SupportDeskTextsTests.moc"
