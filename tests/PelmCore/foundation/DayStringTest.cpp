#include "PelmCore/foundation/DayString.h"

#include "support/TestRegistry.h"

#include <QDateTime>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class DayStringTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toDate_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("expected");

        QTest::newRow("plain day") << u"2026-01-01"_s << QDate(2026, 1, 1);
        QTest::newRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("leap day of a common year") << u"2023-02-29"_s << QDate();
        QTest::newRow("thirty-first of April") << u"2026-04-31"_s << QDate();
        QTest::newRow("month thirteen") << u"2026-13-01"_s << QDate();
        QTest::newRow("day zero") << u"2026-01-00"_s << QDate();
        QTest::newRow("unpadded month") << u"2026-1-01"_s << QDate();
        QTest::newRow("with a time") << u"2026-01-01T09:00:00Z"_s << QDate();
        QTest::newRow("white space") << u" 2026-01-01"_s << QDate();
        QTest::newRow("slashes") << u"2026/01/01"_s << QDate();
        QTest::newRow("sign in a field") << u"2026-+1-01"_s << QDate();
        QTest::newRow("non-ASCII digits") << u"٢٠٢٦-01-01"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }

    void toDate()
    {
        QFETCH(QString, day);
        QFETCH(QDate, expected);
        const auto date = DayString::toDate(day);
        QCOMPARE(date.has_value(), expected.isValid());
        if (date)
            QCOMPARE(*date, expected);
    }

    void fromDate()
    {
        QCOMPARE(DayString::fromDate(QDate(2026, 3, 1)), u"2026-03-01"_s);
        QCOMPARE(DayString::fromDate(QDate(987, 12, 9)), u"0987-12-09"_s);
    }

    void ofUsesTheZone()
    {
        const QDateTime moment(QDate(2026, 1, 1), QTime(23, 30), QTimeZone::utc());
        QCOMPARE(DayString::of(moment, QTimeZone::utc()), u"2026-01-01"_s);
        QCOMPARE(DayString::of(moment, QTimeZone("Europe/Berlin")), u"2026-01-02"_s);
        QCOMPARE(DayString::of(moment, QTimeZone("America/New_York")), u"2026-01-01"_s);
    }

    void dayPart_data()
    {
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<QString>("expected");

        QTest::newRow("date and time") << u"2026-03-01T09:00:00+01:00"_s << u"2026-03-01"_s;
        QTest::newRow("day alone") << u"2026-03-01"_s << u"2026-03-01"_s;
        QTest::newRow("shorter text") << u"2026"_s << u"2026"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void dayPart()
    {
        QFETCH(QString, dueDate);
        QFETCH(QString, expected);
        QCOMPARE(DayString::dayPart(dueDate).toString(), expected);
    }
};

PELM_TEST_CLASS(DayStringTest)
#include "DayStringTest.moc"
