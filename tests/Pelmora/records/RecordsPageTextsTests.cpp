/*
 * Checks the wording and menus of a records page: the filter badge, the record count, notes under
 * the due and focus filters, menu items, the linked project's title and the empty state. The
 * functions under test take plain values, so no model or clock is set up. Much of it turns on
 * FieldFilter having three kinds: any, a named value, and without a value. Two filters of
 * different kinds can show the same title, so the menu tests compare the filters themselves as
 * well as their titles.
 */
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordsPageTexts.h"
#include "support/PageFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Turns filters into the texts a menu shows. The field is needed because the same filter reads
// differently per field: any() is "All statuses" for status but "Everyone" for owner. Equal titles
// do not prove equal filters.
QStringList titles(const QList<FieldFilter> &filters, FieldFilter::Field field)
{
    QStringList texts;
    for (const FieldFilter &filter : filters)
        texts.append(filter.title(field));
    return texts;
}

} // namespace

// The slots keep no state between them, so they can run alone or in any order.
class RecordsPageTextsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterBadgeCounts_data();
    void filterBadgeCounts();
    void countLine_data();
    void countLine();
    void dueNote_data();
    void dueNote();
    void focusHelp_data();
    void focusHelp();
    void statusMenuKeepsTheChoice_data();
    void statusMenuKeepsTheChoice();
    void statusNamedUnspecifiedIsItsOwnChoice();
    void fixedMenus();
    void linkedProjectTitle_data();
    void linkedProjectTitle();
    void emptyMessages_data();
    void emptyMessages();
};

void RecordsPageTextsTests::filterBadgeCounts_data()
{
    QTest::addColumn<FieldFilter>("status");
    QTest::addColumn<FieldFilter>("priority");
    QTest::addColumn<FieldFilter>("owner");
    QTest::addColumn<DueFilter>("due");
    QTest::addColumn<QString>("project");
    QTest::addColumn<int>("count");
    // The neutral choice. A field filter adds to the badge as soon as it differs from this.
    const FieldFilter any = FieldFilter::any();
    QTest::newRow("nothing set") << any << any << any << DueFilter(DueFilter::all) << QString() << 0;
    QTest::newRow("status") << FieldFilter::of(u"Doing"_s) << any << any << DueFilter(DueFilter::all)
                            << QString() << 1;
    // Asking for records without a status is a real choice, unlike any(), and adds one.
    QTest::newRow("Unspecified status counts")
        << FieldFilter::without() << any << any << DueFilter(DueFilter::all) << QString() << 1;
    // The value has the same text as the neutral label. It still counts, so the count must look at
    // the kind of filter and not at its title.
    QTest::newRow("a status named All statuses counts")
        << FieldFilter::of(u"All statuses"_s) << any << any << DueFilter(DueFilter::all) << QString() << 1;
    // Shows that a named value and a without() filter add up: 1 for the priority, 1 for the owner.
    QTest::newRow("priority and owner") << any << FieldFilter::of(u"P1"_s) << FieldFilter::without()
                                        << DueFilter(DueFilter::all) << QString() << 2;
    QTest::newRow("a person named Everyone counts")
        << any << any << FieldFilter::of(u"Everyone"_s) << DueFilter(DueFilter::all) << QString() << 1;
    // "No date" narrows the list like any other due choice; all is the one that adds nothing.
    QTest::newRow("due date") << any << any << any << DueFilter(DueFilter::noDate) << QString() << 1;
    QTest::newRow("project") << any << any << any << DueFilter(DueFilter::all) << u"p1"_s << 1;
    // The upper end: three field filters, the due filter and the project give 5.
    QTest::newRow("all five") << FieldFilter::of(u"Next"_s) << FieldFilter::of(u"P0"_s)
                              << FieldFilter::of(u"Alex"_s) << DueFilter(DueFilter::overdue) << u"p1"_s << 5;
}

