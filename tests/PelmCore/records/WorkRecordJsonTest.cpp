/*
 * Checks that a WorkRecord survives being written to JSON and read back, and which JSON objects
 * are accepted as a record. Three sample records feed the round trip, going from many filled
 * members to only the required ones. The reading rules start from the JSON of the fullest sample
 * and change one key per row, so the verdict depends on that key alone. Two further tests fix
 * which keys are written for a small record and that only a JSON object can be read.
 */
#include "PelmCore/records/WorkRecord.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Also the base object for readRules, so it must stay readable as it stands: otherwise the rows
// expected to fail would pass for the wrong reason.
WorkRecord fullRecord()
{
    WorkRecord record;
    record.id = u"2f1c0b6e-6a4d-4c53-9a8e-1b2c3d4e5f60"_s;
    record.collection = PelmCollection::tasks;
    record.title = u"Prepare the cutover / rollback plan"_s;
    record.status = u"In Progress"_s;
    record.priority = u"High"_s;
    record.owners = {u"Ada"_s, u"Team member"_s};
    record.ownerIDs = {u"a1"_s, u"b2"_s};
    record.dueDate = u"2026-03-01T09:00:00.000+01:00"_s;
    // The line break, the quotes and the non-ASCII letters have to be escaped or encoded in JSON
    // text, which the second half of roundTrip exercises.
    record.summary = u"Line one\nLine \"two\" — ü"_s;
    record.projectIDs = {u"p1"_s};
    record.clientIDs = {u"c1"_s, u"c2"_s};
    record.workType = u"Delivery"_s;
    record.lastEditedAt = u"2026-02-27T10:15:00.000Z"_s;
    record.url = QUrl(u"https://www.notion.so/Prepare-2f1c0b6e6a4d4c539a8e1b2c3d4e5f60"_s);
    // The two fields complement each other: this one has a filled list and no URL, the next an
    // empty list and a URL, and their last flags differ.
    NotionField relation{
        u"Project Relation"_s, u"1 linked page"_s, u"relation"_s, {u"p1"_s}, std::nullopt, true};
    NotionField link{u"Spec"_s, u"https://example.com/a?b=c"_s,       u"url"_s,
                     {},        QUrl(u"https://example.com/a?b=c"_s), false};
    record.properties = QList<NotionField>{relation, link};
    record.meetingIDs = QStringList{u"m1"_s};
    return record;
}

// Sets nothing but the id, the collection and the title. The lists stay empty and the optionals
// absent, which absentOptionalsAreLeftOut relies on.
WorkRecord minimalRecord()
{
    WorkRecord record;
    record.id = u"x"_s;
    record.collection = PelmCollection::finance;
    record.title = u"Invoice"_s;
    return record;
}

// Differs from minimalRecord only in optionals that hold an empty value, so reading an empty
// string or list back as absent makes the comparison fail.
WorkRecord recordWithEmptyOptionals()
{
    WorkRecord record = minimalRecord();
    record.status = QString();
    record.properties = QList<NotionField>{};
    record.meetingIDs = QStringList{};
    return record;
}

// Tells readRules to take the key out. JSON null is a separate case, because there the key stays
// in the object.
const QJsonValue missing = QJsonValue(QJsonValue::Undefined);

} // namespace

class WorkRecordJsonTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<WorkRecord>("record");
        QTest::newRow("every field") << fullRecord();
        QTest::newRow("required fields only") << minimalRecord();
        // Present-but-empty optionals must not collapse into absent ones.
        QTest::newRow("empty optionals") << recordWithEmptyOptionals();
    }

    // The record is first read from the object in memory, then from compact text. The second pass
    // adds the escaping and UTF-8 encoding that the first never touches.
    void roundTrip()
    {
        QFETCH(WorkRecord, record);
        QCOMPARE(WorkRecord::fromJson(record.toJson()), record);

        const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(WorkRecord::fromJson(QJsonDocument::fromJson(text).object()), record);
    }

    void absentOptionalsAreLeftOut()
    {
        const QStringList keys = minimalRecord().toJson().keys();
        // QJsonObject returns its keys sorted, hence the alphabetical order. The four lists are
        // written even when empty, while an absent optional leaves no key behind.
        QCOMPARE(keys, (QStringList{u"clientIDs"_s, u"collection"_s, u"id"_s, u"ownerIDs"_s, u"owners"_s,
                                    u"projectIDs"_s, u"title"_s}));
        QCOMPARE(minimalRecord().toJson().value("collection"_L1), QJsonValue(u"finance"_s));
    }

    void readRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");

        // Keeps each rule on one line; strings, numbers, arrays and null all convert to QJsonValue
        // at the call.
        const auto row = [](const char *name, const char *key, const QJsonValue &value, bool readable) {
            QTest::newRow(name) << QString::fromLatin1(key) << value << readable;
        };
        row("id missing", "id", missing, false);
        row("id null", "id", QJsonValue::Null, false);
        row("id number", "id", 7, false);
        row("collection missing", "collection", missing, false);
        // Collection names must match exactly: "Tasks" differs in case and "task" lacks a letter,
        // so both are refused, while "projects" is read.
        row("collection capitalised", "collection", u"Tasks"_s, false);
        row("collection unknown", "collection", u"task"_s, false);
        row("collection of another kind", "collection", u"projects"_s, true);
        row("title missing", "title", missing, false);
        row("title null", "title", QJsonValue::Null, false);
        // An optional key may be missing or null, but a value of the wrong type makes the whole
        // record unreadable instead of being dropped.
        row("status missing", "status", missing, true);
        row("status null", "status", QJsonValue::Null, true);
        row("status number", "status", 1, false);
        row("priority array", "priority", QJsonArray{u"High"_s}, false);
        // The lists are required on reading, just as they are written on saving: a missing key or
        // null is not taken for an empty list.
        row("owners missing", "owners", missing, false);
        row("owners null", "owners", QJsonValue::Null, false);
        row("owners string", "owners", u"Ada"_s, false);
        // One element of the wrong type is enough to refuse the list, and with it the record.
        row("owners with number", "owners", QJsonArray{u"Ada"_s, 2}, false);
        row("ownerIDs missing", "ownerIDs", missing, false);
        row("dueDate null", "dueDate", QJsonValue::Null, true);
        row("dueDate number", "dueDate", 20260301, false);
        row("summary bool", "summary", true, false);
        row("projectIDs missing", "projectIDs", missing, false);
        row("clientIDs object", "clientIDs", QJsonObject{}, false);
        row("workType missing", "workType", missing, true);
        row("lastEditedAt number", "lastEditedAt", 1.5, false);
        row("url null", "url", QJsonValue::Null, true);
        row("url missing", "url", missing, true);
        // An empty string does not stand for "no URL"; only null or a missing key does.
        row("url empty", "url", u""_s, false);
        // Without a scheme this parses as a relative URL, which is refused. The next row has a
        // scheme but a bare space in its path.
        row("url relative", "url", u"www.notion.so/page"_s, false);
        row("url malformed", "url", u"https://www.notion.so/a page"_s, false);
        row("url number", "url", 3, false);
        row("properties null", "properties", QJsonValue::Null, true);
        row("properties missing", "properties", missing, true);
        row("properties object", "properties", QJsonObject{}, false);
        // The field has a name and nothing else. It is not skipped: the record as a whole becomes
        // unreadable.
        row("properties with unreadable field", "properties", QJsonArray{QJsonObject{{u"name"_s, u"Spec"_s}}},
            false);
        row("meetingIDs null", "meetingIDs", QJsonValue::Null, true);
        row("meetingIDs with null", "meetingIDs", QJsonArray{QJsonValue::Null}, false);
        // Keys the reader does not know are ignored, so an object with additional data can still
        // be read.
        row("unknown key", "reviewer", u"Ada"_s, true);
    }

    void readRules()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);

        QJsonObject object = fullRecord().toJson();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);

        const std::optional<WorkRecord> record = WorkRecord::fromJson(object);
        QCOMPARE(record.has_value(), readable);
        // A null that was accepted must come back as absent, so writing the record again leaves
        // the key out rather than writing null. Refused rows have no record to check.
        if (record && (value.isUndefined() || value.isNull()))
            QVERIFY(!record->toJson().contains(key));
    }

    void readsOnlyObjects()
    {
        // An array is not unwrapped, even when its only element is a readable record.
        QVERIFY(!WorkRecord::fromJson(QJsonArray{fullRecord().toJson()}));
        QVERIFY(!WorkRecord::fromJson(QJsonValue::Null));
    }
};

PELM_TEST_CLASS(WorkRecordJsonTest)

#include "WorkRecordJsonTest.moc"
