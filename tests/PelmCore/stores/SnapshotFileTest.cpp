/*
 * Holds SnapshotFile to the route through a JSON value tree. What it writes must match
 * JsonWriter's output for toJson() byte for byte, and what it reads must equal the result of
 * JsonReader followed by fromJson(), refusals included. Snapshots built in code feed the writing
 * tests, and hand-edited copies of one small file feed the reading tests. The rows therefore don't
 * say whether a text is accepted, only that both routes must agree on it. Two last tests cover
 * output handed on in pieces and files cut short.
 */
#include "PelmCore/stores/SnapshotFile.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Leaves the link, the related pages and the completeness mark at their defaults; callers set
// those afterwards where a case needs them.
NotionField field(const QString &name, const QString &value, const QString &type)
{
    NotionField field;
    field.name = name;
    field.value = value;
    field.type = type;
    return field;
}

WorkRecord fullRecord()
{
    WorkRecord record;
    record.id = u"b0000000-0000-4000-8000-000000000002"_s;
    record.collection = PelmCollection::tasks;
    // Mixes characters that JSON must escape (quote, backslash, tab, line break) with a slash,
    // which it may escape, and with characters of two, three and four UTF-8 bytes.
    record.title = u"Write \"brief\" / plan\\notes\ttab\nline \u00e9\u4e2d\U0001F600"_s;
    record.status = u"In progress"_s;
    record.priority = u"P1"_s;
    record.owners = {u"Alex Rivera"_s, u"Meris"_s};
    record.ownerIDs = {u"a1e00000-0000-4000-8000-000000000001"_s};
    record.dueDate = u"2026-01-31"_s;
    // JSON inside a JSON text, so its quotes need escaping again. U+001F is the last control
    // character that JSON forbids in raw form.
    record.summary = u"Pelm Support v1\n{\"kind\":\"bug\"}\u0001\u001f"_s;
    record.projectIDs = {u"7a5c0000-0000-4000-8000-000000000001"_s};
    record.clientIDs = {};
    record.workType = u"App or website"_s;
    record.lastEditedAt = u"2026-01-02T03:04:05.000Z"_s;
    // Blanks and a non-ASCII letter have to be percent-encoded in a URL, so both writers must
    // bring the link into the same text form.
    record.url = QUrl(u"https://www.notion.so/b00000000000400080000000000000 02?x=a b&y=ü"_s);
    NotionField link = field(u"Site"_s, u"https://example.com/a/b"_s, u"url"_s);
    link.url = QUrl(u"https://example.com/a/b"_s);
    NotionField cut = field(u"Notes"_s, QString(300, u'x'), u"rich_text"_s);
    cut.complete = false;
    NotionField related = field(u"Project Relation"_s, u"1 page"_s, u"relation"_s);
    related.relatedPageIDs = {u"7a5c0000-0000-4000-8000-000000000001"_s, u"other"_s};
    record.properties = QList<NotionField>{link, cut, related, field(u""_s, u"Empty"_s, u"unknown"_s)};
    record.meetingIDs = QStringList{u"m1"_s};
    return record;
}

// Takes the list by value and moves it on, so a temporary list is not copied.
CollectionSnapshot snapshotOf(QList<WorkRecord> records)
{
    CollectionSnapshot snapshot;
    snapshot.collection = PelmCollection::tasks;
    snapshot.records = std::move(records);
    // The half second shows that fractions survive, and .5 is exact in binary, so no rounding
    // blurs the comparison.
    snapshot.updatedAt = StoredDate::fromSeconds(788918400.5);
    snapshot.complete = true;
    return snapshot;
}

// How the cache file was read before: the whole value tree first, then the stored form.
std::optional<CollectionSnapshot> readThroughTree(const QByteArray &text)
{
    // Both kinds of failure end as nullopt: text that is not JSON stops here, and JSON of the
    // wrong form is left to fromJson().
    const std::optional<JsonReader::Result> json = JsonReader::read(text);
    return json ? CollectionSnapshot::fromJson(json->value) : std::nullopt;
}

// A small valid file, edited by hand in the rows below.
const QByteArray stored =
    R"({"collection":"tasks","complete":true,"records":[{"clientIDs":[],"collection":"tasks",)"
    R"("id":"a1","ownerIDs":["u1"],"owners":["Ann"],"projectIDs":[],"properties":[{"complete":true,)"
    R"("name":"Status","relatedPageIDs":[],"type":"select","value":"Next"}],"title":"One",)"
    R"("url":"https:\/\/www.notion.so\/a1"}],"stale":false,"updatedAt":788918400.5})";

