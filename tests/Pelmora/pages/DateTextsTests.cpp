/*
 * Checks how due dates and calendar headings are turned into display text, including input that is
 * not a date at all. Each test slot reads rows from the slot of the same name ending in _data and
 * makes one call to DateTexts per row. The due-date calls take raw text and fall back to its first
 * ten characters, while the headings take a QDate.
 */
#include "Pelmora/pages/DateTexts.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// Passing fixed locales keeps the expected texts independent of the language set on the machine
// that runs the tests.
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

class DateTextsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortDue_data();
    void shortDue();
    void longDue_data();
    void longDue();
    void dayHeading_data();
    void dayHeading();
    void monthHeading_data();
    void monthHeading();
};

// The rows pin a piecewise reading: cut to ten characters, split at hyphens, drop empty pieces,
// then use the second as month and the third as day. If that fails, the cut text comes back as it
// is.
void DateTextsTests::shortDue_data()
{
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("expected");

    QTest::newRow("day") << u"2025-03-07"_s << u"Mar 7"_s;
    QTest::newRow("date-time") << u"2025-12-25T10:00:00Z"_s << u"Dec 25"_s;
    QTest::newRow("last day of the year") << u"2026-12-31"_s << u"Dec 31"_s;
    QTest::newRow("first day of the next year") << u"2027-01-01"_s << u"Jan 1"_s;
    // A month outside 1 to 12 has no name to show, so the text is returned unchanged.
    QTest::newRow("month 13") << u"2025-13-01"_s << u"2025-13-01"_s;
    QTest::newRow("month 0") << u"2025-00-10"_s << u"2025-00-10"_s;
    // The day is not checked against the length of the month.
    QTest::newRow("day without bound") << u"2025-02-31"_s << u"Feb 31"_s;
    QTest::newRow("slashed day") << u"01/12/2025"_s << u"01/12/2025"_s;
    // The tenth character is the space after "week", and it is kept.
    QTest::newRow("free text, ten characters") << u"next week or so"_s << u"next week "_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("two pieces") << u"2025-03"_s << u"2025-03"_s;
    // The cut comes first: "2025--03-07" has eleven characters and becomes "2025--03-0". Its
    // pieces are then 2025, 03 and 0, which gives "Mar 0".
    QTest::newRow("empty pieces dropped") << u"2025--03-07"_s << u"Mar 0"_s;
    QTest::newRow("letters in the day") << u"2025-03-0x"_s << u"2025-03-0x"_s;
    QTest::newRow("space in the day") << u"2025-03- 7"_s << u"2025-03- 7"_s;
    // The year piece is neither shown nor checked, so letters there do no harm.
    QTest::newRow("any year") << u"abcd-01-02"_s << u"Jan 2"_s;
}

void DateTextsTests::shortDue()
{
    QFETCH(QString, dueDate);
    QFETCH(QString, expected);
    QCOMPARE(DateTexts::shortDue(dueDate), expected);
}

// Unlike shortDue, the year is shown and the wording follows the given locale.
void DateTextsTests::longDue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a day") << u"2025-03-04"_s << usEnglish << u"March 4, 2025"_s;
    QTest::newRow("a time after the day") << u"2025-03-04T09:30:00"_s << usEnglish << u"March 4, 2025"_s;
    QTest::newRow("year boundary") << u"2026-12-31"_s << usEnglish << u"December 31, 2026"_s;
    // With no valid day in the first ten characters, those ten are shown and " later" is cut off.
    QTest::newRow("not a day") << u"2025-13-45 later"_s << usEnglish << u"2025-13-45"_s;
    // The expected text is taken from QLocale itself, so this row follows Qt's own German long
    // format.
    QTest::newRow("the user's language")
        << u"2025-03-04"_s << german << german.toString(QDate(2025, 3, 4), QLocale::LongFormat);
}

void DateTextsTests::longDue()
{
    QFETCH(QString, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, shown);
    QCOMPARE(DateTexts::longDue(value, locale), shown);
}

void DateTextsTests::dayHeading_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("weekday and month in full") << QDate(2026, 3, 10) << usEnglish << u"Tuesday · March 10"_s;
    QTest::newRow("last day of the year") << QDate(2026, 12, 31) << usEnglish << u"Thursday · December 31"_s;
    // Only the names are translated. The order stays month before day, so German gives "März 11"
    // too.
    QTest::newRow("the user's language") << QDate(2026, 3, 11) << german << u"Mittwoch · März 11"_s;
}

void DateTextsTests::dayHeading()
{
    QFETCH(QDate, day);
    QFETCH(QLocale, locale);
    QFETCH(QString, shown);
    QCOMPARE(DateTexts::dayHeading(day, locale), shown);
}

// Only the month of the date shows; the year is left out in both languages.
void DateTextsTests::monthHeading_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full name without the year") << QDate(2025, 3, 1) << usEnglish << u"March"_s;
    QTest::newRow("the user's language") << QDate(2027, 1, 1) << german << u"Januar"_s;
}

void DateTextsTests::monthHeading()
{
    QFETCH(QDate, month);
    QFETCH(QLocale, locale);
    QFETCH(QString, shown);
    QCOMPARE(DateTexts::monthHeading(month, locale), shown);
}

PELM_TEST_CLASS(DateTextsTests)

#include "DateTextsTests.moc"
