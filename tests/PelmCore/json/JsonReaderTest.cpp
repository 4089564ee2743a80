/*
 * Checks a strict JSON reader that yields two things from one pass over the bytes: the parsed
 * value, and the original text of each number keyed by its JSON Pointer. The valid and invalid
 * tables mark out the accepted grammar, including UTF-8, surrogates and nesting depth. The
 * remaining slots check that number texts stay exact while the parsed value holds doubles.
 */
#include "PelmCore/json/JsonReader.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// JSON text written with single quotes, so the tests stay readable without escaped quotes.
QByteArray json(const char *text)
{
    // Every single quote is replaced, so text that needs a real one, such as the "single quotes"
    // row, has to be built as a plain QByteArray.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

using NumberTexts = QHash<QString, QString>;

class JsonReaderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QJsonValue>("expected");

        QTest::newRow("object") << json("{'a':1,'b':[true,false,null]}")
                                << QJsonValue(QJsonObject{{u"a"_s, 1},
                                                          {u"b"_s, QJsonArray{true, false, QJsonValue()}}});
        QTest::newRow("white space around and inside") << QByteArray(" \t\r\n{ \"a\" :\n[ 1 , 2 ] }\n ")
                                                       << QJsonValue(QJsonObject{{u"a"_s, QJsonArray{1, 2}}});
        QTest::newRow("top-level scalar") << QByteArray("\"x\"") << QJsonValue(u"x"_s);
        QTest::newRow("empty containers")
            << json("[{},[]]") << QJsonValue(QJsonArray{QJsonObject{}, QJsonArray{}});
        QTest::newRow("escapes") << QByteArray("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\"")
                                 << QJsonValue(u"\"\\/\b\f\n\r\tAé"_s);
        QTest::newRow("surrogate pair escape") << json("'\\ud83d\\ude80'") << QJsonValue(u"🚀"_s);
        QTest::newRow("upper-case hex") << json("'\\uD83D\\uDE80'") << QJsonValue(u"🚀"_s);
        QTest::newRow("UTF-8 text") << QByteArray("\"Caf\xC3\xA9 \xF0\x9F\x9A\x80\"")
                                    << QJsonValue(u"Café 🚀"_s);
        // The _s literal carries its length, so the expected text keeps the NUL and the b behind
        // it.
        QTest::newRow("escaped NUL") << json("'a\\u0000b'") << QJsonValue(QString(u"a\u0000b"_s));
        QTest::newRow("duplicate key, last wins")
            << json("{'a':1,'a':2}") << QJsonValue(QJsonObject{{u"a"_s, 2}});
        QTest::newRow("numbers") << QByteArray("[0,-0,12.5,1E3,1e-2,-2.5e+2]")
                                 << QJsonValue(QJsonArray{0, -0.0, 12.5, 1000, 0.01, -250});
        // Underflow is accepted and becomes zero, while overflow is refused: see 1e400 in the
        // invalid table.
        QTest::newRow("below the smallest double reads as zero") << QByteArray("1e-400") << QJsonValue(0.0);
    }

    void valid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QJsonValue, expected);
        const auto result = JsonReader::read(bytes);
        QVERIFY(result.has_value());
        QCOMPARE(result->value, expected);
    }

    void invalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only white space") << QByteArray(" \n");
        // One complete value must use up the whole input; after it only white space may follow.
        QTest::newRow("two values") << QByteArray("1 2");
        QTest::newRow("trailing garbage") << QByteArray("{}x");
        QTest::newRow("trailing comma in object") << json("{'a':1,}");
        QTest::newRow("trailing comma in array") << QByteArray("[1,]");
        QTest::newRow("missing comma") << QByteArray("[1 2]");
        QTest::newRow("unclosed object") << json("{'a':1");
        QTest::newRow("unclosed string") << json("['a]");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("unquoted key") << QByteArray("{a:1}");
        QTest::newRow("line comment") << QByteArray("[1] // note");
        QTest::newRow("block comment") << QByteArray("/* note */ [1]");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("leading plus") << QByteArray("+1");
        QTest::newRow("bare point") << QByteArray("1.");
        QTest::newRow("point first") << QByteArray(".5");
        QTest::newRow("empty exponent") << QByteArray("1e");
        QTest::newRow("hex number") << QByteArray("0x10");
        QTest::newRow("NaN") << QByteArray("NaN");
        QTest::newRow("Infinity") << QByteArray("[Infinity]");
        // The grammar allows this number, but its value would be infinite as a double, so the
        // whole text is refused.
        QTest::newRow("too large for a double") << QByteArray("1e400");
        QTest::newRow("capitalised literal") << QByteArray("True");
        QTest::newRow("cut literal") << QByteArray("nul");
        // Here C++ turns \n into a real line feed inside the JSON string; JSON only allows it
        // there in escaped form.
        QTest::newRow("raw line feed in string") << QByteArray("\"a\nb\"");
        QTest::newRow("raw tab in string") << QByteArray("\"a\tb\"");
        QTest::newRow("unknown escape") << json("'\\x41'");
        QTest::newRow("short unicode escape") << json("'\\u12'");
        QTest::newRow("lone high surrogate") << json("'\\ud83d'");
        QTest::newRow("high surrogate then text") << json("'\\ud83dx'");
        QTest::newRow("lone low surrogate") << json("'\\ude80'");
        // A high surrogate must be followed by a low one, so a second high surrogate does not
        // complete the pair.
        QTest::newRow("two high surrogates") << json("'\\ud83d\\ud83d'");
        QTest::newRow("invalid UTF-8 byte") << QByteArray("\"\xFF\"");
        // 0xC3 announces one more byte, but the closing quote follows, which is no continuation
        // byte.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("\"\xC3\"");
        // These two bytes would decode to a slash, which UTF-8 must write as the single byte 0x2F.
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xC0\xAF\"");
        // The bytes spell U+D83D, half of a surrogate pair, which UTF-8 may not encode.
        QTest::newRow("UTF-8 encoded surrogate") << QByteArray("\"\xED\xA0\xBD\"");
        // The bytes would decode to U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\"\xF4\x90\x80\x80\"");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}");
        // 0xC2 0xA0 is a no-break space, which JSON does not count as white space between values.
        QTest::newRow("non-ASCII outside strings") << QByteArray("[1,\xC2\xA0 2]");
        // The brackets balance, so depth is the only reason to refuse. The reader has to stop
        // early rather than recurse 100000 levels and exhaust the stack.
        QTest::newRow("nesting too deep") << QByteArray(100000, '[') + QByteArray(100000, ']');
    }

    void invalid()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!JsonReader::read(bytes).has_value());
    }

    void reasonableNestingReads()
    {
        // Together with the 100000 levels refused above, this places the depth limit somewhere
        // from 200 upwards without fixing its exact value.
        const QByteArray bytes = QByteArray(200, '[') + QByteArray(200, ']');
        QVERIFY(JsonReader::read(bytes).has_value());
    }

    void numberTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<NumberTexts>("expected");

        QTest::newRow("exact texts kept")
            << json("{'amount':12.10,'date':788918400,'big':1E+2}")
            << NumberTexts{{u"/amount"_s, u"12.10"_s}, {u"/date"_s, u"788918400"_s}, {u"/big"_s, u"1E+2"_s}};
        // A double holds about 17 significant digits, so only the kept text can preserve all 22 of
        // these.
        QTest::newRow("beyond double precision") << json("{'amount':12345678901234567890.12}")
                                                 << NumberTexts{{u"/amount"_s, u"12345678901234567890.12"_s}};
        // Array elements appear in the pointer by zero-based index, and the minus sign and the
        // fraction of -0.0 survive.
        QTest::newRow("array positions") << json("{'rows':[1,{'x':-0.0}]}")
                                         << NumberTexts{{u"/rows/0"_s, u"1"_s}, {u"/rows/1/x"_s, u"-0.0"_s}};
        // The root has a pointer without segments, and the spaces around the number are not part
        // of its text.
        QTest::newRow("root number") << QByteArray(" 7.50 ") << NumberTexts{{QString(), u"7.50"_s}};
        // JSON Pointer writes ~ as ~0 and / as ~1. The key ~1 must therefore become ~01, because
        // an unescaped /~1 would name the key "/".
        QTest::newRow("tilde and slash escaped in keys")
            << json("{'a/b':1,'c~d':2,'~1':3,'':4}")
            << NumberTexts{{u"/a~1b"_s, u"1"_s}, {u"/c~0d"_s, u"2"_s}, {u"/~01"_s, u"3"_s}, {u"/"_s, u"4"_s}};
        QTest::newRow("key with escapes is unescaped first")
            << json("{'a\\/b':1}") << NumberTexts{{u"/a~1b"_s, u"1"_s}};
        QTest::newRow("strings are not numbers") << json("{'a':'1'}") << NumberTexts{};
        // The second a replaces an object, so /a/x and /a/y/0 must both vanish. /ab has to stay,
        // so matching on the bare prefix /a would remove too much.
        QTest::newRow("repeated key forgets what it replaced")
            << json("{'a':{'x':1,'y':[2]},'ab':3,'a':'text','b':4,'b':5}")
            << NumberTexts{{u"/ab"_s, u"3"_s}, {u"/b"_s, u"5"_s}};
    }

    void numberTexts()
    {
        QFETCH(QByteArray, bytes);
        // QFETCH is a macro and would split QHash<QString, QString> at its comma, hence the
        // NumberTexts alias.
        QFETCH(NumberTexts, expected);
        const auto result = JsonReader::read(bytes);
        QVERIFY(result.has_value());
        QCOMPARE(result->numberTexts, expected);
    }

    void numbersAreDoubles()
    {
        const auto result = JsonReader::read(json("{'amount':12.10,'date':788918400.123}"));
        QVERIFY(result.has_value());
        // The value drops the trailing zero of 12.10; code that needs the written form has to use
        // numberTexts.
        QCOMPARE(result->value[u"amount"].toDouble(), 12.1);
        QCOMPARE(result->value[u"date"].toDouble(), 788918400.123);
    }
};

PELM_TEST_CLASS(JsonReaderTest)
#include "JsonReaderTest.moc"
