/*
 * Checks how a work record becomes the texts of a list row, and how long titles are cut to fit.
 * The data slots run in pairs: a slot ending in _data fills a table, and the slot of the same name
 * runs once per table row. Overdue marks and row values are worked out against a pinned clock, so
 * the dates in the tables keep their meaning on any day. The row tests build an expected RecordRow
 * by hand and compare it with the one made from a loaded fixture model. The last tests measure
 * real font widths, which is why the bundle assets are registered first.
 */
#include "PelmCore/foundation/Graphemes.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/records/RecordDates.h"
#include "Pelmora/records/RecordRow.h"
#include "Pelmora/records/RowText.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QFontMetricsF>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::PageFixture::pinnedClock;

namespace {

const QString projectID = u"aaaaaaaa-0000-0000-0000-000000000001"_s;

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, or the slots have no meta-object code
// and the link fails.
class RecordRowTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    // Qt Test calls init before each data row as well as before each plain test, so a row cannot
    // depend on state left by the one before it.
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void overdueMark_data();
    void overdueMark();
    void rowTexts_data();
    void rowTexts();
    void contextNamesLinkedRecordsAndDropsReason();
    void elidingKeepsWholeCharacters_data();
    void elidingKeepsWholeCharacters();
    void wrappedTitleKeepsToTwoLines();
};

void RecordRowTests::overdueMark_data()
{
    // Column names and types must match the QFETCH lines of the paired slot; a mismatch shows up
    // when the test runs, not when it compiles.
    QTest::addColumn<PelmCollection>("collection");
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<std::optional<QString>>("dueDate");
    QTest::addColumn<bool>("overdue");

    // Due dates are held as text. The rows rely on the pinned clock standing on 10 March 2026,
    // which makes this date one day past.
    const std::optional<QString> yesterday = u"2026-03-09"_s;
    QTest::newRow("project due yesterday")
        << PelmCollection(PelmCollection::projects) << std::optional(u"Active"_s) << yesterday << true;
    QTest::newRow("work item due yesterday")
        << PelmCollection(PelmCollection::tasks) << std::optional(u"Next"_s) << yesterday << true;
    // The same past date that marks a project or task leaves a client unmarked, so the collection
    // takes part in the decision.
    QTest::newRow("client review due yesterday")
        << PelmCollection(PelmCollection::clients) << std::optional(u"Active"_s) << yesterday << false;
    QTest::newRow("finished work item") << PelmCollection(PelmCollection::tasks) << std::optional(u"Done"_s)
                                        << std::optional(u"2026-02-10"_s) << false;
    // A value with a time of day is accepted too. The missing status does not matter here: 10
    // March is not before the pinned day, so the result is false.
    QTest::newRow("due today") << PelmCollection(PelmCollection::tasks) << std::optional<QString>()
                               << std::optional(u"2026-03-10T23:00:00Z"_s) << false;
    QTest::newRow("no due date") << PelmCollection(PelmCollection::tasks) << std::optional<QString>()
                                 << std::optional<QString>() << false;
    // The due date is not required to be a real date. "-" is U+002D and the digits start at
    // U+0030, so as text it comes before "2026-03-10" and counts as past.
    QTest::newRow("free text sorts before digits")
        << PelmCollection(PelmCollection::tasks) << std::optional<QString>() << std::optional(u"-"_s) << true;
}

void RecordRowTests::overdueMark()
{
    QFETCH(PelmCollection, collection);
    QFETCH(std::optional<QString>, status);
    QFETCH(std::optional<QString>, dueDate);
    QFETCH(bool, overdue);

    // The fixture record is only a shell: status and due date are both overwritten, and an empty
    // optional in the table clears the field.
    WorkRecord record = PelmTest::PageFixture::record(collection, u"r"_s, u"Record"_s);
    record.status = status;
    record.dueDate = dueDate;
    const PageClock clock = pinnedClock();
    QCOMPARE(RecordDates::isOverdue(record, clock.now(), clock.zone), overdue);
    QCOMPARE(RecordDates::dueHelp(overdue), overdue ? u"Overdue"_s : u"Due"_s);
}

