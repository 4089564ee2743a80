#include "PelmCore/json/JsonWriter.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// JSON text written with single quotes, so the tests stay readable without escaped quotes.
QByteArray jsonBytes(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

using Layout = JsonWriter::Layout;
using Slashes = JsonWriter::Slashes;

class JsonWriterTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layouts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QByteArray>("expected");

        const QJsonObject nested{{u"b"_s, QJsonArray{1}}, {u"a"_s, 1}};
        QTest::newRow("compact object, keys sorted")
            << QJsonValue(nested) << Layout::Compact << jsonBytes("{'a':1,'b':[1]}");
        QTest::newRow("pretty object") << QJsonValue(nested) << Layout::Pretty
                                       << QByteArray("{\n  \"a\" : 1,\n  \"b\" : [\n    1\n  ]\n}");

        const QJsonObject deep{{u"list"_s, QJsonArray{QJsonObject{{u"x"_s, true}}, QJsonValue()}},
                               {u"empty"_s, QJsonObject{}},
                               {u"none"_s, QJsonArray{}}};
        QTest::newRow("pretty nesting and empty containers")
            << QJsonValue(deep) << Layout::Pretty
            << QByteArray(
                   "{\n  \"empty\" : {},\n  \"list\" : [\n    {\n      \"x\" : true\n    },\n    null\n  ],\n"
                   "  \"none\" : []\n}");
        QTest::newRow("compact nesting and empty containers")
            << QJsonValue(deep) << Layout::Compact
            << jsonBytes("{'empty':{},'list':[{'x':true},null],'none':[]}");
        QTest::newRow("pretty empty object")
            << QJsonValue(QJsonObject{}) << Layout::Pretty << QByteArray("{}");
        QTest::newRow("pretty top-level array")
            << QJsonValue(QJsonArray{1, u"a"_s}) << Layout::Pretty << QByteArray("[\n  1,\n  \"a\"\n]");
        QTest::newRow("scalar") << QJsonValue(false) << Layout::Pretty << QByteArray("false");
        QTest::newRow("keys by UTF-16 code unit")
            << QJsonValue(QJsonObject{{u"b"_s, 1}, {u"B"_s, 2}, {u"ä"_s, 3}, {u"a"_s, 4}}) << Layout::Compact
            << jsonBytes("{'B':2,'a':4,'b':1,'ä':3}");
    }

    void layouts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(Layout, layout);
        QFETCH(QByteArray, expected);
        QCOMPARE(JsonWriter::write(value, {layout, Slashes::Escaped, {}}), expected);
    }

    void strings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Slashes>("slashes");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("slash escaped")
            << u"https://a.b/c"_s << Slashes::Escaped << jsonBytes("'https:\\/\\/a.b\\/c'");
        QTest::newRow("slash unescaped")
            << u"https://a.b/c"_s << Slashes::Unescaped << jsonBytes("'https://a.b/c'");
        QTest::newRow("quote and backslash")
            << u"say \"hi\" \\ bye"_s << Slashes::Escaped << QByteArray("\"say \\\"hi\\\" \\\\ bye\"");
        QTest::newRow("short escapes")
            << u"\b\f\n\r\t"_s << Slashes::Escaped << jsonBytes("'\\b\\f\\n\\r\\t'");
        QTest::newRow("other controls") << QString(u"\u0000\u0001\u001f\u007f"_s) << Slashes::Escaped
                                        << QByteArray("\"\\u0000\\u0001\\u001f\x7f\"");
        QTest::newRow("unicode as UTF-8") << u"Café — 東京 🚀 \u2028"_s << Slashes::Escaped
                                          << QByteArray("\"Caf\xC3\xA9 \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC "
                                                        "\xF0\x9F\x9A\x80 \xE2\x80\xA8\"");
        QTest::newRow("empty") << QString() << Slashes::Escaped << jsonBytes("''");
        QTest::newRow("longer than a piece, escapes throughout")
            << u"ab/\"\n\u00e9"_s.repeated(400) << Slashes::Escaped
            << QByteArray("\"" + QByteArray("ab\\/\\\"\\n\xC3\xA9").repeated(400) + "\"");
    }

    void strings()
    {
        QFETCH(QString, text);
        QFETCH(Slashes, slashes);
        QFETCH(QByteArray, expected);
        QCOMPARE(JsonWriter::write(text, {Layout::Compact, slashes, {}}), expected);
    }

    void slashesInKeysToo()
    {
        const QJsonObject object{{u"a/b"_s, u"c/d"_s}};
        QCOMPARE(JsonWriter::write(object), jsonBytes("{'a\\/b':'c\\/d'}"));
        QCOMPARE(JsonWriter::write(object, {Layout::Pretty, Slashes::Unescaped, {}}),
                 QByteArray("{\n  \"a/b\" : \"c/d\"\n}"));
    }

    void numbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("decimal amount") << QJsonValue(12.5) << QByteArray("12.5");
        QTest::newRow("date seconds") << QJsonValue(788918400.0) << QByteArray("788918400");
        QTest::newRow("date with milliseconds") << QJsonValue(788918400.123) << QByteArray("788918400.123");
        QTest::newRow("tenth") << QJsonValue(0.1) << QByteArray("0.1");
        QTest::newRow("sum that is not a tenth")
            << QJsonValue(0.1 + 0.2) << QByteArray("0.30000000000000004");
        QTest::newRow("negative") << QJsonValue(-2.75) << QByteArray("-2.75");
        QTest::newRow("zero") << QJsonValue(0.0) << QByteArray("0");
        // QJsonValue keeps integral doubles as integers, so the sign of a negative zero is gone
        // before the writer sees it; an exact text keeps it (see exactNumbers).
        QTest::newRow("negative zero") << QJsonValue(-0.0) << QByteArray("0");
        QTest::newRow("million stays plain") << QJsonValue(1e6) << QByteArray("1000000");
        QTest::newRow("2^53 plain") << QJsonValue(9007199254740992.0) << QByteArray("9007199254740992");
        QTest::newRow("past 2^53 exponential")
            << QJsonValue(9007199254740994.0) << QByteArray("9.007199254740994e+15");
        QTest::newRow("1e21") << QJsonValue(1e21) << QByteArray("1e+21");
        QTest::newRow("huge") << QJsonValue(-1.5e300) << QByteArray("-1.5e+300");
        QTest::newRow("ten thousandth plain") << QJsonValue(0.0001) << QByteArray("0.0001");
        QTest::newRow("below ten thousandth") << QJsonValue(0.00001) << QByteArray("1e-05");
        QTest::newRow("small with digits") << QJsonValue(-1.25e-7) << QByteArray("-1.25e-07");
        QTest::newRow("smallest subnormal") << QJsonValue(5e-324) << QByteArray("5e-324");
        QTest::newRow("integer") << QJsonValue(qint64(42)) << QByteArray("42");
        QTest::newRow("large integer keeps its digits")
            << QJsonValue(std::numeric_limits<qint64>::max()) << QByteArray("9223372036854775807");
        QTest::newRow("infinity has no JSON form")
            << QJsonValue(std::numeric_limits<double>::infinity()) << QByteArray("null");
    }

    void numbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(JsonWriter::write(value), expected);
    }

    void shortestTextReadsBackExactly()
    {
        for (const double value : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e-9, 123456.789, 1e-300, 6.02214076e23}) {
            const QByteArray text = JsonWriter::write(value);
            QCOMPARE(QJsonDocument::fromJson("[" + text + "]").array().at(0).toDouble(), value);
        }
    }

    void exactNumbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");

        const QJsonObject contribution{{u"amount"_s, 12.1}, {u"merisPercent"_s, 50}};
        QTest::newRow("amount") << QJsonValue(contribution) << u"/amount"_s << u"12.10"_s
                                << jsonBytes("{'amount':12.10,'merisPercent':50}");
        QTest::newRow("long decimal")
            << QJsonValue(contribution) << u"/amount"_s << u"12345678901234567890.12"_s
            << jsonBytes("{'amount':12345678901234567890.12,'merisPercent':50}");
        QTest::newRow("negative zero")
            << QJsonValue(QJsonArray{0}) << u"/0"_s << u"-0"_s << QByteArray("[-0]");
        QTest::newRow("escaped pointer") << QJsonValue(QJsonObject{{u"a/b~c"_s, QJsonArray{1, 2}}})
                                         << u"/a~1b~0c/1"_s << u"2.0"_s << jsonBytes("{'a\\/b~c':[1,2.0]}");
        QTest::newRow("root") << QJsonValue(3) << QString() << u"3e0"_s << QByteArray("3e0");
        QTest::newRow("no such place") << QJsonValue(contribution) << u"/other"_s << u"1"_s
                                       << jsonBytes("{'amount':12.1,'merisPercent':50}");
        QTest::newRow("not a number at the place") << QJsonValue(QJsonObject{{u"amount"_s, u"x"_s}})
                                                   << u"/amount"_s << u"1"_s << jsonBytes("{'amount':'x'}");
        QTest::newRow("text that is no JSON number is not written")
            << QJsonValue(contribution) << u"/amount"_s << u"1,\"evil\":2"_s
            << jsonBytes("{'amount':12.1,'merisPercent':50}");
        QTest::newRow("leading zero is no JSON number")
            << QJsonValue(contribution) << u"/amount"_s << u"012.1"_s
            << jsonBytes("{'amount':12.1,'merisPercent':50}");
    }

    void exactNumbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, pointer);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        JsonWriter::Options options;
        options.exactNumbers.insert(pointer, text);
        QCOMPARE(JsonWriter::write(value, options), expected);
    }
};

PELM_TEST_CLASS(JsonWriterTest)
#include "JsonWriterTest.moc"
