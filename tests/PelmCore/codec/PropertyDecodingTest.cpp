/*
 * Checks how one property object of a Notion page becomes a NotionField with display text, type,
 * complete flag, optional link and related page ids. everyType() takes small JSON samples through
 * the decoder, then through the field's own JSON form and through a JsonTree of the same bytes,
 * expecting equal fields. longLists() and textLimit() build large inputs with the helpers to test
 * the 25-item and 100,000-character limits. Throughout, the complete flag tells a value that is
 * really empty from one that was cut, missing or malformed.
 */
#include "PelmCore/codec/PropertyDecoding.h"

#include "DecodingFixture.h"
#include "PelmCore/json/JsonTree.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using PelmTest::DecodingFixture::object;

namespace {

// A list property of `count` items, each built from `item` with %1 standing for its number.
QJsonObject listProperty(const QString &type, int count, const QString &item, const QString &extra = {})
{
    // Numbers start at 0, so a count of 25 ends with item 24, and %1 is replaced wherever it
    // occurs in the item.
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(item.arg(i));
    // The extra text goes straight after the list, so it must bring its own leading comma. The
    // three arguments are filled in one pass, so a percent sign inside an item is not taken for a
    // placeholder.
    return object((u"{\"type\": \"%1\", \"%1\": [%2]%3}"_s.arg(type, items.join(u','), extra)).toUtf8());
}

// One piece holds the whole text, so the limit on list items plays no part in the text limit test.
QJsonObject richText(const QString &text)
{
    QJsonObject item{{u"plain_text"_s, text}};
    return QJsonObject{{u"type"_s, u"rich_text"_s}, {u"rich_text"_s, QJsonArray{item}}};
}

} // namespace

class PropertyDecodingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyType_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("relatedPageIDs");
        // Fills the link position in rows that have related ids but no link.
        const QString none;
        const QStringList noIDs;

        // Link and ids default to empty, so a row names them only when it expects them. An empty
        // link means that the field must have no URL.
        const auto row = [&](const char *name, const char *property, const QString &value, const char *type,
                             bool complete, const QString &link = {}, const QStringList &ids = {}) {
            QTest::newRow(name) << QByteArray(property) << value << QString::fromLatin1(type) << complete
                                << link << ids;
        };

        // Pieces are joined as they are, so a space between words must be part of a piece. The
        // second piece falls back to text.content.
        row("title of pieces",
            R"({"type": "title", "title": [{"plain_text": "Ship "}, {"text": {"content": "v2"}}]})",
            u"Ship v2"_s, "title", true);
        // Empty pieces are valid, so the field shows the placeholder and is still complete.
        row("title of empty pieces",
            R"({"type": "title", "title": [{"plain_text": ""}, {"plain_text": ""}]})", u"Empty"_s, "title",
            true);
        // A piece without text costs only the complete flag, and the other pieces stay readable.
        row("title piece without text",
            R"({"type": "title", "title": [{"plain_text": "a"}, {"href": null}]})", u"a"_s, "title", false);
        row("title that is not a list", R"({"type": "title", "title": "Ship"})", u"Empty"_s, "title", false);
        // An item that is no object makes the whole list unreadable, so even the good "a" is
        // dropped. The item-by-item overload differs: it keeps the good items.
        row("rich text with a non-object item",
            R"({"type": "rich_text", "rich_text": [{"plain_text": "a"}, 3]})", u"Empty"_s, "rich_text",
            false);
        row("rich text without its entry", R"({"type": "rich_text"})", u"Empty"_s, "rich_text", false);
        row("has_more true", R"({"type": "rich_text", "rich_text": [{"plain_text": "a"}], "has_more": true})",
            u"a"_s, "rich_text", false);
        row("has_more false",
            R"({"type": "rich_text", "rich_text": [{"plain_text": "a"}], "has_more": false})", u"a"_s,
            "rich_text", true);
        // A has_more that is present but not a boolean is treated as if there were more, whatever
        // its text says.
        row("has_more as text", R"({"type": "select", "select": {"name": "A"}, "has_more": "false"})", u"A"_s,
            "select", false);

        row("select", R"({"type": "select", "select": {"name": "High"}})", u"High"_s, "select", true);
        // Null is Notion's way to say that nothing is chosen, so it is complete. The next row
        // lacks the entry, which tells nothing and is incomplete.
        row("select null", R"({"type": "select", "select": null})", u"Empty"_s, "select", true);
        row("select without its entry", R"({"type": "select"})", u"Empty"_s, "select", false);
        row("select without a name", R"({"type": "select", "select": {"id": "x"}})", u"Empty"_s, "select",
            false);
        row("status", R"({"type": "status", "status": {"name": "In progress"}})", u"In progress"_s, "status",
            true);
        row("multi-select", R"({"type": "multi_select", "multi_select": [{"name": "a"}, {"name": "b"}]})",
            u"a, b"_s, "multi_select", true);
        // The nameless option is left out without leaving a gap between the separators.
        row("multi-select item without a name",
            R"({"type": "multi_select", "multi_select": [{"name": "a"}, {"id": "x"}, {"name": "b"}]})",
            u"a, b"_s, "multi_select", false);
        row("multi-select empty", R"({"type": "multi_select", "multi_select": []})", u"Empty"_s,
            "multi_select", true);

        // A missing name is normal and the id takes its place, but a missing id, as in the next
        // row, makes the field incomplete even when the name can be shown.
        row("people", R"({"type": "people", "people": [{"id": "u1", "name": "Ana"}, {"id": "u2"}]})",
            u"Ana, u2"_s, "people", true);
        row("people item without an id", R"({"type": "people", "people": [{"name": "Bo"}]})", u"Bo"_s,
            "people", false);
        // Related ids are kept as written, without changing case or hyphens, both in the text and
        // in the list.
        row("relation", R"({"type": "relation", "relation": [{"id": "p-1"}, {"id": "P2"}]})", u"p-1, P2"_s,
            "relation", true, none, {u"p-1"_s, u"P2"_s});
        row("relation item without an id", R"({"type": "relation", "relation": [{"id": "p1"}, {}]})", u"p1"_s,
            "relation", false, none, {u"p1"_s});

        // Zero is a value and must not be shown as empty.
        row("number zero", R"({"type": "number", "number": 0})", u"0"_s, "number", true);
        row("number null", R"({"type": "number", "number": null})", u"Empty"_s, "number", true);
        // A value of the wrong type is still shown when it can be read as a number or text, but it
        // is marked incomplete.
        row("number holding a boolean", R"({"type": "number", "number": true})", u"1"_s, "number", false);
        row("number holding text", R"({"type": "number", "number": "12"})", u"12"_s, "number", false);
        row("number with a fraction", R"({"type": "number", "number": 3.50})", u"3.5"_s, "number", true);
        row("negative whole number", R"({"type": "number", "number": -42.0})", u"-42"_s, "number", true);
        // The text must be the short form 0.1 and not the digits of the nearest binary value.
        row("number that binary cannot hold", R"({"type": "number", "number": 0.1})", u"0.1"_s, "number",
            true);
        // Exponents are written out: 1.5e-7 becomes 0.00000015, and 1e21 below becomes a one with
        // 21 zeros.
        row("small number", R"({"type": "number", "number": 1.5e-7})", u"0.00000015"_s, "number", true);
        row("large whole number", R"({"type": "number", "number": 1e21})", u"1000000000000000000000"_s,
            "number", true);
        // This is 2^53 + 1, which a double would round to an even neighbour, so whole numbers must
        // not pass through one.
        row("64-bit whole number", R"({"type": "number", "number": 9007199254740993})", u"9007199254740993"_s,
            "number", true);

        row("checkbox on", R"({"type": "checkbox", "checkbox": true})", u"Yes"_s, "checkbox", true);
        row("checkbox off", R"({"type": "checkbox", "checkbox": false})", u"No"_s, "checkbox", true);
        // A checkbox is stricter than a number: text is not read as a boolean, so nothing is
        // shown.
        row("checkbox as text", R"({"type": "checkbox", "checkbox": "true"})", u"Empty"_s, "checkbox", false);

        row("https url", R"({"type": "url", "url": "https:\/\/acme.example/a?b=c"})",
            u"https://acme.example/a?b=c"_s, "url", true, u"https://acme.example/a?b=c"_s);
        // The text keeps the spelling from Notion, while QUrl lower-cases the scheme of the link.
        row("upper-case scheme", R"({"type": "url", "url": "HTTPS:\/\/acme.example/"})",
            u"HTTPS://acme.example/"_s, "url", true, u"https://acme.example/"_s);
        row("http url", R"({"type": "url", "url": "http:\/\/acme.example"})", u"http://acme.example"_s, "url",
            true, u"http://acme.example"_s);
        // Schemes other than http and https stay visible as text but give no link. The field is
        // complete because the text itself was read whole.
        row("ftp url", R"({"type": "url", "url": "ftp:\/\/acme.example/f"})", u"ftp://acme.example/f"_s,
            "url", true);
        // The raw string needs the delimiter j, because the bracket and quote after alert(1 would
        // otherwise end it.
        row("javascript url", R"j({"type": "url", "url": "javascript:alert(1)"})j", u"javascript:alert(1)"_s,
            "url", true);
        row("relative url", R"({"type": "url", "url": "/docs/a"})", u"/docs/a"_s, "url", true);
        // A space in the host makes the address invalid, so it is kept as text only.
        row("text that is no link", R"({"type": "url", "url": "https:\/\/acme example"})",
            u"https://acme example"_s, "url", true);
        row("url null", R"({"type": "url", "url": null})", u"Empty"_s, "url", true);
        row("email", R"({"type": "email", "email": "ana@acme.example"})", u"ana@acme.example"_s, "email",
            true);
        row("phone number", R"({"type": "phone_number", "phone_number": "+1 555 0100"})", u"+1 555 0100"_s,
            "phone_number", true);
        // A number is not converted for a phone field, unlike the last edited time below, which
        // shows 5. Both are incomplete.
        row("phone number as a number", R"({"type": "phone_number", "phone_number": 5550100})", u"Empty"_s,
            "phone_number", false);

        row("date with a null end", R"({"type": "date", "date": {"start": "2024-05-01", "end": null}})",
            u"2024-05-01"_s, "date", true);
        // Start and end are joined by an en dash with a space on each side; a null or missing end
        // gives the start alone.
        row("date range", R"({"type": "date", "date": {"start": "2024-05-01", "end": "2024-05-03"}})",
            u"2024-05-01 \u2013 2024-05-03"_s, "date", true);
        row("date null", R"({"type": "date", "date": null})", u"Empty"_s, "date", true);
        row("date as text", R"({"type": "date", "date": "2024-05-01"})", u"Empty"_s, "date", false);
        // The end is still shown, but a date needs its start to be complete.
        row("date without a start", R"({"type": "date", "date": {"end": "2024-05-03"}})", u"2024-05-03"_s,
            "date", false);
        row("created time", R"({"type": "created_time", "created_time": "2024-05-01T10:00:00.000Z"})",
            u"2024-05-01T10:00:00.000Z"_s, "created_time", true);
        row("last edited time as a number", R"({"type": "last_edited_time", "last_edited_time": 5})", u"5"_s,
            "last_edited_time", false);
        row("created by", R"({"type": "created_by", "created_by": {"id": "u1", "name": "Ana"}})", u"Ana"_s,
            "created_by", true);
        // As in a people list, the id stands in for a missing name. With neither, as in the next
        // row, the field is empty and incomplete.
        row("edited by without a name", R"({"type": "last_edited_by", "last_edited_by": {"id": "u1"}})",
            u"u1"_s, "last_edited_by", true);
        row("edited by nobody", R"({"type": "last_edited_by", "last_edited_by": {}})", u"Empty"_s,
            "last_edited_by", false);

        // A formula names its result type inside itself, and the value is read from the entry with
        // that name. The field's own type stays "formula".
        row("formula text", R"({"type": "formula", "formula": {"type": "string", "string": "Late"}})",
            u"Late"_s, "formula", true);
        row("formula empty text", R"({"type": "formula", "formula": {"type": "string", "string": ""}})",
            u"Empty"_s, "formula", true);
        row("formula number", R"({"type": "formula", "formula": {"type": "number", "number": 2.25}})",
            u"2.25"_s, "formula", true);
        row("formula true", R"({"type": "formula", "formula": {"type": "boolean", "boolean": true}})",
            u"Yes"_s, "formula", true);
        row("formula false", R"({"type": "formula", "formula": {"type": "boolean", "boolean": false}})",
            u"No"_s, "formula", true);
        row("formula date",
            R"({"type": "formula", "formula": {"type": "date", "date": {"start": "2024-01-01", "end": "2024-01-02"}}})",
            u"2024-01-01 \u2013 2024-01-02"_s, "formula", true);
        // The name inside the unknown value is shown as a best effort, but the field is not
        // complete.
        row("formula of an unknown type",
            R"({"type": "formula", "formula": {"type": "mystery", "mystery": {"name": "N"}}})", u"N"_s,
            "formula", false);
        row("formula without its value", R"({"type": "formula", "formula": {"type": "string"}})", u"Empty"_s,
            "formula", false);
        // Without a result type the decoder does not know which entry to read, so the "x" is not
        // used.
        row("formula without a type", R"({"type": "formula", "formula": {"string": "x"}})", u"Empty"_s,
            "formula", false);

        row("rollup number", R"({"type": "rollup", "rollup": {"type": "number", "number": 4}})", u"4"_s,
            "rollup", true);
        row("rollup null number", R"({"type": "rollup", "rollup": {"type": "number", "number": null}})",
            u"Empty"_s, "rollup", true);
        row("rollup date",
            R"({"type": "rollup", "rollup": {"type": "date", "date": {"start": "2024-02-02"}}})",
            u"2024-02-02"_s, "rollup", true);
        // The array's contents are not decoded, only counted, so the field is incomplete. The
        // wording is the same for one value, as the next row shows.
        row("rollup array", R"({"type": "rollup", "rollup": {"type": "array", "array": [{}, {}, {}]}})",
            u"3 values"_s, "rollup", false);
        row("rollup array of one", R"({"type": "rollup", "rollup": {"type": "array", "array": [{}]}})",
            u"1 values"_s, "rollup", false);
        row("rollup array that is no list", R"({"type": "rollup", "rollup": {"type": "array", "array": {}}})",
            u"0 values"_s, "rollup", false);
        // For an unknown result type the plain value is shown, again without counting as complete.
        row("rollup of an unknown type",
            R"({"type": "rollup", "rollup": {"type": "incomplete", "incomplete": 9}})", u"9"_s, "rollup",
            false);

        // Prefix and number are joined without a separator, so the hyphen must come from the
        // prefix.
        row("unique id with prefix",
            R"({"type": "unique_id", "unique_id": {"prefix": "TASK-", "number": 7}})", u"TASK-7"_s,
            "unique_id", true);
        row("unique id without prefix",
            R"({"type": "unique_id", "unique_id": {"prefix": null, "number": 7}})", u"7"_s, "unique_id",
            true);
        // A null prefix is allowed, but a null number leaves the id unfinished.
        row("unique id with a null number",
            R"({"type": "unique_id", "unique_id": {"prefix": "T-", "number": null}})", u"T-"_s, "unique_id",
            false);

        // The link comes from the first file when that is external; the text lists the names of
        // both.
        row("files",
            R"({"type": "files", "files": [{"name": "a.pdf", "type": "external", "external": {"url": "https:\/\/files.example/a.pdf"}}, {"name": "b.png", "type": "file", "file": {"url": "https:\/\/s3.example/b"}}]})",
            u"a.pdf, b.png"_s, "files", true, u"https://files.example/a.pdf"_s);
        // The first file is hosted by Notion, so there is no link, and the external one behind it
        // is not used instead.
        row("files hosted by Notion first",
            R"({"type": "files", "files": [{"name": "a.pdf", "type": "file", "file": {"url": "https:\/\/s3.example/a"}}, {"name": "b", "type": "external", "external": {"url": "https:\/\/files.example/b"}}]})",
            u"a.pdf, b"_s, "files", true);
        // A file link follows the same scheme rule as a url property.
        row("files with an ftp link",
            R"({"type": "files", "files": [{"name": "a", "type": "external", "external": {"url": "ftp:\/\/files.example/a"}}]})",
            u"a"_s, "files", true);

        row("verification", R"({"type": "verification", "verification": {"state": "verified"}})",
            u"verified"_s, "verification", true);
        // A button has no value to read, so a fixed text is shown and the field is incomplete.
        row("button", R"({"type": "button", "button": {}})", u"Button in Notion"_s, "button", false);
        // An unsupported type keeps its name in the field, so it can still be told apart, though
        // the text is a fixed one.
        row("type not known", R"({"type": "place", "place": {"name": "Berlin"}})",
            u"Unsupported Notion property"_s, "place", false);
        // Without a usable type the field's type becomes "unknown"; the decoder does not guess
        // from the entries that are present.
        row("no type", R"({"rich_text": [{"plain_text": "a"}]})", u"Unsupported Notion property"_s, "unknown",
            false);
        row("type that is not text", R"({"type": 5, "5": "a"})", u"Unsupported Notion property"_s, "unknown",
            false);
    }

    void everyType()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, value);
        QFETCH(QString, type);
        QFETCH(bool, complete);
        QFETCH(QString, link);
        QFETCH(QStringList, relatedPageIDs);

        const NotionField field = PropertyDecoding::notionField(u"Field"_s, object(property), false);
        QCOMPARE(field.name, u"Field"_s);
        QCOMPARE(field.value, value);
        QCOMPARE(field.type, type);
        QCOMPARE(field.complete, complete);
        // An empty link column has to be compared with no value at all, because an optional that
        // holds an empty QUrl would not be equal to it.
        QCOMPARE(field.url, link.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(link)));
        QCOMPARE(field.relatedPageIDs, relatedPageIDs);
        // Every decoded field can be kept in the snapshot and page caches.
        QCOMPARE(NotionField::fromJson(field.toJson()), std::optional<NotionField>(field));
        // A collection read decodes the same text from its own tree.
        const std::optional<JsonTree> tree = JsonTree::parse(property);
        // Ends the test if parsing failed, before the tree is dereferenced.
        QVERIFY(tree);
        QCOMPARE(PropertyDecoding::notionField(u"Field"_s, tree->root(), false), field);
    }

    // Notion cuts these lists at 25 items inside a page, so a long one is whole only when the
    // caller read it to its end.
    void longLists_data()
    {
        QTest::addColumn<QJsonObject>("property");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("pieces");

        // The same object is used for both rows, so the difference in the result comes from the
        // expanded flag alone. Each piece ends in a space, which longLists() uses to count them.
        const QJsonObject title30 = listProperty(u"title"_s, 30, uR"({"plain_text": "t%1 "})"_s);
        QTest::newRow("title of 30, not expanded") << title30 << false << false << 30;
        QTest::newRow("title of 30, expanded") << title30 << true << true << 30;
        const QJsonObject title24 = listProperty(u"title"_s, 24, uR"({"plain_text": "t%1 "})"_s);
        QTest::newRow("title of 24, not expanded") << title24 << false << true << 24;
        QTest::newRow("title of 24, expanded") << title24 << true << true << 24;
        // Exactly 25 items already counts as possibly cut, since such a list looks the same as a
        // longer one that was shortened. With 24 items it is known to be whole.
        QTest::newRow("rich text of 25")
            << listProperty(u"rich_text"_s, 25, uR"({"plain_text": "t%1 "})"_s) << false << false << 25;
        QTest::newRow("people of 25")
            << listProperty(u"people"_s, 25, uR"({"id": "u%1", "name": "P%1"})"_s) << false << false << 25;
        QTest::newRow("people of 25, expanded")
            << listProperty(u"people"_s, 25, uR"({"id": "u%1", "name": "P%1"})"_s) << true << true << 25;
        // A has_more of true wins over the expanded flag, so the list is incomplete even for a
        // caller that says it read everything.
        QTest::newRow("relation of 25 with more")
            << listProperty(u"relation"_s, 25, uR"({"id": "p%1"})"_s, u", \"has_more\": true"_s) << true
            << false << 25;
        // The limit of 25 does not apply to multi-select options.
        QTest::newRow("multi-select of 30")
            << listProperty(u"multi_select"_s, 30, uR"({"name": "m%1"})"_s) << false << true << 30;
    }

    void longLists()
    {
        QFETCH(QJsonObject, property);
        QFETCH(bool, expanded);
        QFETCH(bool, complete);
        QFETCH(int, pieces);

        const NotionField field = PropertyDecoding::notionField(u"List"_s, property, expanded);
        QCOMPARE(field.complete, complete);
        // Text pieces are joined without a separator, so "t0 t1 " is split at the spaces the
        // pieces bring along. The other lists are split at the decoder's own comma and space.
        const QString separator = field.type == "title"_L1 || field.type == "rich_text"_L1 ? u" "_s : u", "_s;
        // Trimming removes the last piece's trailing space, which would otherwise add an empty
        // part to the count.
        QCOMPARE(field.value.trimmed().split(separator).size(), pieces);
        if (field.type == "relation"_L1) {
            QCOMPARE(field.relatedPageIDs.size(), pieces);
            // Holds for 25 relations, numbered from 0, and shows that the tail of the list and its
            // order are kept.
            QCOMPARE(field.relatedPageIDs.last(), u"p24"_s);
        }
    }

    // The limit counts user-perceived characters: a base letter with a combining mark, or an
    // emoji written as a surrogate pair, is one character.
    void textLimit_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("complete");

        // The limit itself is allowed, and one character more makes the field incomplete.
        QTest::newRow("exactly 100,000 letters") << u"a"_s << 100'000 << true;
        QTest::newRow("100,001 letters") << u"a"_s << 100'001 << false;
        // This text is 200,000 UTF-16 units long, so a limit on QString::size() would wrongly cut
        // it.
        QTest::newRow("100,000 letters with a combining mark") << u"e\u0301"_s << 100'000 << true;
        QTest::newRow("100,001 letters with a combining mark") << u"e\u0301"_s << 100'001 << false;
        // The surrogate pairs make 200,004 units, of which the first 200,000 must remain.
        QTest::newRow("100,002 emoji") << u"\U0001F600"_s << 100'002 << false;
    }

    void textLimit()
    {
        QFETCH(QString, character);
        QFETCH(int, count);
        QFETCH(bool, complete);

        const NotionField field =
            PropertyDecoding::notionField(u"Notes"_s, richText(character.repeated(count)), false);
        QCOMPARE(field.complete, complete);
        // Text over the limit is cut to its first 100,000 characters, not dropped. Comparing whole
        // characters also shows that the cut does not split a pair or part a letter from its mark.
        QCOMPARE(field.value, character.repeated(std::min(count, 100'000)));
    }
};

PELM_TEST_CLASS(PropertyDecodingTest)
#include "PropertyDecodingTest.moc"
