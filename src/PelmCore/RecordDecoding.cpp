#include "RecordDecoding.h"

#include "NameOrder.h"
#include "NotionJson.h"
#include "PropertyDecoding.h"

#include <QJsonArray>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace PelmCore::RecordDecoding {

namespace {

struct CollectionProperties {
    QLatin1String owner;
    QLatin1String date;
};

CollectionProperties propertiesOf(PelmCollection collection)
{
    switch (collection.value()) {
    case PelmCollection::projects:
        return {"Owner"_L1, "Target Date"_L1};
    case PelmCollection::tasks:
        return {"Assignee"_L1, "Due Date"_L1};
    case PelmCollection::clients:
        return {"Account Owner"_L1, "Next Review"_L1};
    case PelmCollection::meetings:
        return {"Owner"_L1, "Date"_L1};
    case PelmCollection::people:
    case PelmCollection::decisions:
    case PelmCollection::documents:
    case PelmCollection::knowledge:
    case PelmCollection::migration:
    case PelmCollection::finance:
        break;
    }
    return {"Owner"_L1, "Review Date"_L1};
}

std::optional<QString> stringAt(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The array under `key` when every element of it is an object.
std::optional<QJsonArray> objectArray(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            return std::nullopt;
    }
    return array;
}

// properties[property][member]["name"], the chosen option of a select or status property.
std::optional<QString> optionName(const QJsonObject &properties, QLatin1String property, QLatin1String member)
{
    return stringAt(properties.value(property).toObject().value(member).toObject(), "name"_L1);
}

std::optional<QUrl> absoluteLink(const QJsonObject &page)
{
    const std::optional<QString> text = stringAt(page, "url"_L1);
    if (!text)
        return std::nullopt;
    // The snapshot cache keeps only absolute links, so a relative one is no link at all.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

PelmDataError withoutIDOrTitle()
{
    return PelmDataError::invalidResponse(u"Notion returned a record without an ID or title."_s);
}

} // namespace

Result<WorkRecord, PelmDataError> parseRecord(const QJsonObject &page, PelmCollection collection)
{
    // The configured id is compared as written: Notion writes data-source ids in lower case with
    // hyphens, so that is how a binding must name them. An empty id names no source.
    const std::optional<QString> dataSourceID =
        stringAt(page.value("parent"_L1).toObject(), "data_source_id"_L1);
    if (!dataSourceID || dataSourceID->isEmpty() || dataSourceID->toLower() != collection.dataSourceID()) {
        return PelmDataError::invalidResponse(u"Notion returned a record outside the Pelm "_s +
                                              collection.displayName() + u" source."_s);
    }

    const std::optional<QString> id = stringAt(page, "id"_L1);
    if (!id || !NotionJson::validID(*id))
        return withoutIDOrTitle();

    const QJsonValue propertiesValue = page.value("properties"_L1);
    if (!propertiesValue.isObject())
        return withoutIDOrTitle();
    // Every property is decoded in the page's order; the first of type "title" is the title.
    const QJsonObject properties = propertiesValue.toObject();
    QList<NotionField> fields;
    fields.reserve(properties.size());
    std::optional<QString> title;
    bool titleFound = false;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (!it.value().isObject())
            return withoutIDOrTitle();
        fields.append(PropertyDecoding::notionField(it.key(), it.value().toObject(), false));
        if (!titleFound && fields.constLast().type == "title"_L1) {
            titleFound = true;
            title = text(it.value());
        }
    }
    if (!title)
        return withoutIDOrTitle();
    NameOrder::sort(fields);

    const CollectionProperties named = propertiesOf(collection);
    WorkRecord record;
    record.id = *id;
    record.collection = collection;
    record.title = *title;
    record.status = optionName(properties, "Status"_L1, "select"_L1);
    if (!record.status)
        record.status = optionName(properties, "Status"_L1, "status"_L1);
    record.priority = optionName(properties, "Priority"_L1, "select"_L1);
    for (const TeamMember &person : people(properties.value(named.owner))) {
        record.owners.append(person.name);
        record.ownerIDs.append(person.id);
    }
    record.dueDate =
        stringAt(properties.value(named.date).toObject().value("date"_L1).toObject(), "start"_L1);
    record.summary = text(properties.value("Notes"_L1));
    if (!record.summary)
        record.summary = text(properties.value("Rationale"_L1));
    if (!record.summary)
        record.summary = text(properties.value("Next Action"_L1));
    record.projectIDs =
        relationIDs(properties.value("Project Relation"_L1)) + relationIDs(properties.value("Projects"_L1));
    record.clientIDs =
        relationIDs(properties.value("Client Relation"_L1)) + relationIDs(properties.value("Client"_L1));
    record.workType = optionName(properties, "Work Type"_L1, "select"_L1);
    record.lastEditedAt = stringAt(page, "last_edited_time"_L1);
    record.url = absoluteLink(page);
    record.properties = std::move(fields);
    if (collection == PelmCollection::tasks)
        record.meetingIDs = relationIDs(properties.value("Meeting"_L1));
    return record;
}

std::optional<QString> text(const QJsonValue &property)
{
    if (!property.isObject())
        return std::nullopt;
    const QJsonObject object = property.toObject();
    // A title list, even an empty one, is the whole text; only without one is "rich_text" read.
    std::optional<QJsonArray> items = objectArray(object, "title"_L1);
    if (!items)
        items = objectArray(object, "rich_text"_L1);
    if (!items)
        return std::nullopt;

    QString plain;
    for (const QJsonValue &item : std::as_const(*items)) {
        const QJsonObject piece = item.toObject();
        if (const std::optional<QString> plainText = stringAt(piece, "plain_text"_L1))
            plain += *plainText;
        else if (const std::optional<QString> content =
                     stringAt(piece.value("text"_L1).toObject(), "content"_L1))
            plain += *content;
    }
    if (plain.isEmpty())
        return std::nullopt;
    return plain;
}

QList<TeamMember> people(const QJsonValue &property)
{
    QList<TeamMember> people;
    const std::optional<QJsonArray> items = objectArray(property.toObject(), "people"_L1);
    if (!items)
        return people;
    for (const QJsonValue &item : *items) {
        const QJsonObject person = item.toObject();
        if (const std::optional<QString> id = stringAt(person, "id"_L1))
            people.append({*id, stringAt(person, "name"_L1).value_or(u"Team member"_s)});
    }
    return people;
}

QStringList relationIDs(const QJsonValue &property)
{
    QStringList ids;
    const std::optional<QJsonArray> items = objectArray(property.toObject(), "relation"_L1);
    if (!items)
        return ids;
    for (const QJsonValue &item : *items) {
        if (const std::optional<QString> id = stringAt(item.toObject(), "id"_L1))
            ids.append(*id);
    }
    return ids;
}

} // namespace PelmCore::RecordDecoding
