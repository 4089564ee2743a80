#include "PelmCore/foundation/Decimal.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

Decimal number(const QString &text)
{
    const std::optional<Decimal> value = Decimal::fromText(text);
    if (!value)
        qFatal("not a decimal: %s", qPrintable(text));
    return *value;
}

} // namespace

class DecimalTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsJsonNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortest");

        QTest::newRow("zero") << u"0"_s << u"0"_s;
        QTest::newRow("negative zero") << u"-0.00"_s << u"0"_s;
        QTest::newRow("trailing zeros dropped") << u"12.50"_s << u"12.5"_s;
        QTest::newRow("small fraction") << u"0.05"_s << u"0.05"_s;
        QTest::newRow("negative") << u"-3.25"_s << u"-3.25"_s;
        QTest::newRow("exponent") << u"1.5e3"_s << u"1500"_s;
        QTest::newRow("negative exponent") << u"125E-4"_s << u"0.0125"_s;
        QTest::newRow("integral with fraction zeros") << u"50.0"_s << u"50"_s;
        QTest::newRow("twenty significant digits")
            << u"1.0000000000000000001"_s << u"1.0000000000000000001"_s;
        QTest::newRow("38 digits") << u"12345678901234567890123456789012345678"_s
                                   << u"12345678901234567890123456789012345678"_s;
        QTest::newRow("long zero tail") << u"7.000000000000000000000000000000000000000000000"_s << u"7"_s;
        QTest::newRow("zero with a huge exponent") << u"0e999999999999"_s << u"0"_s;
    }

    void readsJsonNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortest);
        QCOMPARE(number(text).toString(), shortest);
    }

    void refusesOtherTexts_data()
    {
        QTest::addColumn<QString>("text");

        for (const char *text : {"", "-", "+1", "01", "1.", ".5", "1e", "1e+", "1,5", " 1", "1 ", "0x10",
                                 "NaN", "Infinity", "1.2.3", "--1", "\xd9\xa1" /* Arabic-Indic one */})
            QTest::newRow(text) << QString::fromUtf8(text);
        QTest::newRow("39 significant digits") << u"123456789012345678901234567890123456789"_s;
        QTest::newRow("exponent out of range") << u"1e400"_s;
        QTest::newRow("fraction out of range") << u"1e-400"_s;
    }

    void refusesOtherTexts()
    {
        QFETCH(QString, text);
        QVERIFY(!Decimal::fromText(text));
    }

    void roundsTiesAwayFromZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rounded");

        QTest::newRow("already cents") << u"12.34"_s << u"12.34"_s;
        QTest::newRow("tie up") << u"2.345"_s << u"2.35"_s;
        QTest::newRow("negative tie away from zero") << u"-2.345"_s << u"-2.35"_s;
        QTest::newRow("below half") << u"2.3449999"_s << u"2.34"_s;
        QTest::newRow("carry into units") << u"9.995"_s << u"10"_s;
        QTest::newRow("tiny") << u"0.004"_s << u"0"_s;
        QTest::newRow("half a cent") << u"0.005"_s << u"0.01"_s;
        QTest::newRow("far below a cent") << u"1e-100"_s << u"0"_s;
        QTest::newRow("twenty digits") << u"1.0000000000000000001"_s << u"1"_s;
        QTest::newRow("whole") << u"1e9"_s << u"1000000000"_s;
    }

    void roundsTiesAwayFromZero()
    {
        QFETCH(QString, value);
        QFETCH(QString, rounded);
        QCOMPARE(number(value).rounded(2).toString(), rounded);
    }

    void arithmeticIsExact()
    {
        QCOMPARE((number(u"0.1"_s) + number(u"0.2"_s)).toString(), u"0.3"_s);
        QCOMPARE((number(u"10.01"_s) - number(u"5.01"_s)).toString(), u"5"_s);
        QCOMPARE((number(u"0.1"_s) - number(u"0.3"_s)).toString(), u"-0.2"_s);
        QCOMPARE((number(u"10.01"_s) * Decimal(50)).dividedByHundred().toString(), u"5.005"_s);
        QCOMPARE((number(u"999999999.99"_s) * Decimal(100)).toString(), u"99999999999"_s);
        Decimal sum;
        for (int i = 0; i < 1000; ++i)
            sum += number(u"0.01"_s);
        QCOMPARE(sum.toString(), u"10"_s);
    }

    void comparesByValue()
    {
        QVERIFY(number(u"1.50"_s) == number(u"1.5"_s));
        QVERIFY(number(u"1e2"_s) == Decimal(100));
        QVERIFY(number(u"0.99"_s) < Decimal(1));
        QVERIFY(number(u"-10"_s) < number(u"-9.99"_s));
        QVERIFY(number(u"100"_s) > number(u"99.999999"_s));
        QVERIFY(number(u"999999999.99"_s) < Decimal(1'000'000'000));
        QVERIFY(number(u"1e-100"_s) > Decimal());
        QVERIFY(number(u"-1e-100"_s) < Decimal());
    }

    void unrepresentableResultsAreNaN()
    {
        const Decimal big = number(u"12345678901234567890123456789012345678"_s);
        QVERIFY((big * big).isNaN());
        QVERIFY((number(u"1e30"_s) + number(u"1e-30"_s)).isNaN());
        QVERIFY(number(u"1e-127"_s).dividedByHundred().isNaN());

        const Decimal nan = Decimal::nan();
        QVERIFY((nan + Decimal(1)).isNaN());
        QVERIFY(nan.rounded(2).isNaN());
        QVERIFY(!(nan == nan));
        QVERIFY(!(nan < Decimal()) && !(nan >= Decimal()));
        QCOMPARE(nan.toString(), u"NaN"_s);
    }

    void wholeNumbers()
    {
        QCOMPARE(number(u"50.0"_s).toInt64(), std::optional<qint64>(50));
        QCOMPARE(number(u"-5e1"_s).toInt64(), std::optional<qint64>(-50));
        QCOMPARE(number(u"9223372036854775807"_s).toInt64(), std::optional<qint64>(9223372036854775807));
        QVERIFY(!number(u"9223372036854775808"_s).toInt64());
        QVERIFY(!number(u"50.5"_s).toInt64());
        QCOMPARE(Decimal(std::numeric_limits<qint64>::min()).toInt64(),
                 std::optional(std::numeric_limits<qint64>::min()));
    }
};

PELM_TEST_CLASS(DecimalTest)
#include "DecimalTest.moc"