void RecordRowTests::rowTexts_data()
{
    QTest::addColumn<WorkRecord>("record");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<RecordRow>("expected");

    // Fills the fields that follow directly from the record. All others keep their defaults, so
    // each expected row below spells out just what its case adds, and an unexpected text in any
    // other field fails the comparison.
    const auto base = [](const WorkRecord &record, RecordRow::Form form) {
        RecordRow row;
        row.id = record.id;
        row.form = form;
        row.title = record.title;
        // The dot needs some status even when the record has none, while the status caption stays
        // unset in that case.
        row.dotStatus = record.status.value_or(u"Unspecified"_s);
        return row;
    };

    // The task fixture brings its own status and owner: "NEXT" here, and "Alex" further down, are
    // expected without being set. Replacing the owners and their ids here also removes the
    // personal reason.
    WorkRecord five = PelmTest::PageFixture::task(u"five"_s, u"Shared launch"_s);
    five.owners = {u"Ann Lee"_s, u"Bo"_s, u"Cy Dee"_s, u"Di"_s, u"Ed"_s};
    five.ownerIDs = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    five.priority = u"P1"_s;
    RecordRow fiveFull = base(five, RecordRow::Form::full);
    fiveFull.statusCaption = u"NEXT"_s;
    fiveFull.context = u"Ann Lee, Bo, Cy Dee, Di, Ed"_s;
    // Badges stop at three people, while the context and the help text still name all five.
    fiveFull.badges = {u"Ann Lee"_s, u"Bo"_s, u"Cy Dee"_s};
    fiveFull.ownersHelp = u"Owners: Ann Lee, Bo, Cy Dee, Di, Ed"_s;
    fiveFull.priority = u"P1"_s;
    QTest::newRow("five owners, full") << five << false << fiveFull;

    WorkRecord nobody = PelmTest::PageFixture::record(PelmCollection::tasks, u"nobody"_s, u"Orphan"_s);
    RecordRow nobodyFull = base(nobody, RecordRow::Form::full);
    nobodyFull.attention = u"Unassigned"_s;
    nobodyFull.ownersUnassigned = true;
    // The prefix stays, with its trailing space, even when there is no name to put after it.
    nobodyFull.ownersHelp = u"Owners: "_s;
    QTest::newRow("no owners, full: the cluster says Unassigned") << nobody << false << nobodyFull;
    // The word moves with the form: the full row puts it in attention and leaves the context
    // unset, the compact row does the reverse.
    RecordRow nobodyCompact = base(nobody, RecordRow::Form::compact);
    nobodyCompact.context = u"Unassigned"_s;
    QTest::newRow("no owners, compact: the meta line says Unassigned") << nobody << true << nobodyCompact;

    // An owner id without a name means somebody is assigned but cannot be named, so the compact
    // row says neither a name nor "Unassigned".
    WorkRecord unnamed = nobody;
    unnamed.ownerIDs = {u"someone"_s};
    QTest::newRow("owner ids without names, compact: nothing")
        << unnamed << true << base(unnamed, RecordRow::Form::compact);

    WorkRecord request = PelmTest::PageFixture::task(u"help"_s, u"Printer jams"_s);
    request.workType = u"Support"_s;
    request.dueDate = u"2026-03-09"_s;
    // An unknown status is passed to the dot as it stands and does not count as finished, so the
    // past due date still marks the row overdue.
    request.status = u"Mystery status"_s;
    RecordRow requestCompact = base(request, RecordRow::Form::compact);
    requestCompact.context = u"Alex"_s;
    requestCompact.support = true;
    requestCompact.dueCaption = u"Mar 9"_s;
    requestCompact.overdue = true;
    QTest::newRow("overdue support request, compact") << request << true << requestCompact;

    WorkRecord project = PelmTest::PageFixture::record(PelmCollection::projects, u"p"_s, u"Website"_s);
    project.workType = u"Support"_s;
    // Text that is no date is shown unchanged. It is not overdue either: "n" sorts after the
    // digits, so "next week" is not before the pinned day.
    project.dueDate = u"next week"_s;
    RecordRow projectCompact = base(project, RecordRow::Form::compact);
    projectCompact.collectionCaption = u"PROJECTS"_s;
    projectCompact.context = u"Unassigned"_s;
    projectCompact.dueCaption = u"next week"_s;
    QTest::newRow("project: collection caption, never the support marker")
        << project << true << projectCompact;

    // Attention holds a single text: the owners are flagged as unassigned too, yet "Overdue" is
    // the one expected. The overdue flag stays false, in line with the client row of the overdue
    // table.
    WorkRecord client = PelmTest::PageFixture::record(PelmCollection::clients, u"c"_s, u"Acme"_s);
    client.dueDate = u"2026-03-01"_s;
    client.ownerIDs = {u"x"_s};
    RecordRow clientFull = base(client, RecordRow::Form::full);
    clientFull.collectionCaption = u"CLIENTS"_s;
    clientFull.attention = u"Overdue"_s;
    clientFull.ownersUnassigned = true;
    clientFull.ownersHelp = u"Owners: "_s;
    clientFull.dueCaption = u"Mar 1"_s;
    QTest::newRow("client review past: attention says Overdue, the date does not")
        << client << false << clientFull;

    // The due date lies more than a month back, but the Done status keeps both attention and the
    // overdue flag off. The date caption, owner and personal reason are still shown.
    WorkRecord finished = PelmTest::PageFixture::task(u"done"_s, u"Shipped"_s);
    finished.status = u"Done"_s;
    finished.dueDate = u"2026-02-01"_s;
    RecordRow finishedFull = base(finished, RecordRow::Form::full);
    finishedFull.statusCaption = u"DONE"_s;
    finishedFull.context = u"Alex"_s;
    finishedFull.badges = {u"Alex"_s};
    finishedFull.ownersHelp = u"Owners: Alex"_s;
    finishedFull.personalReason = u"Assigned to you"_s;
    finishedFull.dueCaption = u"Feb 1"_s;
    QTest::newRow("finished work item: subtle date, no attention") << finished << false << finishedFull;
}