void RecordsPageTextsTests::filterBadgeCounts()
{
    QFETCH(FieldFilter, status);
    QFETCH(FieldFilter, priority);
    QFETCH(FieldFilter, owner);
    QFETCH(DueFilter, due);
    QFETCH(QString, project);
    QFETCH(int, count);
    // The three field filters share one type, so swapping them here would still compile.
    QCOMPARE(RecordsPageTexts::activeFilterCount(status, priority, owner, due, project), count);
}

void RecordsPageTextsTests::countLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("line");
    // Zero takes the plural; 1 is the one count with the singular form.
    QTest::newRow("none") << 0 << true << u"0 records"_s;
    QTest::newRow("one") << 1 << true << u"1 record"_s;
    // The number is written with plain digits, without a thousands separator such as 12,345.
    QTest::newRow("many, no grouping") << 12345 << true << u"12345 records"_s;
    // The suffix goes after the finished count, so singular and plural are chosen the same way
    // whether or not the data is current.
    QTest::newRow("one, not current") << 1 << false << u"1 record · unverified"_s;
    QTest::newRow("none, not current") << 0 << false << u"0 records · unverified"_s;
}

void RecordsPageTextsTests::countLine()
{
    QFETCH(int, count);
    QFETCH(bool, current);
    QFETCH(QString, line);
    QCOMPARE(RecordsPageTexts::countLine(count, current), line);
}

void RecordsPageTextsTests::dueNote_data()
{
    QTest::addColumn<DueFilter>("due");
    QTest::addColumn<std::optional<QString>>("note");
    // Shared by overdue, today and no date. It tells the user why finished records are absent and
    // which choice brings them back.
    const std::optional<QString> openOnly =
        u"Showing open work only. Finished work is included under All dates."_s;
    QTest::newRow("all dates") << DueFilter(DueFilter::all) << std::optional<QString>();
    // This range gets its own wording because it starts tomorrow: a record due today is not in it.
    QTest::newRow("next 7 days") << DueFilter(DueFilter::nextSevenDays)
                                 << std::optional(
                                        u"Open work due tomorrow through the next seven calendar days."_s);
    QTest::newRow("overdue") << DueFilter(DueFilter::overdue) << openOnly;
    QTest::newRow("due today") << DueFilter(DueFilter::today) << openOnly;
    QTest::newRow("no due date") << DueFilter(DueFilter::noDate) << openOnly;
}

void RecordsPageTextsTests::dueNote()
{
    QFETCH(DueFilter, due);
    QFETCH(std::optional<QString>, note);
    // Comparing optionals keeps "no note" apart from a note with empty text.
    QCOMPARE(RecordsPageTexts::dueNote(due), note);
}

void RecordsPageTextsTests::focusHelp_data()
{
    QTest::addColumn<WorkFocus>("focus");
    QTest::addColumn<std::optional<QString>>("help");
    // Three of the focuses share this line; all work has no help, since it hides nothing that
    // needs explaining.
    const std::optional<QString> open = u"Showing open work for this focus."_s;
    QTest::newRow("all work") << WorkFocus(WorkFocus::all) << std::optional<QString>();
    // The two adjacent literals become one string, so the space after "action." is what separates
    // the sentences.
    QTest::newRow("needs attention")
        << WorkFocus(WorkFocus::attention)
        << std::optional(u"Open work that is overdue, blocked, unassigned, or support needing a next action. "
                         u"Each item counts once."_s);
    QTest::newRow("due today") << WorkFocus(WorkFocus::today) << open;
    QTest::newRow("next 7 days") << WorkFocus(WorkFocus::nextSevenDays) << open;
    QTest::newRow("unassigned") << WorkFocus(WorkFocus::unassigned) << open;
}

void RecordsPageTextsTests::focusHelp()
{
    QFETCH(WorkFocus, focus);
    QFETCH(std::optional<QString>, help);
    QCOMPARE(RecordsPageTexts::focusHelp(focus), help);
}

