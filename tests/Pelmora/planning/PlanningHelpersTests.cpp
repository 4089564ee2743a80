/*
 * Checks the small rules behind the plan board without building a board or a model: which columns
 * a set of records needs, which column a record belongs to, how a due date is toned, and which id
 * is read from dropped text. Nearly all of it is table-driven, where a _data slot lists inputs
 * with expected results and the slot of the same name runs once for each row.
 */
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/planning/BoardCard.h"
#include "Pelmora/planning/BoardColumn.h"
#include "Pelmora/planning/BoardStatuses.h"
#include "support/PageFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// The status is optional because a record without one and a record with an empty one land in
// different columns.
WorkRecord withStatus(const std::optional<QString> &status)
{
    WorkRecord record = PelmTest::PageFixture::task(u"id"_s, u"Work"_s);
    record.status = status;
    return record;
}

} // namespace

class PlanningHelpersTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boardStatuses_data();
    void boardStatuses();
    void columnKey_data();
    void columnKey();
    void dueTone_data();
    void dueTone();
    void droppedID_data();
    void droppedID();
    void cardHelpFollowsPreviewMode();
};

// The fixed seven come first in their own order whether or not a record uses them. Other statuses
// follow once each, sorted by character code, so "QA" and "Review" come before "review" and
// "Unspecified" before "paused".
void PlanningHelpersTests::boardStatuses_data()
{
    QTest::addColumn<QList<std::optional<QString>>>("statuses");
    QTest::addColumn<QStringList>("columns");
    const QStringList fixed = {u"Inbox"_s,   u"Next"_s, u"Doing"_s,   u"Waiting"_s,
                               u"Blocked"_s, u"Done"_s, u"Archived"_s};
    QTest::newRow("no records: the fixed seven") << QList<std::optional<QString>>{} << fixed;
    QTest::newRow("fixed statuses add nothing")
        << QList<std::optional<QString>>{u"Doing"_s, u"Done"_s, u"Inbox"_s} << fixed;
    QTest::newRow("no status and lower case: Unspecified, then paused")
        << QList<std::optional<QString>>{u"Doing"_s, u"paused"_s, std::nullopt}
        << fixed + QStringList{u"Unspecified"_s, u"paused"_s};
    QTest::newRow("others once each, capitals first")
        << QList<std::optional<QString>>{u"review"_s, u"Review"_s, u"review"_s, u"QA"_s}
        << fixed + QStringList{u"QA"_s, u"Review"_s, u"review"_s};
    QTest::newRow("case differs from a fixed one: its own column")
        << QList<std::optional<QString>>{u"doing"_s} << fixed + QStringList{u"doing"_s};
    // QString() inside the optional is a value that is present, so it gets a column with an empty
    // name and does not fall under "Unspecified".
    QTest::newRow("empty status is a status of its own")
        << QList<std::optional<QString>>{QString()} << fixed + QStringList{QString()};
}

void PlanningHelpersTests::boardStatuses()
{
    QFETCH(QList<std::optional<QString>>, statuses);
    QFETCH(QStringList, columns);
    QList<WorkRecord> records;
    for (const std::optional<QString> &status : statuses)
        records.append(withStatus(status));
    QCOMPARE(BoardStatuses::of(records), columns);
}

void PlanningHelpersTests::columnKey_data()
{
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<QString>("key");
    QTest::newRow("a status as it stands") << std::optional(u"Waiting"_s) << u"Waiting"_s;
    // Statuses are not trimmed, so " Doing " is a key of its own and does not join the "Doing"
    // column.
    QTest::newRow("spaces kept") << std::optional(u" Doing "_s) << u" Doing "_s;
    QTest::newRow("none") << std::optional<QString>() << u"Unspecified"_s;
}

void PlanningHelpersTests::columnKey()
{
    QFETCH(std::optional<QString>, status);
    QFETCH(QString, key);
    QCOMPARE(BoardStatuses::columnKey(withStatus(status)), key);
}

