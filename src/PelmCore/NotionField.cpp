/*
 * Converts one decoded Notion property to and from JSON. The link is written only when there is
 * one, and reading takes it through the optional reader to match; the other fields use the
 * required form of their readers.
 */
#include "NotionField.h"

#include "RecordJson.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

QJsonObject NotionField::toJson() const
{
    QJsonObject object{
        {u"name"_s, name},         {u"value"_s, value},
        {u"type"_s, type},         {u"relatedPageIDs"_s, RecordJson::textArray(relatedPageIDs)},
        {u"complete"_s, complete},
    };
    if (url)
        object.insert(u"url"_s, RecordJson::linkText(*url));
    return object;
}

std::optional<NotionField> NotionField::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    NotionField field;
    // The first unreadable field ends the chain and discards the partly filled field.
    if (!RecordJson::readText(object, "name"_L1, field.name) ||
        !RecordJson::readText(object, "value"_L1, field.value) ||
        !RecordJson::readText(object, "type"_L1, field.type) ||
        !RecordJson::readTextList(object, "relatedPageIDs"_L1, field.relatedPageIDs) ||
        !RecordJson::readOptionalLink(object, "url"_L1, field.url) ||
        !RecordJson::readBool(object, "complete"_L1, field.complete))
        return std::nullopt;
    return field;
}

} // namespace PelmCore
