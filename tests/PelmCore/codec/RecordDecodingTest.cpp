/*
 * Checks how a Notion page row becomes a WorkRecord and which rows are refused. page() builds a
 * valid row, a test changes part of it, and decoded() runs parseRecord on both Qt's object and a
 * JsonTree of the same text, passing a result on when the two agree. A row's parent names a data
 * source that must match the brand in use, so init() installs a brand holding the same sourceOf()
 * ids that page() writes. That brand is shared state: some tests change it again, and cleanup()
 * puts the saved one back.
 */
#include "PelmCore/codec/RecordDecoding.h"

#include "DecodingFixture.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/json/JsonTree.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using PelmTest::DecodingFixture::object;

namespace {

// Has 32 hexadecimal digits in the hyphenated form. The link in page() carries the same digits
// without hyphens, and refusals_data() spoils copies of this id by one digit or letter.
const QString pageID = u"5e5e5e5e-0000-4000-8000-000000000001"_s;

// Each collection has its own data source: 0000000<n>-aaaa-4aaa-8aaa-0000000000<n>.
QString sourceOf(PelmCollection collection)
{
    // For n = 3 this gives 00000003-aaaa-4aaa-8aaa-000000000003. The first group takes n unpadded,
    // so it has eight digits for a one-digit n; the last group pads n to two digits.
    const int n = collection.value();
    return u"0000000%1-aaaa-4aaa-8aaa-0000000000%2"_s.arg(n).arg(n, 2, 10, QLatin1Char('0'));
}

// A title property with one piece of text. Decoding finds a record's title by this kind of value
// and not by the property's name.
QJsonObject title(const QString &text)
{
    return QJsonObject{{u"type"_s, u"title"_s},
                       {u"title"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

// Even an empty text yields a list with one item, which is another input than an empty list; tests
// that need the empty list write it out as JSON.
QJsonObject notes(const QString &text)
{
    return QJsonObject{{u"type"_s, u"rich_text"_s},
                       {u"rich_text"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

// A page of `collection` as a data-source query returns it, with `properties` and a title.
QJsonObject page(PelmCollection collection, QJsonObject properties = {})
{
    // A row without a title is refused, so tests about other fields get one here. A caller's own
    // "Name" stays, which lets a test bring its own title. The added property counts in the size
    // of record.properties.
    if (!properties.contains(u"Name"_s))
        properties.insert(u"Name"_s, title(u"Launch plan"_s));
    // The parent's source is the one init() configured for the same collection, so an unchanged
    // row passes the source check.
    return QJsonObject{{u"object"_s, u"page"_s},
                       {u"id"_s, pageID},
                       {u"parent"_s, QJsonObject{{u"type"_s, u"data_source_id"_s},
                                                 {u"data_source_id"_s, sourceOf(collection)}}},
                       {u"url"_s, u"https://www.notion.so/Launch-plan-5e5e5e5e000040008000000000000001"_s},
                       {u"last_edited_time"_s, u"2026-03-01T10:00:00.000Z"_s},
                       {u"properties"_s, properties}};
}

// The record as a collection read decodes it from the answer's tree, when that agrees with the
// decoding of Qt's object; an empty record when they differ.
Result<WorkRecord, PelmDataError> decoded(const QJsonObject &row, PelmCollection collection)
{
    // The tree below is read from this same object written out as text, so both readers see the
    // same keys in the same order, and a difference in the results comes from the readers.
    const Result<WorkRecord, PelmDataError> fromObject = RecordDecoding::parseRecord(row, collection);
    const std::optional<JsonTree> tree = JsonTree::parse(QJsonDocument(row).toJson());
    if (!tree)
        return PelmDataError::invalidResponse(u"The row is not strict JSON."_s);
    const Result<WorkRecord, PelmDataError> fromTree = RecordDecoding::parseRecord(tree->root(), collection);
    // Two records must be equal, or two errors must be equal. A record on one side and an error on
    // the other counts as a difference.
    const bool same = fromObject ? fromTree && *fromTree == *fromObject
                                 : !fromTree && fromTree.error() == fromObject.error();
    // This message is not among those refusals() expects, so a disagreement fails that test too
    // and can't pass for a proper refusal.
    if (!same)
        return PelmDataError::invalidResponse(u"The two readers decode the row apart."_s);
    return fromTree;
}

// For rows that should decode. A refused row gives a default record, so the caller's comparisons
// with real values fail, and the warning logs the reason. A test that expects an absent value
// should also check the id, since a default record lacks that value too.
WorkRecord parsed(const QJsonObject &row, PelmCollection collection = PelmCollection::tasks)
{
    const Result<WorkRecord, PelmDataError> result = decoded(row, collection);
    if (!result) {
        qWarning("%s", qPrintable(result.error().message()));
        return {};
    }
    return result.value();
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. init() and cleanup() run around every data row, so a brand changed for one row doesn't
// reach the next.
class RecordDecodingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The brand in use must be saved before Brand::use() replaces it, or cleanup() would restore
    // the test's own brand.
    void init()
    {
        m_savedBrand = Brand::current();
        // The refusal messages compared below name the brand, as in "Pelm Projects source", so the
        // base is the fixed Pelm brand and not whichever one is in use.
        BrandConfig brand = BrandConfig::pelm();
        // Clearing first leaves the collections with the sourceOf() ids alone, so a row's parent
        // can be matched with no other configured source.
        brand.notion.collections.clear();
        for (PelmCollection collection : PelmCollection::allCases())
            brand.notion.collections.insert(collection.rawValue(), {sourceOf(collection), QString()});
        Brand::use(brand);
    }
    // Qt Test calls this after a failed check as well, so the changes refusals() and
    // sourceIsCompared() make to the brand are undone either way.
    void cleanup() { Brand::use(m_savedBrand); }

    // Every owner and date property name is present; only the collection's own ones count.
    void collectionProperties_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QStringList>("owners");
        QTest::addColumn<QStringList>("ownerIDs");
        QTest::addColumn<std::optional<QString>>("dueDate");
        QTest::addColumn<std::optional<QStringList>>("meetingIDs");

        const QStringList olga{u"Olga"_s}, olgaID{u"o1"_s};
        // Projects read "Owner" and "Target Date". The last column is empty because a meeting list
        // belongs to tasks, although the shared input has a "Meeting" property for every
        // collection.
        QTest::newRow("projects") << u"projects"_s << olga << olgaID << std::optional(u"2026-01-01"_s)
                                  << std::optional<QStringList>();
        // Tasks read "Assignee" and "Due Date". Of three people, a2 has no name and becomes "Team
        // member", and the one without an id is dropped, so names and ids stay in step at two
        // each. The date keeps its time and offset as text.
        QTest::newRow("tasks") << u"tasks"_s << QStringList{u"Asa"_s, u"Team member"_s}
                               << QStringList{u"a1"_s, u"a2"_s}
                               << std::optional(u"2026-02-02T09:30:00.000+01:00"_s)
                               << std::optional(QStringList{u"m1"_s, u"m2"_s});
        // Clients read "Account Owner" and "Next Review".
        QTest::newRow("clients") << u"clients"_s << QStringList{u"Carl"_s} << QStringList{u"c1"_s}
                                 << std::optional(u"2026-03-03"_s) << std::optional<QStringList>();
        // Meetings share "Owner" with projects but take their date from "Date".
        QTest::newRow("meetings") << u"meetings"_s << olga << olgaID << std::optional(u"2026-04-04"_s)
                                  << std::optional<QStringList>();
        // The remaining collections read "Owner" and "Review Date". That date is a range from 5 to
        // 6 May, and the start is what becomes the due date.
        for (const char *name : {"people", "decisions", "documents", "knowledge", "migration", "finance"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << olga << olgaID
                                << std::optional(u"2026-05-05"_s) << std::optional<QStringList>();
        }
    }

    void collectionProperties()
    {
        QFETCH(QString, collection);
        QFETCH(QStringList, owners);
        QFETCH(QStringList, ownerIDs);
        QFETCH(std::optional<QString>, dueDate);
        QFETCH(std::optional<QStringList>, meetingIDs);

        const QJsonObject properties = object(R"({
            "Owner": {"type": "people", "people": [{"id": "o1", "name": "Olga"}]},
            "Assignee": {"type": "people", "people": [{"id": "a1", "name": "Asa"}, {"id": "a2"}, {"name": "No id"}]},
            "Account Owner": {"type": "people", "people": [{"id": "c1", "name": "Carl"}]},
            "Target Date": {"type": "date", "date": {"start": "2026-01-01"}},
            "Due Date": {"type": "date", "date": {"start": "2026-02-02T09:30:00.000+01:00", "end": null}},
            "Next Review": {"type": "date", "date": {"start": "2026-03-03"}},
            "Date": {"type": "date", "date": {"start": "2026-04-04"}},
            "Review Date": {"type": "date", "date": {"start": "2026-05-05", "end": "2026-05-06"}},
            "Meeting": {"type": "relation", "relation": [{"id": "m1"}, {"id": "m2"}]}
        })");
        // The optional is dereferenced unchecked, so the collection column must hold an existing
        // raw value.
        const PelmCollection source = *PelmCollection::fromRawValue(collection);
        // page() adds the "Name" title, since the properties above have none; the title check
        // below relies on it.
        const WorkRecord record = parsed(page(source, properties), source);
        QCOMPARE(record.collection, source);
        QCOMPARE(record.title, u"Launch plan"_s);
        QCOMPARE(record.owners, owners);
        QCOMPARE(record.ownerIDs, ownerIDs);
        QCOMPARE(record.dueDate, dueDate);
        QCOMPARE(record.meetingIDs, meetingIDs);
    }

    // The optional tells whether the collection has meetings at all: a task without the property
    // gets an empty list, while other collections get no list.
    void taskWithoutMeetingsHasAnEmptyList()
    {
        QCOMPARE(parsed(page(PelmCollection::tasks)).meetingIDs, std::optional(QStringList()));
    }

    // The rows hold a null date, a number as the start, and a text where the date object belongs.
    // None may be turned into a date.
    void dueDateNeedsATextStart_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::newRow("no date") << QByteArray(R"({"type": "date", "date": null})");
        QTest::newRow("start that is not text")
            << QByteArray(R"({"type": "date", "date": {"start": 20260101}})");
        QTest::newRow("date as text") << QByteArray(R"({"type": "date", "date": "2026-01-01"})");
    }

    void dueDateNeedsATextStart()
    {
        QFETCH(QByteArray, property);
        const WorkRecord record = parsed(page(PelmCollection::tasks, {{u"Due Date"_s, object(property)}}));
        // A refused row would also come back without a due date. The id shows that the row was
        // decoded and that the bad date cost the record just that one field.
        QCOMPARE(record.id, pageID);
        QCOMPARE(record.dueDate, std::nullopt);
    }

    // The summary is the first of "Notes", "Rationale" and "Next Action" that has text, whatever
    // else the page holds.
    void summaryFallsBack_data()
    {
        QTest::addColumn<QJsonObject>("properties");
        QTest::addColumn<std::optional<QString>>("summary");

        QTest::newRow("notes first") << QJsonObject{{u"Notes"_s, notes(u"N"_s)},
                                                    {u"Rationale"_s, notes(u"R"_s)},
                                                    {u"Next Action"_s, notes(u"A"_s)}}
                                     << std::optional(u"N"_s);
        // The notes list here has one item with an empty text. It counts as no text, so the search
        // goes on.
        QTest::newRow("empty notes fall to the rationale")
            << QJsonObject{{u"Notes"_s, notes(QString())}, {u"Rationale"_s, notes(u"R"_s)}}
            << std::optional(u"R"_s);
        // An empty list is passed over like an empty text. The double space and the trailing space
        // must survive, so the summary isn't trimmed or tidied.
        QTest::newRow("then to the next action")
            << QJsonObject{{u"Notes"_s, object(R"({"type": "rich_text", "rich_text": []})")},
                           {u"Next Action"_s, notes(u"Call  them "_s)}}
            << std::optional(u"Call  them "_s);
        // An item gives its plain_text, or else its text.content, and an item with neither adds
        // nothing: "a" + "b" + nothing = "ab".
        QTest::newRow("pieces joined")
            << QJsonObject{{u"Notes"_s, object(R"({"type": "rich_text", "rich_text": [
                                                            {"plain_text": "a"}, {"text": {"content": "b"}}, {}]})")}}
            << std::optional(u"ab"_s);
        // With no text anywhere the summary is absent, which the optional keeps apart from an
        // empty string.
        QTest::newRow("none") << QJsonObject{{u"Notes"_s, notes(QString())}} << std::optional<QString>();
        // Where the field shows other than the text itself.
        QTest::newRow("the text Empty")
            << QJsonObject{{u"Notes"_s, notes(u"Empty"_s)}} << std::optional(u"Empty"_s);
        // All 100,001 characters must come back, so the summary can't be taken from a shortened
        // display value.
        QTest::newRow("longer than a field shows") << QJsonObject{{u"Notes"_s, notes(QString(100'001, u'x'))}}
                                                   << std::optional(QString(100'001, u'x'));
        // The "title" list wins even though the property's type says rich_text: the reader looks
        // at which lists are present.
        QTest::newRow("a title list before the rich text")
            << QJsonObject{{u"Notes"_s, object(R"({"type": "rich_text", "rich_text": [{"plain_text": "R"}],
                                                   "title": [{"plain_text": "T"}]})")}}
            << std::optional(u"T"_s);
    }

    void summaryFallsBack()
    {
        QFETCH(QJsonObject, properties);
        QFETCH(std::optional<QString>, summary);
        QCOMPARE(parsed(page(PelmCollection::decisions, properties), PelmCollection::decisions).summary,
                 summary);
    }

    void choicesRelationsAndPageFields()
    {
        // The title comes in two pieces with outer spaces, and projects and clients are each
        // spread over two relation properties, so the joining and its order can be checked.
        const QJsonObject properties = object(R"({
            "Task name": {"type": "title", "title": [{"plain_text": "  Fix "}, {"text": {"content": "login  "}}]},
            "Status": {"type": "status", "status": {"name": "In progress"}},
            "Priority": {"type": "select", "select": {"name": "High"}},
            "Work Type": {"type": "select", "select": {"name": "Support"}},
            "Project Relation": {"type": "relation", "relation": [{"id": "P-2"}, {"id": "p1"}]},
            "Projects": {"type": "relation", "relation": [{"id": "p1"}]},
            "Client Relation": {"type": "relation", "relation": [{"id": "c2"}, {"name": "no id"}]},
            "Client": {"type": "relation", "relation": [{"id": "c1"}]}
        })");
        // page() adds a "Name" title because the properties lack one, so the next line puts the
        // original properties back.
        QJsonObject row = page(PelmCollection::tasks, properties);
        row.insert(u"properties"_s, properties); // no "Name": the title comes from whatever holds it
        const WorkRecord record = parsed(row);
        QCOMPARE(record.id, pageID);
        // "  Fix " and "login  " are joined as they stand, with the outer spaces kept; trimming
        // belongs to writing, not reading.
        QCOMPARE(record.title, u"  Fix login  "_s);
        QCOMPARE(record.status, std::optional(u"In progress"_s));
        QCOMPARE(record.priority, std::optional(u"High"_s));
        QCOMPARE(record.workType, std::optional(u"Support"_s));
        // "Project Relation" comes before "Projects", and p1, listed in both, stays twice. Ids
        // such as "P-2" show that related ids aren't held to the 32-digit form required of the
        // page's own id.
        QCOMPARE(record.projectIDs, (QStringList{u"P-2"_s, u"p1"_s, u"p1"_s}));
        // "Client Relation" gives c2, its item without an id is dropped, and "Client" then adds
        // c1.
        QCOMPARE(record.clientIDs, (QStringList{u"c2"_s, u"c1"_s}));
        QCOMPARE(record.lastEditedAt, std::optional(u"2026-03-01T10:00:00.000Z"_s));
        QCOMPARE(record.url, std::optional(QUrl(
                                 u"https://www.notion.so/Launch-plan-5e5e5e5e000040008000000000000001"_s)));
        // Properties already read into fields of their own, such as the status, remain in the list
        // too, so all eight are there.
        QCOMPARE(record.properties->size(), properties.size());
    }

    void statusFromSelectOrStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("select") << QByteArray(R"({"type": "select", "select": {"name": "Blocked"}})")
                                << std::optional(u"Blocked"_s);
        QTest::newRow("status") << QByteArray(R"({"type": "status", "status": {"name": "Done"}})")
                                << std::optional(u"Done"_s);
        // A null select doesn't end the search; the reader goes on to the status object in the
        // same property.
        QTest::newRow("select holding nothing, status set")
            << QByteArray(R"({"type": "select", "select": null, "status": {"name": "Done"}})")
            << std::optional(u"Done"_s);
        // The number 3 isn't converted to text, so the status is absent while the record still
        // decodes.
        QTest::newRow("name that is not text")
            << QByteArray(R"({"type": "select", "select": {"name": 3}})") << std::optional<QString>();
    }

    void statusFromSelectOrStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(
            parsed(page(PelmCollection::projects, {{u"Status"_s, object(status)}}), PelmCollection::projects)
                .status,
            expected);
    }

    // The snapshot cache refuses a relative link on reading, so only absolute links are kept.
    void pageLink_data()
    {
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<std::optional<QUrl>>("expected");
        QTest::newRow("absolute") << QJsonValue(u"https://www.notion.so/abc"_s)
                                  << std::optional(QUrl(u"https://www.notion.so/abc"_s));
        QTest::newRow("relative") << QJsonValue(u"/abc"_s) << std::optional<QUrl>();
        // The space in the host makes the link invalid. Like a relative one it is dropped, and the
        // record is kept without it.
        QTest::newRow("not a link") << QJsonValue(u"https://www.notion .so/abc"_s) << std::optional<QUrl>();
        QTest::newRow("not text") << QJsonValue(5) << std::optional<QUrl>();
        // Undefined stands for a missing key, since a data row must put something in the column;
        // pageLink() then leaves the key out.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << std::optional<QUrl>();
    }

    void pageLink()
    {
        QFETCH(QJsonValue, url);
        QFETCH(std::optional<QUrl>, expected);
        QJsonObject row = page(PelmCollection::tasks);
        // page() supplies a valid link. Unless it is removed first, the "missing" row would still
        // carry it.
        row.remove(u"url"_s);
        if (!url.isUndefined())
            row.insert(u"url"_s, url);
        const WorkRecord record = parsed(row);
        QCOMPARE(record.url, expected);
        // The record must also survive writing and reading back, both with a link and without one.
        QCOMPARE(WorkRecord::fromJson(record.toJson()), std::optional(record));
    }

    // Each row spoils one place in a valid row. The path is a top-level key or "key/child", the
    // value goes there, and Undefined removes the key.
    void refusals_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");

        // Source errors name the brand and the collection, so the finance row further down needs a
        // text of its own. The other errors share one message for a bad id, bad properties and a
        // missing title.
        const QString outside = u"Notion returned a record outside the Pelm Projects source."_s;
        const QString noTitle = u"Notion returned a record without an ID or title."_s;
        const QJsonValue removed(QJsonValue::Undefined);
        const QString ownSource = sourceOf(PelmCollection::projects);

        QTest::newRow("no parent") << u"projects"_s << u"parent"_s << removed << outside;
        QTest::newRow("parent without a source")
            << u"projects"_s << u"parent"_s << QJsonValue(QJsonObject{{u"type"_s, u"workspace"_s}})
            << outside;
        // The id is configured, but for tasks. A row read as a project must come from the projects
        // source, not from just some known source.
        QTest::newRow("another collection's source")
            << u"projects"_s << u"parent/data_source_id"_s << QJsonValue(sourceOf(PelmCollection::tasks))
            << outside;
        QTest::newRow("source that is not text")
            << u"projects"_s << u"parent/data_source_id"_s << QJsonValue(5) << outside;
        // refusals() takes finance out of the brand for this row, so no source is configured for
        // it and the row has to be refused.
        QTest::newRow("empty source of an unconfigured collection")
            << u"finance"_s << u"parent/data_source_id"_s << QJsonValue(u""_s)
            << u"Notion returned a record outside the Pelm Finance source."_s;
        QTest::newRow("no id") << u"projects"_s << u"id"_s << removed << noTitle;
        // The last group has 11 digits instead of 12, which makes 31; the next row has one digit
        // too many.
        QTest::newRow("id of 31 digits")
            << u"projects"_s << u"id"_s << QJsonValue(u"5e5e5e5e-0000-4000-8000-00000000001"_s) << noTitle;
        QTest::newRow("id of 33 digits")
            << u"projects"_s << u"id"_s << QJsonValue(u"5e5e5e5e-0000-4000-8000-0000000000011"_s) << noTitle;
        // The length is right here, so it is the letter g alone that makes the id invalid.
        QTest::newRow("id with a letter beyond f")
            << u"projects"_s << u"id"_s << QJsonValue(u"5e5e5e5g-0000-4000-8000-000000000001"_s) << noTitle;
        QTest::newRow("id that is not text") << u"projects"_s << u"id"_s << QJsonValue(12) << noTitle;
        QTest::newRow("no properties") << u"projects"_s << u"properties"_s << removed << noTitle;
        QTest::newRow("properties as a list")
            << u"projects"_s << u"properties"_s << QJsonValue(QJsonArray{title(u"x"_s)}) << noTitle;
        // One malformed property refuses the whole row, unlike a bad value inside a well-formed
        // property, which merely leaves its field empty.
        QTest::newRow("one property that is not an object")
            << u"projects"_s << u"properties/Notes"_s << QJsonValue(u"text"_s) << noTitle;
        // "Name" is present but holds rich text. A property's name doesn't make it the title.
        QTest::newRow("no title property")
            << u"projects"_s << u"properties/Name"_s << QJsonValue(notes(u"x"_s)) << noTitle;
        QTest::newRow("title of an empty list")
            << u"projects"_s << u"properties/Name"_s
            << QJsonValue(object(R"({"type": "title", "title": []})")) << noTitle;
        // Both items decode to no text, so the joined title is empty and counts as missing, just
        // as an empty list does.
        QTest::newRow("title of items without text")
            << u"projects"_s << u"properties/Name"_s
            << QJsonValue(object(R"({"type": "title", "title": [{"href": null}, {"plain_text": ""}]})"))
            << noTitle;
    }

    void refusals()
    {
        QFETCH(QString, collection);
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);

        const PelmCollection source = *PelmCollection::fromRawValue(collection);
        // The finance row needs a brand that doesn't know the collection. The row built below
        // still carries a finance source until the path replaces it.
        if (source == PelmCollection::finance) {
            BrandConfig brand = Brand::current();
            brand.notion.collections.remove(u"finance"_s);
            Brand::use(brand);
        }
        // "Notes" is put in so that the path "properties/Notes" replaces an existing, valid
        // property.
        QJsonObject row = page(source, {{u"Notes"_s, notes(u"n"_s)}});
        const QStringList keys = path.split(u'/');
        if (keys.size() == 1) {
            if (value.isUndefined())
                row.remove(keys[0]);
            else
                row.insert(keys[0], value);
        } else {
            // toObject() returns a copy, so the changed inner object must be inserted again or the
            // row would stay valid.
            QJsonObject inner = row.value(keys[0]).toObject();
            inner.insert(keys[1], value);
            row.insert(keys[0], inner);
        }

        // decoded() is used and not parsed(), because the error itself is compared and parsed()
        // would drop it.
        const Result<WorkRecord, PelmDataError> result = decoded(row, source);
        QVERIFY(!result);
        QCOMPARE(result.error(), PelmDataError::invalidResponse(message));
    }

    // The page's source and the configured one name the same source in any of the forms Notion
    // writes ids in; the page's id is kept as given.
    void sourceIsCompared_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("configured");

        // Hyphens and letter case may differ on either side, so the rows vary the page's form, the
        // configured form, and finally both.
        const QString source = sourceOf(PelmCollection::projects);
        const QString bare = QString(source).remove(u'-');
        QTest::newRow("as Notion writes it") << source << source;
        QTest::newRow("given in capitals") << source.toUpper() << source;
        QTest::newRow("given without hyphens") << bare << source;
        QTest::newRow("configured in capitals") << source << source.toUpper();
        QTest::newRow("configured without hyphens") << source << bare;
        QTest::newRow("both bare, in capitals") << bare.toUpper() << bare.toUpper();
    }

    void sourceIsCompared()
    {
        QFETCH(QString, given);
        QFETCH(QString, configured);

        BrandConfig brand = Brand::current();
        // Just the data source id is replaced; the other collections and settings stay as init()
        // left them.
        brand.notion.collections[u"projects"_s].dataSourceID = configured;
        Brand::use(brand);
        QJsonObject row = page(PelmCollection::projects);
        // The parent has no "type" here, so the source id alone must be enough to place the page.
        row.insert(u"parent"_s, QJsonObject{{u"data_source_id"_s, given}});
        // The page's own id also comes bare and in capitals, and it must come back in exactly that
        // form.
        row.insert(u"id"_s, QString(pageID).remove(u'-').toUpper());
        QCOMPARE(parsed(row, PelmCollection::projects).id, u"5E5E5E5E000040008000000000000001"_s);
    }

    // Sorting ignores case, takes numbers by value (1, 2, 10 and not 1, 10, 2) and puts Ä with A,
    // ahead of the names in I.
    void propertiesSortedByName()
    {
        const QJsonObject properties{
            {u"item 10"_s, notes(u"10"_s)},  {u"Item 2"_s, notes(u"2"_s)},
            {u"item 1"_s, notes(u"1"_s)},    {u"Name"_s, title(u"Plan"_s)},
            {u"notes"_s, notes(u"lower"_s)}, {u"Notes"_s, notes(u"upper"_s)},
            {u"Äpfel"_s, notes(u"a"_s)},     {u"Zebra"_s, object(R"({"type": "button"})")}};
        const WorkRecord record =
            parsed(page(PelmCollection::knowledge, properties), PelmCollection::knowledge);
        QStringList names;
        for (const NotionField &field : *record.properties)
            names.append(field.name);
        // Names equal but for case keep the order in which the page listed them.
        QCOMPARE(names, (QStringList{u"Äpfel"_s, u"item 1"_s, u"Item 2"_s, u"item 10"_s, u"Name"_s,
                                     u"Notes"_s, u"notes"_s, u"Zebra"_s}));
        // Counting from 0, "Name" follows Äpfel and the three items, so it is at index 4.
        QCOMPARE(record.properties->at(4),
                 (NotionField{u"Name"_s, u"Plan"_s, u"title"_s, {}, std::nullopt, true}));
        // A button property has no value under its type. It is still listed, but marked as not
        // complete.
        QCOMPARE(record.properties->at(7).complete, false);

        // A collection read sees the page's own order, which Qt's object would have sorted.
        const auto compact = [](const QJsonObject &object) {
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        };
        // The text is put together by hand with "notes" ahead of "Notes", because a QJsonObject
        // would sort "Notes" first and lose the order under test.
        QByteArray listed = R"("properties":{"Name":)" + compact(title(u"Plan"_s));
        listed += R"(,"notes":)" + compact(notes(u"lower"_s));
        listed += R"(,"Notes":)" + compact(notes(u"upper"_s)) + '}';
        QJsonObject unlisted = page(PelmCollection::knowledge);
        // Emptying the properties, including the title page() added, makes the compact text
        // contain the exact marker that the next step replaces. Were the marker absent, the row
        // would have no title and be refused.
        unlisted.insert(u"properties"_s, QJsonObject());
        const QByteArray text = compact(unlisted).replace(R"("properties":{})", listed);
        const std::optional<JsonTree> tree = JsonTree::parse(text);
        QVERIFY(tree);
        // parseRecord() is called directly since decoded() starts from a QJsonObject, which has
        // already sorted the keys.
        const Result<WorkRecord, PelmDataError> fromTree =
            RecordDecoding::parseRecord(tree->root(), PelmCollection::knowledge);
        QVERIFY(fromTree);
        // The order is the reverse of the one above: "notes" was listed first and stays first
        // among names equal but for case.
        QCOMPARE(fromTree->properties->at(1).name, u"notes"_s);
        QCOMPARE(fromTree->properties->at(2).name, u"Notes"_s);
    }

    void readers()
    {
        using RecordDecoding::text;
        QCOMPARE(text(QJsonValue()), std::nullopt);
        QCOMPARE(text(QJsonValue(u"plain"_s)), std::nullopt);
        // A title list, even an empty one, is the whole text.
        QCOMPARE(text(object(R"({"title": [], "rich_text": [{"plain_text": "r"}]})")), std::nullopt);
        // A "title" that isn't a list is passed over, and the rich text is read instead.
        QCOMPARE(text(object(R"({"title": "t", "rich_text": [{"plain_text": "r"}]})")),
                 std::optional(u"r"_s));
        // An item that isn't an object voids the whole text, although "r" before it is good; an
        // empty object would merely add nothing.
        QCOMPARE(text(object(R"({"rich_text": [{"plain_text": "r"}, 1]})")), std::nullopt);

        const QList<TeamMember> people = RecordDecoding::people(object(
            R"({"people": [{"id": "u1", "name": "Ana"}, {"name": "Bo"}, {"id": "u2", "name": null}]})"));
        QCOMPARE(people, (QList<TeamMember>{{u"u1"_s, u"Ana"_s}, {u"u2"_s, u"Team member"_s}}));
        // One item that isn't an object empties the whole list, so u1 is lost with it.
        QCOMPARE(RecordDecoding::people(object(R"({"people": [{"id": "u1"}, "u2"]})")), QList<TeamMember>());

        // The numeric id is dropped, but the repeated "a" stays: reading doesn't remove
        // duplicates.
        QCOMPARE(
            RecordDecoding::relationIDs(object(R"({"relation": [{"id": "a"}, {"id": 2}, {"id": "a"}]})")),
            (QStringList{u"a"_s, u"a"_s}));
        QCOMPARE(RecordDecoding::relationIDs(object(R"({"relation": [{"id": "a"}, null]})")), QStringList());
        QCOMPARE(RecordDecoding::relationIDs(QJsonValue()), QStringList());
    }

    // What a refresh decodes is what the snapshot cache writes and reads back.
    void decodedRecordSurvivesTheCache()
    {
        // "has_more" says that Notion sent just part of the relation; such a field has to survive
        // the round trip too.
        QJsonObject properties = object(R"({
            "Assignee": {"type": "people", "people": [{"id": "a1", "name": "Asa"}]},
            "Status": {"type": "status", "status": {"name": "Doing"}},
            "Meeting": {"type": "relation", "relation": [{"id": "m1"}], "has_more": true}
        })");
        properties.insert(u"Spec"_s, object(R"({"type": "url", "url": "https:\/\/acme.example/spec"})"));
        const WorkRecord record = parsed(page(PelmCollection::tasks, properties));
        // Three properties from the text, then "Spec" and the "Name" title that page() adds, make
        // five.
        QCOMPARE(record.properties->size(), 5);
        // Sorted by name the fields are Assignee, Meeting, Name, Spec and Status, so index 3 is
        // the link property.
        QVERIFY(record.properties->at(3).url);
        QCOMPARE(WorkRecord::fromJson(record.toJson()), std::optional(record));
    }

private:
    // Holds the brand that was in use before the test, from init() to cleanup().
    BrandConfig m_savedBrand;
};

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included here, after
// its definition.
PELM_TEST_CLASS(RecordDecodingTest)
#include "RecordDecodingTest.moc"