void RecordsPageTextsTests::statusMenuKeepsTheChoice_data()
{
    QTest::addColumn<QList<FieldFilter>>("statuses");
    QTest::addColumn<FieldFilter>("current");
    QTest::addColumn<QStringList>("items");
    // Wraps plain texts as named filters, which means the records-without-status entry has to be
    // added separately with without().
    const auto of = [](const QStringList &values) {
        QList<FieldFilter> filters;
        for (const QString &value : values)
            filters.append(FieldFilter::of(value));
        return filters;
    };
    const FieldFilter any = FieldFilter::any();
    const QString all = u"All statuses"_s;
    QTest::newRow("no choice") << of({u"Doing"_s, u"Next"_s}) << any
                               << QStringList{all, u"Doing"_s, u"Next"_s};
    QTest::newRow("choice still present") << of({u"Doing"_s, u"Next"_s}) << FieldFilter::of(u"Next"_s)
                                          << QStringList{all, u"Doing"_s, u"Next"_s};
    // The chosen status is no longer in the list but must stay visible in the menu. It goes to its
    // sorted place, "Blocked" before "Doing", rather than to the end.
    QTest::newRow("choice gone after a refresh, kept in order")
        << of({u"Doing"_s, u"Next"_s}) << FieldFilter::of(u"Blocked"_s)
        << QStringList{all, u"Blocked"_s, u"Doing"_s, u"Next"_s};
    // Order is by character code, not by language rules: "W" is U+0057 and "p" is U+0070, so
    // "Waiting" comes before "paused".
    QTest::newRow("plain text order, capitals first")
        << of({u"Doing"_s, u"paused"_s}) << FieldFilter::of(u"Waiting"_s)
        << QStringList{all, u"Doing"_s, u"Waiting"_s, u"paused"_s};
    QTest::newRow("records without status last")
        << of({u"Doing"_s}) + QList<FieldFilter>{FieldFilter::without()} << any
        << QStringList{all, u"Doing"_s, u"Unspecified"_s};
    // A without() choice that is missing from the list is put back as well, but at the end, behind
    // the named statuses.
    QTest::newRow("no status chosen, none left")
        << of({u"Doing"_s}) << FieldFilter::without() << QStringList{all, u"Doing"_s, u"Unspecified"_s};
    // The neutral choice is already the first item, so keeping the current choice does not add it
    // a second time.
    QTest::newRow("no records") << QList<FieldFilter>() << any << QStringList{all};
}

void RecordsPageTextsTests::statusMenuKeepsTheChoice()
{
    QFETCH(QList<FieldFilter>, statuses);
    QFETCH(FieldFilter, current);
    QFETCH(QStringList, items);
    const QList<FieldFilter> filters = RecordsPageTexts::statusItems(statuses, current);
    QCOMPARE(titles(filters, FieldFilter::Field::status), items);
    // Titles alone could match a status that happens to be named "All statuses", so the first item
    // and the current choice are also checked as filters.
    QCOMPARE(filters.first(), FieldFilter::any());
    QVERIFY(filters.contains(current));
}

// A status named "Unspecified" stays apart from the records without one, under the same name.
void RecordsPageTextsTests::statusNamedUnspecifiedIsItsOwnChoice()
{
    const QList<FieldFilter> filters = RecordsPageTexts::statusItems(
        {FieldFilter::of(u"Unspecified"_s), FieldFilter::without()}, FieldFilter::any());
    // The extra parentheses are needed: without them the macro would take the commas inside the
    // braces as argument separators.
    QCOMPARE(filters, (QList<FieldFilter>{FieldFilter::any(), FieldFilter::of(u"Unspecified"_s),
                                          FieldFilter::without()}));
}

