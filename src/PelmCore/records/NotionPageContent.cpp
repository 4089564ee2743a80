/*
 * Decides whether a stored page text still matches the page, and converts the page to and from
 * JSON. The currency test combines two conditions: the edit stamp is unchanged, and the read began
 * late enough after it.
 */
#include "PelmCore/records/NotionPageContent.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/records/RecordJson.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

namespace {

// Notion's edit stamps are to the minute.
constexpr qint64 stampResolutionSeconds = 60;

} // namespace

bool NotionPageContent::holdsEditsUpTo(const QString &lastEditedAt, const QDateTime &readBegan)
{
    const QDateTime stamp = QDateTime::fromString(lastEditedAt, Qt::ISODateWithMs);
    // With a stamp of 10:05:00, a read begun at 10:06:00 passes and one begun at 10:05:59 does
    // not, since a later edit in minute 10:05 would carry the same stamp.
    return stamp.isValid() && readBegan.isValid() && stamp.addSecs(stampResolutionSeconds) <= readBegan;
}

bool NotionPageContent::isCurrentFor(const std::optional<QString> &listedLastEditedAt) const
{
    // Stamps are compared as text, so the same moment written differently counts as changed. An
    // absent listed stamp never equals a present one. The time in checkedAt serves as the start of
    // the read.
    return lastEditedAt && listedLastEditedAt == lastEditedAt && holdsEditsUpTo(*lastEditedAt, checkedAt);
}

QJsonObject NotionPageContent::toJson() const
{
    QJsonObject json{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"markdown"_s, markdown},
        {u"properties"_s, RecordJson::recordArray(properties)},
        {u"checkedAt"_s, StoredDate::toJson(checkedAt)},
        {u"complete"_s, complete},
        {u"warnings"_s, RecordJson::textArray(warnings)},
    };
    if (lastEditedAt)
        json.insert(u"lastEditedAt"_s, *lastEditedAt);
    return json;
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
    // A missing stamp does not fail the read; the content then never counts as current.
    content.lastEditedAt = reader.optionalString("lastEditedAt");
    if (reader.failed())
        return std::nullopt;
    return content;
}

} // namespace PelmCore