// Replaces each occurrence, so `from` must be long enough to match only the place meant.
// `"complete":true` stands in both the snapshot and its property, for example, and the rows add
// the key that follows to pick one.
QByteArray edited(QByteArray text, const char *from, const char *to)
{
    // In debug builds, stops a row whose pattern matches nothing and which would otherwise test
    // the unedited file under another name.
    Q_ASSERT(text.contains(from));
    return text.replace(from, to);
}

} // namespace

class SnapshotFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheBytesOfTheValueTree_data()
    {
        QTest::addColumn<CollectionSnapshot>("snapshot");

        WorkRecord bare;
        bare.id = u"c1"_s;
        bare.collection = PelmCollection::clients;
        WorkRecord emptyTexts = bare;
        // A null QString here and an empty one below: they compare equal but can be told apart, so
        // two writers could treat them differently.
        emptyTexts.status = QString();
        emptyTexts.summary = u""_s;
        emptyTexts.properties = QList<NotionField>();
        emptyTexts.meetingIDs = QStringList();
        WorkRecord loneSurrogate = bare;
        // The lone surrogate has no UTF-8 form. Whatever the tree's writer puts in its place, the
        // direct writer must put there too.
        loneSurrogate.title = u"broken "_s + QChar(0xD800) + u" text"_s;

        CollectionSnapshot empty = snapshotOf({});
        CollectionSnapshot lastKnown = snapshotOf({fullRecord()});
        lastKnown.error = u"Saved for this Notion account. Refresh to check the shared source."_s;
        lastKnown.complete = false;
        lastKnown.stale = true;
        CollectionSnapshot undated = snapshotOf({bare});
        undated.updatedAt.reset();
        // Very small, negative and very large dates try the number format, where two writers could
        // easily differ in digits or exponent.
        CollectionSnapshot tinyDate = snapshotOf({bare});
        tinyDate.updatedAt = StoredDate::fromSeconds(0.001);
        CollectionSnapshot beforeReference = snapshotOf({bare});
        beforeReference.updatedAt = StoredDate::fromSeconds(-978307200);
        CollectionSnapshot farDate = snapshotOf({bare});
        farDate.updatedAt = StoredDate::fromSeconds(9.9e14);

        QTest::newRow("no records") << empty;
        QTest::newRow("every member, escapes and non-ASCII") << snapshotOf({fullRecord(), bare});
        QTest::newRow("last-known with an error") << lastKnown;
        QTest::newRow("without a date") << undated;
        QTest::newRow("empty texts and lists") << snapshotOf({emptyTexts});
        QTest::newRow("a lone surrogate") << snapshotOf({loneSurrogate});
        QTest::newRow("a millisecond after the reference") << tinyDate;
        QTest::newRow("before the reference") << beforeReference;
        QTest::newRow("far in the future") << farDate;
    }

    void writesTheBytesOfTheValueTree()
    {
        QFETCH(CollectionSnapshot, snapshot);
        const QByteArray bytes = SnapshotFile::write(snapshot);
        // Equal bytes ask for more than equal meaning: member order, escapes and number forms have
        // to match as well.
        QCOMPARE(bytes, JsonWriter::write(snapshot.toJson()));
        // Compared with the tree's reading and not with `snapshot`, since a text such as the lone
        // surrogate need not come back as it went in.
        QCOMPARE(SnapshotFile::read(bytes), readThroughTree(bytes));
    }

    void readsAsTheValueTreeDoes_data()
    {
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("as written") << stored;
        // Dereferences the result unchecked, so `stored` has to stay a file that the tree route
        // accepts.
        QTest::newRow("pretty-printed")
            << JsonWriter::write(readThroughTree(stored)->toJson(), {JsonWriter::Layout::Pretty});
        QTest::newRow("0 bytes") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \n");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + stored;
        QTest::newRow("trailing text") << stored + "x";
        QTest::newRow("two documents") << stored + stored;
        QTest::newRow("trailing comma") << edited(stored, "\"Ann\"]", "\"Ann\",]");
        QTest::newRow("unknown members")
            << edited(stored, "\"stale\"", "\"extra\":{\"a\":[1,null,{}]},\"stale\"");
        // 1e400 is beyond the range of a double. The member is unknown, so this shows whether a
        // value that is skipped still has its number judged as the tree judges it.
        QTest::newRow("unknown member too large") << edited(stored, "\"stale\"", "\"extra\":1e400,\"stale\"");
        QTest::newRow("date too small reads as zero") << edited(stored, "788918400.5", "1e-400");
        QTest::newRow("date beyond range") << edited(stored, "788918400.5", "1e16");
        QTest::newRow("date as text") << edited(stored, "788918400.5", "\"788918400.5\"");
        QTest::newRow("null date") << edited(stored, "788918400.5", "null");
        QTest::newRow("null error") << edited(stored, "\"stale\"", "\"error\":null,\"stale\"");
        QTest::newRow("error a number") << edited(stored, "\"stale\"", "\"error\":1,\"stale\"");
        QTest::newRow("null title") << edited(stored, "\"One\"", "null");
        QTest::newRow("missing owners (an older form)") << edited(stored, "\"owners\":[\"Ann\"],", "");
        QTest::newRow("owner a number") << edited(stored, "\"Ann\"", "7");
        QTest::newRow("owner null") << edited(stored, "\"Ann\"", "null");
        // Moves the old list to an unknown member "x", which leaves `"properties":null` in its
        // place and the text still well-formed JSON.
        QTest::newRow("null properties")
            << edited(stored, "\"properties\":[{", "\"properties\":null,\"x\":[{");
        QTest::newRow("property without complete")
            << edited(stored, "\"complete\":true,\"name\"", "\"name\"");
        QTest::newRow("property not an object") << edited(stored, "\"properties\":[", "\"properties\":[1,");
        QTest::newRow("record not an object") << edited(stored, "\"records\":[", "\"records\":[[],");
        // The record has the same collection member, followed by "id". Adding "complete" to the
        // pattern limits the edit to the snapshot's own.
        QTest::newRow("unknown collection") << edited(stored, "\"collection\":\"tasks\",\"complete\"",
                                                      "\"collection\":\"task\",\"complete\"");
        QTest::newRow("relative link") << edited(stored, "https:\\/\\/www.notion.so\\/a1", "a1");
        QTest::newRow("null link") << edited(stored, "\"https:\\/\\/www.notion.so\\/a1\"", "null");
        // A tree settles repeated keys before the form is checked, while a direct reader meets the
        // first value before it can know that another follows. These rows try a bad value in
        // either place.
        QTest::newRow("repeated key, the last one good")
            << edited(stored, "\"title\":\"One\"", "\"title\":1,\"title\":\"One\"");
        QTest::newRow("repeated key, the last one bad")
            << edited(stored, "\"title\":\"One\"", "\"title\":\"One\",\"title\":null");
        QTest::newRow("repeated records, the first bad")
            << edited(stored, "\"records\":[", "\"records\":[7],\"records\":[");
        QTest::newRow("escaped key") << edited(stored, "\"title\"", "\"ti\\u0074le\"");
        QTest::newRow("escaped key before an escaped text")
            << edited(stored, "\"title\":\"One\"", "\"ti\\u0074le\":\"O\\u006ee\"");
        QTest::newRow("escaped shared text") << edited(stored, "\"Next\"", "\"N\\u0065xt\"");
        // Plain text longer than a few bytes matters to a reader that scans in blocks. In the rows
        // after this one, the special byte comes after the 13 bytes of "One more line", away from
        // the start of the text.
        QTest::newRow("long run, then a quote")
            << edited(stored, "\"One\"", "\"One more line of plain text\"");
        QTest::newRow("long run, then raw UTF-8")
            << edited(stored, "\"One\"", "\"One more line\xC3\xA9 of text\"");
        QTest::newRow("long run, then invalid UTF-8")
            << edited(stored, "\"One\"", "\"One more line\xC3 of text\"");
        // 0x7F may stand raw in a JSON text and 0x01 may not, so the reader must pass the first
        // and still notice the second.
        QTest::newRow("long run, then a raw control character")
            << edited(stored, "\"One\"", "\"One more line\x7F\x01 of text\"");
        QTest::newRow("long run, then an escape")
            << edited(stored, "\"One\"", "\"One more line\\\" of text\"");
        QTest::newRow("escapes and a pair") << edited(stored, "\"One\"", "\"\\u00e9\\ud83d\\ude00\\/\\n\"");
        QTest::newRow("lone high surrogate escape") << edited(stored, "\"One\"", "\"\\ud83d\"");
        QTest::newRow("lone low surrogate escape") << edited(stored, "\"One\"", "\"\\ude00x\"");
        QTest::newRow("unknown escape") << edited(stored, "\"One\"", "\"\\x\"");
        QTest::newRow("raw control character") << edited(stored, "\"One\"", "\"O\tne\"");
        QTest::newRow("raw UTF-8") << edited(stored, "\"One\"", "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"");
        QTest::newRow("invalid UTF-8") << edited(stored, "\"One\"", "\"\xC3\x28\"");
        // 0xC0 0xAF spells "/" in two bytes where one is enough, which UTF-8 forbids.
        QTest::newRow("overlong UTF-8") << edited(stored, "\"One\"", "\"\xC0\xAF\"");
        // These three bytes would decode to U+D800, a surrogate, which UTF-8 may not carry.
        QTest::newRow("encoded surrogate") << edited(stored, "\"One\"", "\"\xED\xA0\x80\"");
        QTest::newRow("number forms")
            << edited(stored, "\"stale\"", "\"n\":[-0,0.5e+3,1E-2,-12.0],\"stale\"");
        QTest::newRow("leading zero") << edited(stored, "\"stale\"", "\"n\":01,\"stale\"");
        QTest::newRow("bare minus") << edited(stored, "\"stale\"", "\"n\":-,\"stale\"");
        // The file's own object and 511 arrays make 512 levels; the next row has one more. The
        // temporary QByteArray lives to the end of the statement, so the pointer from constData()
        // stays valid during the edit.
        QTest::newRow("deepest nesting") << edited(
            stored, "\"stale\"",
            QByteArray("\"n\":" + QByteArray(511, '[') + QByteArray(511, ']') + ",\"stale\"").constData());
        QTest::newRow("too deep") << edited(
            stored, "\"stale\"",
            QByteArray("\"n\":" + QByteArray(512, '[') + QByteArray(512, ']') + ",\"stale\"").constData());
        QTest::newRow("true misspelt")
            << edited(stored, "\"complete\":true,\"records\"", "\"complete\":tru,\"records\"");
        QTest::newRow("missing colon") << edited(stored, "\"stale\":", "\"stale\" ");
    }

    void readsAsTheValueTreeDoes()
    {
        QFETCH(QByteArray, text);
        // Two refusals count as agreement, since both sides are then nullopt.
        QCOMPARE(SnapshotFile::read(text), readThroughTree(text));
    }

    // A large snapshot is handed on in pieces of about the piece size, which together are the
    // whole file's bytes and read back as the snapshot.
    void handsTheBytesOnInPieces()
    {
        // 600 full records, so that the output outgrows a single piece.
        const CollectionSnapshot snapshot = snapshotOf(QList<WorkRecord>(600, fullRecord()));
        QByteArray joined;
        int pieces = 0;
        SnapshotFile::write(snapshot, [&](QByteArrayView piece) {
            // A failed QVERIFY returns from the lambda only. The writer goes on, and the piece is
            // then missing from `joined`.
            QVERIFY(piece.size() < 2 * SnapshotFile::pieceSize);
            // Copies the bytes at once, as the view is not relied on after the call.
            joined.append(piece);
            ++pieces;
        });
        QVERIFY(pieces > 1);
        QCOMPARE(joined, JsonWriter::write(snapshot.toJson()));
        QCOMPARE(SnapshotFile::read(joined), snapshot);
    }

    // A file cut off anywhere reads as nothing, as the value tree has it, never as part of the
    // snapshot.
    void truncatedFilesReadAsNothing()
    {
        // Two records, so that some cuts fall after one complete record, where a careless reader
        // could return a shorter list.
        const QByteArray whole = SnapshotFile::write(snapshotOf({fullRecord(), fullRecord()}));
        // Without this, a file that never reads would pass the loop below.
        QVERIFY(SnapshotFile::read(whole));
        // Goes from no bytes to one short of the whole. The loop has no row names, so the message
        // gives the length at which a cut file was accepted.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            const QByteArray cut = whole.left(length);
            QVERIFY2(!SnapshotFile::read(cut), qPrintable(u"cut at %1"_s.arg(length)));
            QVERIFY(!readThroughTree(cut));
        }
    }
};

PELM_TEST_CLASS(SnapshotFileTest)
#include "SnapshotFileTest.moc"
