#include "RecordDecoding.h"

#include "NameOrder.h"
#include "NotionJson.h"
#include "PropertyDecoding.h"

#include <QJsonArray>
#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace PelmCore::RecordDecoding {

namespace {

// The properties a record reads by name.
enum NamedProperty {
    status,
    priority,
    owner,
    date,
    notes,
    rationale,
    nextAction,
    projectRelation,
    projects,
    clientRelation,
    client,
    workType,
    meeting,
    namedPropertyCount
};

using PropertyNames = std::array<QLatin1String, namedPropertyCount>;

PropertyNames propertyNames(PelmCollection collection)
{
    QLatin1String owner = "Owner"_L1;
    QLatin1String date = "Review Date"_L1;
    switch (collection.value()) {
    case PelmCollection::projects:
        date = "Target Date"_L1;
        break;
    case PelmCollection::tasks:
        owner = "Assignee"_L1;
        date = "Due Date"_L1;
        break;
    case PelmCollection::clients:
        owner = "Account Owner"_L1;
        date = "Next Review"_L1;
        break;
    case PelmCollection::meetings:
        date = "Date"_L1;
        break;
    case PelmCollection::people:
    case PelmCollection::decisions:
    case PelmCollection::documents:
    case PelmCollection::knowledge:
    case PelmCollection::migration:
    case PelmCollection::finance:
        break;
    }
    return {"Status"_L1,
            "Priority"_L1,
            owner,
            date,
            "Notes"_L1,
            "Rationale"_L1,
            "Next Action"_L1,
            "Project Relation"_L1,
            "Projects"_L1,
            "Client Relation"_L1,
            "Client"_L1,
            "Work Type"_L1,
            "Meeting"_L1};
}

// A named property as met while the page's properties are decoded: its JSON (undefined when the
// page lacks it) and the index of its field.
struct MetProperty {
    QJsonValue json;
    qsizetype field = -1;
};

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

// property[member]["name"], the chosen option of a select or status property.
std::optional<QString> optionName(const QJsonValue &property, QLatin1String member)
{
    return stringAt(property.toObject().value(member).toObject(), "name"_L1);
}

// The plain text of a title or rich-text property as text() reads it. A field that shows its text
// whole already holds it: one shorter than the limit was not cut (a cut keeps at least as many
// UTF-16 units as the limit), and "Empty" may stand for no text. A rich-text property read by
// text() through a "title" list of its own is the exception.
std::optional<QString> plainText(const QJsonValue &property, const NotionField &field)
{
    const bool shownWhole =
        field.value.size() < PropertyDecoding::maximumCharacters && field.value != "Empty"_L1;
    if (shownWhole &&
        (field.type == "title"_L1 || (field.type == "rich_text"_L1 &&
                                      !NotionJson::isArrayOfObjects(property.toObject().value("title"_L1)))))
        return field.value;
    return text(property);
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
    // Every property is decoded in the page's order; the first of type "title" is the title. The
    // properties the record reads by name are picked up on the way.
    const QJsonObject properties = propertiesValue.toObject();
    const PropertyNames names = propertyNames(collection);
    std::array<MetProperty, namedPropertyCount> met;
    QList<NotionField> fields;
    fields.reserve(properties.size());
    std::optional<QString> title;
    bool titleFound = false;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        const QJsonValue property = it.value();
        if (!property.isObject())
            return withoutIDOrTitle();
        const QString name = it.key();
        fields.append(PropertyDecoding::notionField(name, property.toObject(), false));
        if (!titleFound && fields.constLast().type == "title"_L1) {
            titleFound = true;
            title = plainText(property, fields.constLast());
        }
        if (const auto named = std::find(names.cbegin(), names.cend(), name); named != names.cend())
            met[named - names.cbegin()] = {property, fields.size() - 1};
    }
    if (!title)
        return withoutIDOrTitle();

    const auto summary = [&](NamedProperty named) -> std::optional<QString> {
        const MetProperty &property = met[named];
        return property.field < 0 ? std::nullopt : plainText(property.json, fields.at(property.field));
    };
    // A relation's field holds the same ids relationIDs() reads.
    const auto related = [&](NamedProperty named) {
        const MetProperty &property = met[named];
        if (property.field >= 0 && fields.at(property.field).type == "relation"_L1)
            return fields.at(property.field).relatedPageIDs;
        return relationIDs(property.json);
    };

    WorkRecord record;
    record.id = *id;
    record.collection = collection;
    record.title = *title;
    record.status = optionName(met[status].json, "select"_L1);
    if (!record.status)
        record.status = optionName(met[status].json, "status"_L1);
    record.priority = optionName(met[priority].json, "select"_L1);
    for (const TeamMember &person : people(met[owner].json)) {
        record.owners.append(person.name);
        record.ownerIDs.append(person.id);
    }
    record.dueDate = stringAt(met[date].json.toObject().value("date"_L1).toObject(), "start"_L1);
    record.summary = summary(notes);
    if (!record.summary)
        record.summary = summary(rationale);
    if (!record.summary)
        record.summary = summary(nextAction);
    record.projectIDs = related(projectRelation) + related(projects);
    record.clientIDs = related(clientRelation) + related(client);
    record.workType = optionName(met[workType].json, "select"_L1);
    record.lastEditedAt = stringAt(page, "last_edited_time"_L1);
    record.url = absoluteLink(page);
    if (collection == PelmCollection::tasks)
        record.meetingIDs = related(meeting);
    NameOrder::sort(fields);
    record.properties = std::move(fields);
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
