/*
 * Stores a Notion page's text, decoded properties and warnings as JSON and reads them back.
 * Properties are nested NotionField records handled through RecordJson. The complete flag and the
 * warnings travel with the text, so a stored page still tells whether something was left out.
 */
#include "NotionPageContent.h"

#include "RecordJson.h"
#include "StoredDate.h"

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
    const QJsonObject object = value.toObject();

    // The date comes back as an optional, so it is checked before it is copied into the content.
    const std::optional<QDateTime> checkedAt = StoredDate::fromJson(object.value("checkedAt"_L1));
    if (!checkedAt)
        return std::nullopt;

    NotionPageContent content;
    content.checkedAt = *checkedAt;
    // Any unreadable field, nested properties included, rejects the whole page.
    if (!RecordJson::readText(object, "id"_L1, content.id) ||
        !RecordJson::readText(object, "title"_L1, content.title) ||
        !RecordJson::readText(object, "markdown"_L1, content.markdown) ||
        !RecordJson::readRecords(object, "properties"_L1, content.properties) ||
        !RecordJson::readBool(object, "complete"_L1, content.complete) ||
        !RecordJson::readTextList(object, "warnings"_L1, content.warnings))
        return std::nullopt;
    return content;
}

} // namespace PelmCore