void RecordRowTests::rowTexts()
{
    QFETCH(WorkRecord, record);
    QFETCH(bool, compact);
    QFETCH(RecordRow, expected);

    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    // The record goes into the tasks snapshot whatever its own collection is. The PROJECTS and
    // CLIENTS captions therefore have to come from the record passed to make, not from where it
    // was loaded.
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, {record}, clock.now())}});
    const RecordRow row =
        RecordRow::make(*fixture.model, record, compact ? RecordRow::Form::compact : RecordRow::Form::full,
                        clock.now(), clock.zone);
    // QCOMPARE leaves the function at the first mismatch, so comparing field by field first makes
    // a failure name the text that differs. The whole-row comparison at the end also covers id,
    // form, title and dot status.
    QCOMPARE(row.statusCaption, expected.statusCaption);
    QCOMPARE(row.collectionCaption, expected.collectionCaption);
    QCOMPARE(row.context, expected.context);
    QCOMPARE(row.contextHelp, expected.contextHelp);
    QCOMPARE(row.support, expected.support);
    QCOMPARE(row.personalReason, expected.personalReason);
    QCOMPARE(row.attention, expected.attention);
    QCOMPARE(row.badges, expected.badges);
    QCOMPARE(row.ownersUnassigned, expected.ownersUnassigned);
    QCOMPARE(row.ownersHelp, expected.ownersHelp);
    QCOMPARE(row.priority, expected.priority);
    QCOMPARE(row.dueCaption, expected.dueCaption);
    QCOMPARE(row.overdue, expected.overdue);
    QCOMPARE(row, expected);
    QCOMPARE(RecordRow::identifier(record.id), u"record-row-"_s + record.id);
}