void RecordsPageTextsTests::fixedMenus()
{
    // The priority list takes no input, so these levels appear even when no record uses them.
    QCOMPARE(titles(RecordsPageTexts::priorityItems(), FieldFilter::Field::priority),
             (QStringList{u"All priorities"_s, u"P0"_s, u"P1"_s, u"P2"_s, u"P3"_s, u"Unspecified"_s}));
    QCOMPARE(RecordsPageTexts::priorityItems().first(), FieldFilter::any());
    QCOMPARE(RecordsPageTexts::priorityItems().last(), FieldFilter::without());
    // The owner menu does not keep a choice no record has any more; a person named "Everyone" is
    // one of the people.
    const QList<FieldFilter> owners = RecordsPageTexts::ownerItems({u"Alex"_s, u"Everyone"_s});
    // Here the entry for records without a value comes second, ahead of the names, whereas the
    // status and priority menus put it last. The two "Everyone" titles are told apart by the
    // filter comparison that follows.
    QCOMPARE(titles(owners, FieldFilter::Field::owner),
             (QStringList{u"Everyone"_s, u"Unassigned"_s, u"Alex"_s, u"Everyone"_s}));
    QCOMPARE(owners, (QList<FieldFilter>{FieldFilter::any(), FieldFilter::without(),
                                         FieldFilter::of(u"Alex"_s), FieldFilter::of(u"Everyone"_s)}));
}

void RecordsPageTextsTests::linkedProjectTitle_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("loaded project") << u"p2"_s << u"Second"_s;
    // The list below holds "p1" twice, titled "First" and "Duplicate"; the earlier one wins.
    QTest::newRow("first of two with the id") << u"p1"_s << u"First"_s;
    // An id with no loaded project still gets a readable title, the same placeholder a record row
    // uses.
    QTest::newRow("unknown id") << u"p9"_s << u"Linked project"_s;
    QTest::newRow("another case of a text id") << u"P2"_s << u"Second"_s;
    // Hyphens are ignored for ids in UUID form but not for other text. Dropping them here would
    // turn "p-2" into "p2" and wrongly find "Second".
    QTest::newRow("a text id keeps its hyphens") << u"p-2"_s << u"Linked project"_s;
    // The same 32 hex digits without hyphens and in capitals must find the project stored in lower
    // case with hyphens.
    QTest::newRow("a Notion id in another form") << u"7A5C0000000040008000000000000003"_s << u"Third"_s;
}

void RecordsPageTextsTests::linkedProjectTitle()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    using PelmTest::PageFixture::record;
    const QList<WorkRecord> projects = {
        record(PelmCollection::projects, u"p1"_s, u"First"_s),
        record(PelmCollection::projects, u"p2"_s, u"Second"_s),
        record(PelmCollection::projects, u"p1"_s, u"Duplicate"_s),
        record(PelmCollection::projects, u"7a5c0000-0000-4000-8000-000000000003"_s, u"Third"_s)};
    QCOMPARE(RecordsPageTexts::linkedProjectTitle(projects, id), title);
}

void RecordsPageTextsTests::emptyMessages_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // When filters are on, the icon and detail handed in are replaced, because the list is empty
    // due to the filters and not due to the source.
    QTest::newRow("filtered")
        << true << u"line.3.horizontal.decrease"_s << u"No matching records"_s
        << u"Clear the filters or choose another search, status, owner, priority, or due date."_s;
    // Without filters the caller's icon and detail pass through; the title is supplied by the
    // function.
    QTest::newRow("source says why") << false << u"folder"_s << u"A clear place to start"_s
                                     << u"Why it is empty."_s;
}

void RecordsPageTextsTests::emptyMessages()
{
    QFETCH(bool, filtered);
    QFETCH(QString, icon);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    // Both rows pass the same icon and detail, so any difference in the result comes from the
    // flag.
    const RecordsPageTexts::EmptyState state =
        RecordsPageTexts::emptyState(filtered, u"folder"_s, u"Why it is empty."_s);
    QCOMPARE(state.icon, icon);
    QCOMPARE(state.title, title);
    QCOMPARE(state.detail, detail);
}

PELM_TEST_CLASS(RecordsPageTextsTests)

#include "RecordsPageTextsTests.moc"
