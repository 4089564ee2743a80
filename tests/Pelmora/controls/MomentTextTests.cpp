/*
 * Compares MomentText's two text forms with exact strings, row by row. A data function declares
 * the columns and streams in rows of a moment, the zone to show it in and the expected text; the
 * test function named like it without the suffix then runs once per row and fetches the values by
 * column name. The abbreviated rows also carry a locale and spell their expected text out, while
 * the numeric rows stay with US English and let QLocale produce it.
 */
#include "Pelmora/controls/MomentText.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QTimeZone berlin("Europe/Berlin");

} // namespace

class MomentTextTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abbreviated_data();
    void abbreviated();
    void numeric_data();
    void numeric();
};

void MomentTextTests::abbreviated_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    // Berlin is at UTC+1 on this date, so 14:03 there is 13:03 UTC and 22:03 in Tokyo, the 10:03
    // PM of a later row.
    const QDateTime afternoon(QDate(2025, 3, 12), QTime(14, 3), berlin);
    QTest::newRow("US English") << afternoon << berlin << usEnglish << u"Mar 12, 2025, 2:03 PM"_s;
    QTest::newRow("British English") << afternoon << berlin
                                     << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                     << u"12 Mar 2025, 14:03"_s;
    QTest::newRow("C, whose short time has seconds")
        << afternoon << berlin << QLocale::c() << u"12 Mar 2025, 14:03"_s;
    QTest::newRow("German") << afternoon << berlin << QLocale(QLocale::German, QLocale::Germany)
                            << u"12. März 2025, 14:03"_s;
    // A moment read in one zone shows the day and hour of the zone it is shown in.
    QTest::newRow("another zone's day")
        << afternoon << QTimeZone("Asia/Tokyo") << usEnglish << u"Mar 12, 2025, 10:03 PM"_s;
    // 23:30 UTC plus Berlin's winter hour is 00:30 on the next day, which moves day, month and
    // year at once.
    QTest::newRow("over the year boundary") << QDateTime(QDate(2026, 12, 31), QTime(23, 30), QTimeZone::utc())
                                            << berlin << usEnglish << u"Jan 1, 2027, 12:30 AM"_s;
}

void MomentTextTests::abbreviated()
{
    QFETCH(QDateTime, moment);
    QFETCH(QTimeZone, zone);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(MomentText::abbreviated(moment, zone, locale), expected);
}

void MomentTextTests::numeric_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QString>("expected");

    const QDateTime evening(QDate(2026, 12, 14), QTime(19, 46, 18), QTimeZone::utc());
    QTest::newRow("in the zone's day")
        << evening << QTimeZone::utc() << usEnglish.toString(evening, QLocale::ShortFormat);
    // 19:46:18 UTC plus nine hours is 04:46:18 on the 15th. The expected value can do without a
    // zone because the short format prints just its date and clock time.
    QTest::newRow("over the day boundary")
        << evening << QTimeZone("Asia/Tokyo")
        << usEnglish.toString(QDateTime(QDate(2026, 12, 15), QTime(4, 46, 18)), QLocale::ShortFormat);
}

void MomentTextTests::numeric()
{
    QFETCH(QDateTime, moment);
    QFETCH(QTimeZone, zone);
    QFETCH(QString, expected);
    QCOMPARE(MomentText::numeric(moment, zone, usEnglish), expected);
}

PELM_TEST_CLASS(MomentTextTests)

#include "MomentTextTests.moc"
