/*
 * Stores one page property as a JSON object and reads it back under the same keys, so a key
 * renamed in one method must be renamed in the other.
 */
#include "PelmCore/records/NotionField.h"

#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/records/RecordJson.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

QJsonObject NotionField::toJson() const
{
    QJsonObject object{
        {u"name"_s, name},         {u"value"_s, value},
        {u"type"_s, type},         {u"relatedPageIDs"_s, RecordJson::textArray(relatedPageIDs)},
        {u"complete"_s, complete},
    };
    // A property without a link gets no key at all, rather than a null value.
    if (url)
        object.insert(u"url"_s, RecordJson::linkText(*url));
    return object;
}

std::optional<NotionField> NotionField::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    NotionField field;
    field.name = reader.string("name");
    field.value = reader.string("value");
    field.type = reader.string("type");
    field.relatedPageIDs = reader.stringList("relatedPageIDs");
    field.url = reader.optionalLink("url");
    field.complete = reader.boolean("complete");
    // Asked once after all the reads: one failed key discards the whole field.
    if (reader.failed())
        return std::nullopt;
    return field;
}

} // namespace PelmCore
