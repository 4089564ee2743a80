/*
 * Converts a work record to a JSON object and back. The two directions share nothing but their key
 * names, so a key renamed on one side must be renamed on the other. Writing leaves out the key of
 * an absent optional, while the id, collection, title and plain lists are written even when empty.
 * Reading collects its values through one JsonFieldReader and gives a whole record or none.
 */
#include "PelmCore/records/WorkRecord.h"

#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/records/RecordJson.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

QJsonObject WorkRecord::toJson() const
{
    QJsonObject object{
        {u"id"_s, id},
        {u"collection"_s, collection.rawValue()},
        {u"title"_s, title},
        {u"owners"_s, RecordJson::textArray(owners)},
        {u"ownerIDs"_s, RecordJson::textArray(ownerIDs)},
        {u"projectIDs"_s, RecordJson::textArray(projectIDs)},
        {u"clientIDs"_s, RecordJson::textArray(clientIDs)},
    };
    // Tests for presence, not for content: a status that is present but empty still gets its key,
    // so it stays distinct from an absent one.
    const auto insertText = [&object](const QString &key, const std::optional<QString> &text) {
        if (text)
            object.insert(key, *text);
    };
    insertText(u"status"_s, status);
    insertText(u"priority"_s, priority);
    insertText(u"dueDate"_s, dueDate);
    insertText(u"summary"_s, summary);
    insertText(u"workType"_s, workType);
    insertText(u"lastEditedAt"_s, lastEditedAt);
    if (url)
        object.insert(u"url"_s, RecordJson::linkText(*url));
    if (properties)
        object.insert(u"properties"_s, RecordJson::recordArray(*properties));
    if (meetingIDs)
        object.insert(u"meetingIDs"_s, RecordJson::textArray(*meetingIDs));
    return object;
}

std::optional<WorkRecord> WorkRecord::fromJson(const QJsonValue &value)
{
    // QJsonValue::toObject() turns anything else into an empty object without complaint, so the
    // type is checked first.
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());

    // An unknown collection ends the read here; otherwise the record would keep its default,
    // tasks.
    const std::optional<PelmCollection> collection =
        PelmCollection::fromRawValue(reader.string("collection"));
    if (!collection)
        return std::nullopt;

    WorkRecord record;
    record.collection = *collection;
    record.id = reader.string("id");
    record.title = reader.string("title");
    record.status = reader.optionalString("status");
    record.priority = reader.optionalString("priority");
    record.owners = reader.stringList("owners");
    record.ownerIDs = reader.stringList("ownerIDs");
    record.dueDate = reader.optionalString("dueDate");
    record.summary = reader.optionalString("summary");
    record.projectIDs = reader.stringList("projectIDs");
    record.clientIDs = reader.stringList("clientIDs");
    record.workType = reader.optionalString("workType");
    record.lastEditedAt = reader.optionalString("lastEditedAt");
    record.url = reader.optionalLink("url");
    record.meetingIDs = reader.optionalStringList("meetingIDs");
    record.properties = reader.optionalRecords<NotionField>("properties");
    // The reads above are not checked one by one, so a new field must be read before this test.
    if (reader.failed())
        return std::nullopt;
    return record;
}

} // namespace PelmCore
