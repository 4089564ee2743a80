/*
 * Turns a WorkRecord into a JSON object and back. Writing leaves out the key of an optional field
 * that holds no value, and reading takes a missing key as no value, so absence survives the round
 * trip. Reading settles the collection first, then the plain fields, then the nested properties,
 * and a failure at any stage gives nullopt for the whole record. Both methods must spell the keys
 * alike.
 */
#include "WorkRecord.h"

#include "RecordJson.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

QJsonObject WorkRecord::toJson() const
{
    // These keys are written even when the text or list is empty, because fromJson() refuses a
    // record that lacks one of them.
    QJsonObject object{
        {u"id"_s, id},
        {u"collection"_s, collection.rawValue()},
        {u"title"_s, title},
        {u"owners"_s, RecordJson::textArray(owners)},
        {u"ownerIDs"_s, RecordJson::textArray(ownerIDs)},
        {u"projectIDs"_s, RecordJson::textArray(projectIDs)},
        {u"clientIDs"_s, RecordJson::textArray(clientIDs)},
    };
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
    // An empty list is written as [] and so stays distinct from an absent one, which gets no key.
    if (properties)
        object.insert(u"properties"_s, RecordJson::recordArray(*properties));
    if (meetingIDs)
        object.insert(u"meetingIDs"_s, RecordJson::textArray(*meetingIDs));
    return object;
}

std::optional<WorkRecord> WorkRecord::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    QString collectionText;
    if (!RecordJson::readText(object, "collection"_L1, collectionText))
        return std::nullopt;
    const std::optional<PelmCollection> collection = PelmCollection::fromRawValue(collectionText);
    if (!collection)
        return std::nullopt;

    WorkRecord record;
    record.collection = *collection;
    // The chain stops at the first key that breaks its form, so the record may be only partly
    // filled when this is false and must not be returned.
    const bool readable = RecordJson::readText(object, "id"_L1, record.id) &&
                          RecordJson::readText(object, "title"_L1, record.title) &&
                          RecordJson::readOptionalText(object, "status"_L1, record.status) &&
                          RecordJson::readOptionalText(object, "priority"_L1, record.priority) &&
                          RecordJson::readTextList(object, "owners"_L1, record.owners) &&
                          RecordJson::readTextList(object, "ownerIDs"_L1, record.ownerIDs) &&
                          RecordJson::readOptionalText(object, "dueDate"_L1, record.dueDate) &&
                          RecordJson::readOptionalText(object, "summary"_L1, record.summary) &&
                          RecordJson::readTextList(object, "projectIDs"_L1, record.projectIDs) &&
                          RecordJson::readTextList(object, "clientIDs"_L1, record.clientIDs) &&
                          RecordJson::readOptionalText(object, "workType"_L1, record.workType) &&
                          RecordJson::readOptionalText(object, "lastEditedAt"_L1, record.lastEditedAt) &&
                          RecordJson::readOptionalLink(object, "url"_L1, record.url) &&
                          RecordJson::readOptionalTextList(object, "meetingIDs"_L1, record.meetingIDs);
    if (!readable)
        return std::nullopt;

    const QJsonValue properties = object.value("properties"_L1);
    // readRecords() insists on an array, so missing and null are sorted out here; without this
    // test a record written without properties could not be read back.
    if (!properties.isUndefined() && !properties.isNull()) {
        QList<NotionField> fields;
        if (!RecordJson::readRecords(object, "properties"_L1, fields))
            return std::nullopt;
        record.properties = std::move(fields);
    }
    return record;
}

} // namespace PelmCore
