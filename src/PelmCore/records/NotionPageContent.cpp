#include "PelmCore/records/NotionPageContent.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/records/RecordJson.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

QJsonObject NotionPageContent::toJson() const
{
    return QJsonObject{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"markdown"_s, markdown},
        {u"properties"_s, RecordJson::recordArray(properties)},
        {u"checkedAt"_s, StoredDate::toJson(checkedAt)},
        {u"complete"_s, complete},
        {u"warnings"_s, RecordJson::textArray(warnings)},
    };
}

std::optional<NotionPageContent> NotionPageContent::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    NotionPageContent content;
    content.checkedAt = reader.date("checkedAt");
    content.id = reader.string("id");
    content.title = reader.string("title");
    content.markdown = reader.string("markdown");
    content.properties = reader.records<NotionField>("properties");
    content.complete = reader.boolean("complete");
    content.warnings = reader.stringList("warnings");
    if (reader.failed())
        return std::nullopt;
    return content;
}

} // namespace PelmCore
