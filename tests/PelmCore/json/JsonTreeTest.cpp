/*
 * Checks JsonTree, a strict parser whose nodes are read much like Qt's JSON values, against Qt's
 * own parser. Strict text must give equal values in both, and for other text parse returns nothing
 * so that a caller can turn to Qt. The last slots follow that path through NotionJson, which tries
 * to give the same outcome for an answer whichever parser reads it, and compare its errors.
 */
#include "PelmCore/json/JsonTree.h"

#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/json/JsonNode.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

QJsonValue qtReading(const QByteArray &text)
{
    // QJsonDocument holds only an array or an object at the top. Text that Qt cannot parse gives a
    // null document and so reads as an empty object here, not as a failure, which matters when
    // adding rows.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QByteArray nested(int depth)
{
    // Builds balanced brackets, so that a refusal can only come from the depth. The tables use 512
    // as the deepest accepted level and 513 as the first refused one.
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class JsonTreeTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever the tree reads, it reads as Qt's parser does.
    void readsStrictJsonAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty containers") << QByteArray(R"({"a": [], "b": {}, "c": [[], {}]})");
        QTest::newRow("scalars") << QByteArray(R"([true, false, null, "", "text"])");
        QTest::newRow("white space everywhere")
            << QByteArray(" \r\n\t{ \"a\" :\n[ 1 ,\t2 ] , \"b\" : { } }\n ");
        QTest::newRow("escapes") << QByteArray(
            "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"a\\u00e9b\", \"\\u0000\", \"\\uFFFF\"]");
        QTest::newRow("surrogate pair") << QByteArray(R"(["\ud83d\ude00", "x\uD83D\uDE00y"])");
        QTest::newRow("escaped key") << QByteArray("{\"Client \\\"VIP\\\"\": 1, \"tab\\there\": 2}");
        // The last value is a raw DEL (0x7F). JSON bars only the control characters below 0x20
        // from strings, so it must be read as text.
        QTest::newRow("UTF-8 text and keys")
            << QByteArray("{\"Pr\xc3\xa4sentation\": \"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\", "
                          "\"\xef\xbc\xa1\": \"\x7f\"}");
        // A scan that moves several bytes at a time must still stop at the escape after "ab" and
        // carry on with the eight letters behind it.
        QTest::newRow("plain text longer than a word")
            << QByteArray("[\"Collect the figures from finance and check them\", \"ab\\\"cdefghij\"]");
        // 9223372036854775807 is the largest 64-bit integer. The value one above it and the
        // 24-digit one no longer fit, and must still compare equal to what Qt makes of them.
        QTest::newRow("whole numbers")
            << QByteArray("[0, -0, 7, -42, 9223372036854775807, -9223372036854775808, 9223372036854775808, "
                          "100000000000000000000000]");
        // Includes the largest finite double and the smallest positive one, where a slightly wrong
        // conversion would give infinity or zero.
        QTest::newRow("real numbers")
            << QByteArray("[0.5, -1.25, 1e2, 1E-2, 2.5e+3, 1.7976931348623157e308, 5e-324, -0.0, 0.1]");
        QTest::newRow("deep but allowed") << nested(512);
    }

    void readsStrictJsonAsQtDoes()
    {
        QFETCH(QByteArray, text);
        const std::optional<JsonTree> tree = JsonTree::parse(text);
        QVERIFY(tree);
        QCOMPARE(tree->root().toJsonValue(), qtReading(text));
    }

    // Anything but strict JSON is left to Qt's parser, which reads some of it and words the errors.
    void leavesTheRestToQt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("only space") << QByteArray("  ");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf{}");
        // The syntax is valid, yet the tree declines the whole text instead of choosing one of the
        // two values.
        QTest::newRow("repeated key") << QByteArray(R"({"a": 1, "b": 2, "a": 3})");
        // Eighteen different keys come before the repeated a, so a duplicate check that only
        // covers small objects would miss it.
        QTest::newRow("repeated key among many")
            << QByteArray(R"({"a":0,"b":0,"c":0,"d":0,"e":0,"f":0,"g":0,"h":0,"i":0,"j":0,"k":0,"l":0,)"
                          R"("m":0,"n":0,"o":0,"p":0,"q":0,"r":0,"a":1})");
        QTest::newRow("repeated escaped key") << QByteArray(R"({"a": 1, "\u0061": 2})");
        QTest::newRow("raw tab in a string") << QByteArray("[\"a\tb\"]");
        // The control byte comes right after eight plain letters, so checking only the start of a
        // long string is not enough.
        QTest::newRow("raw control character in a long string") << QByteArray("[\"abcdefgh\x01ijklmn\"]");
        QTest::newRow("unknown escape") << QByteArray(R"(["\x"])");
        QTest::newRow("short unicode escape") << QByteArray(R"(["\u12"])");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]");
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\x80\"]");
        QTest::newRow("surrogate in UTF-8") << QByteArray("[\"\xed\xa0\x80\"]");
        QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]");
        QTest::newRow("cut UTF-8") << QByteArray("[\"\xe6\x97\"]");
        // The input ends inside the string, so a scan for the closing quote must stop at the end
        // of the bytes.
        QTest::newRow("unterminated string") << QByteArray("[\"abcdefghijklmnop");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare fraction") << QByteArray("[.5]");
        QTest::newRow("fraction without digits") << QByteArray("[1.]");
        QTest::newRow("exponent without digits") << QByteArray("[1e]");
        QTest::newRow("plus sign") << QByteArray("[+1]");
        QTest::newRow("number too large") << QByteArray("[1e400]");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("key not text") << QByteArray("{1: 1}");
        QTest::newRow("garbage after") << QByteArray("{} x");
        QTest::newRow("two documents") << QByteArray("{}{}");
        QTest::newRow("misspelt word") << QByteArray("[nul]");
        QTest::newRow("too deep") << nested(513);
    }

    void leavesTheRestToQt()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!JsonTree::parse(text));
    }

    void loneSurrogatesReadAsReplacementCharacters_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("high alone") << QByteArray(R"(["a\ud800b"])") << u"a\uFFFDb"_s;
        QTest::newRow("low alone") << QByteArray(R"(["\udc00"])") << u"\uFFFD"_s;
        // Only the high surrogate is replaced. The escape after it is read on its own and gives A.
        QTest::newRow("high before another escape") << QByteArray(R"(["\ud800\u0041"])") << u"\uFFFDA"_s;
        // A null QString marks a row where no tree may come back: the cut escape is an error,
        // unlike an unpaired surrogate.
        QTest::newRow("high before a broken escape") << QByteArray(R"(["\ud800\u00"])") << QString();
        // The first high surrogate has no partner and becomes U+FFFD; the second one pairs with
        // the low one to give U+1F600.
        QTest::newRow("two highs then a low")
            << QByteArray(R"(["\ud800\ud83d\ude00"])") << u"\uFFFD\U0001F600"_s;
    }

    void loneSurrogatesReadAsReplacementCharacters()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        const std::optional<JsonTree> tree = JsonTree::parse(text);
        // The test is isNull, not isEmpty, so that a row could still expect an empty string from a
        // successful parse.
        QCOMPARE(bool(tree), !read.isNull());
        if (tree)
            QCOMPARE(tree->root().first().toString(), read);
    }

    // The decoders read a node as they read Qt's values.
    void readsLikeQtValues()
    {
        const std::optional<JsonTree> tree =
            JsonTree::parse(R"({"z": 1, "a": [10, 2.0, 2.5, 1e19, "x"], "m": {"k": null}, "s": "té"})");
        QVERIFY(tree);
        const JsonNode root = tree->root();

        QStringList keys;
        for (auto it = root.constBegin(); it != root.constEnd(); ++it)
            keys.append(it.key());
        // Iteration follows the order of the text. A QJsonObject would give the keys sorted, as a,
        // m, s, z.
        QCOMPARE(keys, (QStringList{u"z"_s, u"a"_s, u"m"_s, u"s"_s}));
        QCOMPARE(root.size(), 4);

        QVERIFY(root.value("missing"_L1).isUndefined());
        // Looking up a key in a number gives an undefined node, so chained lookups need no type
        // check at each step.
        QVERIFY(root.value("z"_L1).value("k"_L1).isUndefined());
        // A key that is present with null is told apart from a missing key, which reads as
        // undefined.
        QVERIFY(root.value("m"_L1).value("k"_L1).isNull());
        // A conversion to the wrong container type does not fail loudly: an array taken as an
        // object is undefined, and an object taken as an array is empty.
        QVERIFY(root.value("a"_L1).toObject().isUndefined());
        QVERIFY(root.toArray().isEmpty());
        QCOMPARE(root.value(u"s"_s).toString(), u"té"_s);
        // The Latin-1 view holds the two UTF-8 bytes of é, so isText matches the raw UTF-8 bytes
        // rather than decoded characters.
        QVERIFY(root.value("s"_L1).isText("t\xc3\xa9"_L1));
        QVERIFY(!root.value("z"_L1).isText("1"_L1));

        const JsonNode numbers = root.value("a"_L1);
        QList<qint64> integers;
        QList<double> reals;
        for (const JsonNode number : numbers) {
            // The argument is the fallback for values that are no 64-bit integer: 2.0 counts as 2,
            // while 2.5, 1e19 and "x" all give -1.
            integers.append(number.toInteger(-1));
            // As doubles, 2.5 and 1e19 are readable, so only the text "x" falls back to -1.
            reals.append(number.toDouble(-1));
        }
        QCOMPARE(integers, (QList<qint64>{10, 2, -1, -1, -1}));
        QCOMPARE(reals, (QList<double>{10, 2, 2.5, 1e19, -1}));
        QCOMPARE(numbers.first().toInteger(), qint64(10));
        QVERIFY(JsonNode().first().isUndefined());
    }

    // Large answers go through the tree; what only Qt reads keeps Qt's reading and Qt's errors.
    void notionAnswersAsTrees_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QJsonValue>("read");
        QTest::addColumn<QString>("error");
        QTest::newRow("strict") << QByteArray(R"({"object": "list", "n": 1})")
                                << QJsonValue(QJsonObject{{u"object"_s, u"list"_s}, {u"n"_s, 1}})
                                << QString();
        // The tree declines a repeated key, so this answer takes the way through Qt, where the
        // last value wins.
        QTest::newRow("repeated key, the last kept")
            << QByteArray(R"({"n": 1, "n": 2})") << QJsonValue(QJsonObject{{u"n"_s, 2}}) << QString();
        QTest::newRow("byte-order mark and lenient number")
            << QByteArray("\xef\xbb\xbf{\"n\": 1.}") << QJsonValue(QJsonObject{{u"n"_s, 1}}) << QString();
        // The expected words are the parser's own error text, so this row and the next depend on
        // Qt's wording.
        QTest::newRow("not JSON") << QByteArray("Error: helper crashed") << QJsonValue()
                                  << u"illegal value"_s;
        QTest::newRow("cut short") << QByteArray(R"({"results": [)") << QJsonValue()
                                   << u"unterminated array"_s;
        // Well-formed JSON is still refused when it is an error object, and its message "x" does
        // not appear in the error.
        QTest::newRow("error object") << QByteArray(R"({"object": "error", "message": "x"})") << QJsonValue()
                                      << u"Notion returned an unreadable response."_s;
        // An array is strict JSON that the tree itself can read, but an answer must have an object
        // at the top.
        QTest::newRow("array") << QByteArray("[]") << QJsonValue()
                               << u"Notion returned an unreadable response."_s;
    }

    // Qt's parser takes raw control characters inside strings as text; an answer that carries one
    // is refused on every road, as the strict reader refuses it.
    void rawControlCharactersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");

        // "%" stands for the raw control character of the row.
        const auto raw = [](const char *text, char control) {
            // A QByteArray built from a C string ends at the first NUL, so the raw control
            // character can only be put in afterwards.
            return QByteArray(text).replace('%', control);
        };
        QTest::newRow("NUL in a name") << raw("{\"name\": \"Alex%Admin\"}", '\0') << false;
        // The NUL directly follows a backslash, so a check that skips whatever comes after a
        // backslash would miss it.
        QTest::newRow("NUL after an escape") << raw("{\"name\": \"Alex\\%\"}", '\0') << false;
        QTest::newRow("raw line feed in a string") << raw("{\"name\": \"Alex%Admin\"}", '\n') << false;
        // The byte-order mark and the repeated n both keep the strict tree from reading this, so
        // the bell has to be caught on the way through Qt.
        QTest::newRow("bell in a string, lenient elsewhere")
            << raw("\xef\xbb\xbf{\"n\": 1, \"n\": \"%\"}", '\a') << false;
        // Contains an escaped quote and ends in an escaped backslash. A check that misread either
        // would lose track of where the string ends.
        QTest::newRow("escaped controls")
            << QByteArray("{\"name\": \"Alex\\u0000\\n\\\"Admin\\\\\"}") << true;
        // Tab, carriage return and line feed are legal between values, so the check must look only
        // inside strings.
        QTest::newRow("white space between values, lenient")
            << QByteArray("\xef\xbb\xbf{\t\"n\":\r\n 1,\"n\": 2}") << true;
    }

    void rawControlCharactersAreRefused()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);

        // Both entry points get the same bytes, since they must agree on acceptance and, below, on
        // the exact error.
        const Result<QJsonObject, PelmDataError> object = NotionJson::jsonObject(answer);
        const Result<JsonTree, PelmDataError> tree = NotionJson::jsonTree(answer);
        QCOMPARE(bool(object), accepted);
        QCOMPARE(bool(tree), accepted);
        if (!accepted) {
            const PelmDataError unreadable =
                PelmDataError::invalidResponse(u"Notion returned an unreadable response."_s);
            QCOMPARE(object.error(), unreadable);
            QCOMPARE(tree.error(), unreadable);
        }
    }

    void notionAnswersAsTrees()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QJsonValue, read);
        QFETCH(QString, error);
        const Result<JsonTree, PelmDataError> tree = NotionJson::jsonTree(answer);
        // A row without an error text expects success; otherwise the text must match the error
        // exactly.
        QCOMPARE(bool(tree), error.isEmpty());
        if (tree)
            QCOMPARE(tree->root().toJsonValue(), read);
        else
            QCOMPARE(tree.error(), PelmDataError::invalidResponse(error));
    }
};

PELM_TEST_CLASS(JsonTreeTest)
#include "JsonTreeTest.moc"