void RecordRowTests::contextNamesLinkedRecordsAndDropsReason()
{
    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    WorkRecord linked = PelmTest::PageFixture::task(u"t"_s, u"Draft copy"_s);
    // One id has a loaded project behind it, the other has none, so both ways of naming a link
    // appear in one context.
    linked.projectIDs = {projectID, u"gone"_s};
    const WorkRecord project =
        PelmTest::PageFixture::record(PelmCollection::projects, projectID, u"Website"_s);
    fixture.load({{PelmCollection::tasks,
                   PelmTest::PageFixture::snapshot(PelmCollection::tasks, {linked}, clock.now())},
                  {PelmCollection::projects,
                   PelmTest::PageFixture::snapshot(PelmCollection::projects, {project}, clock.now())}});

    const RecordRow row =
        RecordRow::make(*fixture.model, linked, RecordRow::Form::full, clock.now(), clock.zone);
    // The names follow the order of the ids: the loaded title first, then the placeholder for
    // "gone". In this case the help repeats the whole context, while the rows in rowTexts expect
    // it unset.
    QCOMPARE(row.context, u"Website · Linked project"_s);
    QCOMPARE(row.contextHelp, row.context);
    // Assigned to Alex, but the linked project already says why it shows.
    QCOMPARE(row.personalReason, std::nullopt);
}

void RecordRowTests::elidingKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("text");

    // Three code units form one visible character here, so a cut between code units could leave a
    // letter without its marks. The row holds 200 characters in 600 code units.
    QTest::newRow("combining marks") << QString(u"e\u0301\u0323"_s).repeated(200);
    QTest::newRow("flags") << u"🇩🇪🇫🇷🇯🇵"_s.repeated(60);
    QTest::newRow("family emoji") << u"👨‍👩‍👧"_s.repeated(80);
    // 18 characters times 40 make 720, so this row and the long latin one exceed the limit of 480
    // characters; the first three stay below it.
    QTest::newRow("right to left") << u"שלום עולם מה נשמע "_s.repeated(40);
    QTest::newRow("long latin") << u"a"_s.repeated(10'000);
}

void RecordRowTests::elidingKeepsWholeCharacters()
{
    QFETCH(QString, text);
    const QFont font = PelmFont::sans(12.5, QFont::Medium);
    const QString flat = RowText::flattened(text, 2);
    QVERIFY(Graphemes::count(flat) <= 480);
    // Holds because these texts have no line breaks or tabs to replace: flattening may shorten the
    // end but must not alter what it keeps.
    QVERIFY(text.startsWith(flat));

    // Width 0 is the extreme case, where not even the ellipsis has room; 400 leaves space for a
    // long piece of text.
    for (const qreal width : {0.0, 8.0, 40.0, 133.0, 400.0}) {
        const QString cut = RowText::elided(flat, font, width);
        // Half a pixel of tolerance absorbs rounding in fractional font widths.
        QVERIFY2(QFontMetricsF(font).horizontalAdvance(cut) <= width + 0.5,
                 qPrintable(u"width %1"_s.arg(width)));
        QString kept = cut;
        // The ellipsis is one UTF-16 unit, so chopping one is enough. It has to go before the
        // comparison because it is not part of the source text.
        if (kept.endsWith(u'…'))
            kept.chop(1);
        // What is kept is a prefix of whole characters: adding nothing splits a cluster.
        QCOMPARE(Graphemes::prefix(flat, Graphemes::count(kept)), kept);
    }
}

void RecordRowTests::wrappedTitleKeepsToTwoLines()
{
    const QFont font = PelmFont::sans(13.5, QFont::Medium);
    const QString title = RowText::flattened(u"Line one\nline two\tand a long tail "_s.repeated(500), 2);
    QVERIFY(!title.contains(u'\n'));
    // The title is far longer than two lines of 200 pixels, so both the line limit and the
    // ellipsis on the last line must come into play.
    const QStringList lines = RowText::wrapped(title, font, 200, 2);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(u'…'));
    for (const QString &line : lines)
        QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= 200.5);
    // Empty text gives one empty line rather than an empty list, so a caller can count on a first
    // line.
    QCOMPARE(RowText::wrapped(QString(), font, 200, 2), QStringList{QString()});
}

PELM_TEST_CLASS(RecordRowTests)

#include "RecordRowTests.moc"
