/*
 * Checks the conversion between QDateTime and dates stored as seconds counted from 2001-01-01
 * 00:00 UTC, both as plain doubles and as JSON values. QTest first calls the slot ending in _data
 * to fill a table, then runs the slot of the same name once per row. The slots without a table
 * check time zones, rounding and a full round trip.
 */
#include "PelmCore/foundation/StoredDate.h"

#include "support/TestRegistry.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class StoredDateTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QDateTime>("date");

        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("reference date") << 0.0 << QDateTime(QDate(2001, 1, 1), QTime(0, 0), utc);
        QTest::newRow("2026 new year") << 788918400.0 << QDateTime(QDate(2026, 1, 1), QTime(0, 0), utc);
        QTest::newRow("milliseconds")
            << 788918400.123 << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 123), utc);
        // Negative seconds count back from the reference, so -0.5 lands 500 ms before midnight, on
        // the last day of 2000.
        QTest::newRow("before the reference")
            << -0.5 << QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500), utc);
        QTest::newRow("Unix epoch") << -978307200.0 << QDateTime(QDate(1970, 1, 1), QTime(0, 0), utc);
    }

    void seconds()
    {
        QFETCH(double, seconds);
        QFETCH(QDateTime, date);
        QCOMPARE(StoredDate::fromSeconds(seconds), date);
        QCOMPARE(StoredDate::toSeconds(date), seconds);
        // QDateTime equality compares instants, not zones, so the UTC offset needs a check of its
        // own.
        QCOMPARE(StoredDate::fromSeconds(seconds).offsetFromUtc(), 0);
    }

    void readsAsUtc()
    {
        QCOMPARE(StoredDate::fromSeconds(788918400).toUTC().toString(Qt::ISODate), u"2026-01-01T00:00:00Z"_s);
        QCOMPARE(StoredDate::fromSeconds(788918400.25).toUTC().toString(Qt::ISODateWithMs),
                 u"2026-01-01T00:00:00.250Z"_s);
    }

    void anyZoneGivesTheSameSeconds()
    {
        // Berlin is one hour ahead of UTC in January, so 01:00 there is midnight UTC.
        const QDateTime berlin(QDate(2026, 1, 1), QTime(1, 0), QTimeZone("Europe/Berlin"));
        QCOMPARE(StoredDate::toSeconds(berlin), 788918400.0);
    }

    void fractionsRoundToTheMillisecond()
    {
        QCOMPARE(StoredDate::fromSeconds(788918400.1234), StoredDate::fromSeconds(788918400.123));
        // 123.6 ms must round up to 124; cutting the fraction off would give 123.
        QCOMPARE(StoredDate::fromSeconds(788918400.1236).time().msec(), 124);
    }

    void writtenDateReadsBackEqual()
    {
        // The clock value has whole milliseconds, the precision the stored form keeps, so exact
        // equality can be asked for.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto read = StoredDate::fromJson(StoredDate::toJson(now));
        QVERIFY(read.has_value());
        QCOMPARE(*read, now);
    }

    void fromJson_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");

        QTest::newRow("number") << QJsonValue(788918400.5) << true;
        QTest::newRow("integer") << QJsonValue(qint64(788918400)) << true;
        QTest::newRow("string") << QJsonValue(u"788918400"_s) << false;
        QTest::newRow("null") << QJsonValue() << false;
        QTest::newRow("bool") << QJsonValue(true) << false;
        QTest::newRow("infinity") << QJsonValue(std::numeric_limits<double>::infinity()) << false;
        QTest::newRow("beyond any date") << QJsonValue(1e300) << false;
        // Finite, but -1e20 seconds are -1e23 milliseconds, which no 64-bit count can hold.
        QTest::newRow("far before any date") << QJsonValue(-1e20) << false;
    }

    void fromJson()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        QCOMPARE(StoredDate::fromJson(value).has_value(), readable);
    }
};

PELM_TEST_CLASS(StoredDateTest)
#include "StoredDateTest.moc"