// The rows are judged against the fixed day 2026-03-10, which dueTone passes in, so the results do
// not depend on the real date.
void PlanningHelpersTests::dueTone_data()
{
    QTest::addColumn<std::optional<QString>>("due");
    QTest::addColumn<QString>("status");
    QTest::addColumn<BoardCard::DueTone>("tone");
    using Tone = BoardCard::DueTone;
    QTest::newRow("open, due today") << std::optional(u"2026-03-10"_s) << u"Next"_s << Tone::warn;
    // As plain text "2026-03-10T18:00" sorts after "2026-03-10" and would count as later. Warn is
    // expected, so the time must not weigh in the comparison.
    QTest::newRow("open, due today with a time")
        << std::optional(u"2026-03-10T18:00"_s) << u"Next"_s << Tone::warn;
    QTest::newRow("open, due yesterday") << std::optional(u"2026-03-09"_s) << u"Doing"_s << Tone::danger;
    // Finished work stays subtle however late it is: the same date gives danger for "Doing" in the
    // row above.
    QTest::newRow("finished, due yesterday") << std::optional(u"2026-03-09"_s) << u"Done"_s << Tone::subtle;
    QTest::newRow("finished, due today") << std::optional(u"2026-03-10"_s) << u"Archived"_s << Tone::subtle;
    QTest::newRow("open, due tomorrow") << std::optional(u"2026-03-11"_s) << u"Next"_s << Tone::subtle;
    QTest::newRow("no due date") << std::optional<QString>() << u"Next"_s << Tone::subtle;
    // Malformed dates are not rejected but ordered as text. "01/12/2025" begins with "0", which
    // sorts before the "2" of today, so it counts as overdue; "next week" begins with "n" and
    // counts as later.
    QTest::newRow("malformed, sorts before today")
        << std::optional(u"01/12/2025"_s) << u"Next"_s << Tone::danger;
    QTest::newRow("malformed, sorts after today")
        << std::optional(u"next week"_s) << u"Next"_s << Tone::subtle;
}

void PlanningHelpersTests::dueTone()
{
    QFETCH(std::optional<QString>, due);
    QFETCH(QString, status);
    QFETCH(BoardCard::DueTone, tone);
    WorkRecord record = withStatus(status);
    record.dueDate = due;
    QCOMPARE(BoardCard::toneOf(record, u"2026-03-10"_s), tone);
}

// Text and hasText are separate columns because an empty string alone cannot tell missing text
// from text that is empty. Both cases refuse.
void PlanningHelpersTests::droppedID_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<std::optional<QString>>("id");
    QTest::newRow("an id") << u"abc-123"_s << true << false << std::optional(u"abc-123"_s);
    // The same id is accepted in the row above, so the preview flag alone causes the refusal.
    QTest::newRow("preview mode refuses") << u"abc-123"_s << true << true << std::optional<QString>();
    QTest::newRow("no text refuses") << QString() << false << false << std::optional<QString>();
    QTest::newRow("empty text refuses") << QString() << true << false << std::optional<QString>();
    QTest::newRow("two ids: the first") << u"first\nsecond"_s << true << false << std::optional(u"first"_s);
    // The carriage return must go along with the line feed, or the id would be "first" with a
    // stray character and match no record.
    QTest::newRow("two ids, Windows lines")
        << u"first\r\nsecond"_s << true << false << std::optional(u"first"_s);
    // An empty first line refuses the whole drop, and the second line is not tried.
    QTest::newRow("empty first item refuses") << u"\nsecond"_s << true << false << std::optional<QString>();
    QTest::newRow("an address is only an id")
        << u"https://example.com/page"_s << true << false << std::optional(u"https://example.com/page"_s);
    QTest::newRow("spaces kept as they are") << u" id "_s << true << false << std::optional(u" id "_s);
}

void PlanningHelpersTests::droppedID()
{
    QFETCH(QString, text);
    QFETCH(bool, hasText);
    QFETCH(bool, preview);
    QFETCH(std::optional<QString>, id);
    // The rule is called on the class, with no column object, so it can be tested without a widget
    // or drag events.
    QCOMPARE(BoardColumn::droppedID(text, hasText, preview), id);
}

void PlanningHelpersTests::cardHelpFollowsPreviewMode()
{
    QCOMPARE(BoardCard::help(true), u"Preview mode · status changes are disabled"_s);
    QCOMPARE(BoardCard::help(false), u"Drag to change status"_s);
}

PELM_TEST_CLASS(PlanningHelpersTests)

#include "PlanningHelpersTests.moc"
