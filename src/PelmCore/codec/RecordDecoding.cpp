#include "PelmCore/codec/RecordDecoding.h"

#include "PelmCore/codec/CodecMessages.h"
#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/codec/PropertyDecoding.h"
#include "PelmCore/foundation/NameOrder.h"
#include "PelmCore/json/JsonReading.h"
#include "PelmCore/records/NotionID.h"

#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace PelmCore::RecordDecoding {

using JsonReading::objectArray;
using JsonReading::stringAt;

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
template <typename Value>
struct MetProperty {
    Value json = JsonReading::undefined<Value>();
    qsizetype field = -1;
};

// property[member]["name"], the chosen option of a select or status property.
template <typename Value>
std::optional<QString> optionName(const Value &property, QLatin1String member)
{
    return stringAt(property.toObject().value(member).toObject(), "name"_L1);
}

template <typename Value>
std::optional<QString> plainTextOf(const Value &property)
{
    if (!property.isObject())
        return std::nullopt;
    const auto object = property.toObject();
    // A title list, even an empty one, is the whole text; only without one is "rich_text" read.
    auto items = objectArray(object, "title"_L1);
    if (!items)
        items = objectArray(object, "rich_text"_L1);
    if (!items)
        return std::nullopt;

    QString plain;
    for (const Value item : std::as_const(*items)) {
        const auto piece = item.toObject();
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

template <typename Value>
QList<TeamMember> peopleOf(const Value &property)
{
    QList<TeamMember> people;
    const auto items = objectArray(property.toObject(), "people"_L1);
    if (!items)
        return people;
    for (const Value item : *items) {
        const auto person = item.toObject();
        if (const std::optional<QString> id = stringAt(person, "id"_L1))
            people.append({*id, stringAt(person, "name"_L1).value_or(CodecMessages::unnamedPerson())});
    }
    return people;
}

template <typename Value>
QStringList relationIDsOf(const Value &property)
{
    QStringList ids;
    const auto items = objectArray(property.toObject(), "relation"_L1);
    if (!items)
        return ids;
    for (const Value item : *items) {
        if (const std::optional<QString> id = stringAt(item.toObject(), "id"_L1))
            ids.append(*id);
    }
    return ids;
}

// The plain text of a title or rich-text property as text() reads it. A field that shows its text
// whole already holds it: one shorter than the limit was not cut (a cut keeps at least as many
// UTF-16 units as the limit), and "Empty" may stand for no text. A rich-text property read by
// text() through a "title" list of its own is the exception.
template <typename Value>
std::optional<QString> plainText(const Value &property, const NotionField &field)
{
    const bool shownWhole =
        field.value.size() < PropertyDecoding::maximumCharacters && field.value != "Empty"_L1;
    if (shownWhole &&
        (field.type == "title"_L1 || (field.type == "rich_text"_L1 &&
                                      !NotionJson::isArrayOfObjects(property.toObject().value("title"_L1)))))
        return field.value;
    return plainTextOf(property);
}

template <typename Object>
std::optional<QUrl> absoluteLink(const Object &page)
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
    return PelmDataError::invalidResponse(CodecMessages::recordWithoutIDOrTitle());
}

template <typename Object>
Result<WorkRecord, PelmDataError> decodedRecord(const Object &page, PelmCollection collection)
{
    using Value = decltype(page.value("id"_L1));
    const std::optional<QString> dataSourceID =
        stringAt(page.value("parent"_L1).toObject(), "data_source_id"_L1);
    if (!dataSourceID || !collection.isDataSource(*dataSourceID)) {
        return PelmDataError::invalidResponse(CodecMessages::recordOutsideSource(collection.displayName()));
    }

    const std::optional<QString> id = stringAt(page, "id"_L1);
    if (!id || !NotionID(*id).isUUID())
        return withoutIDOrTitle();

    const Value propertiesValue = page.value("properties"_L1);
    if (!propertiesValue.isObject())
        return withoutIDOrTitle();
    // Every property is decoded in the page's order; the first of type "title" is the title. The
    // properties the record reads by name are picked up on the way.
    const auto properties = propertiesValue.toObject();
    const PropertyNames names = propertyNames(collection);
    std::array<MetProperty<Value>, namedPropertyCount> met;
    QList<NotionField> fields;
    fields.reserve(properties.size());
    std::optional<QString> title;
    bool titleFound = false;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        const Value property = it.value();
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
        const MetProperty<Value> &property = met[named];
        return property.field < 0 ? std::nullopt : plainText(property.json, fields.at(property.field));
    };
    // A relation's field holds the same ids relationIDs() reads.
    const auto related = [&](NamedProperty named) {
        const MetProperty<Value> &property = met[named];
        if (property.field >= 0 && fields.at(property.field).type == "relation"_L1)
            return fields.at(property.field).relatedPageIDs;
        return relationIDsOf(property.json);
    };

    WorkRecord record;
    record.id = *id;
    record.collection = collection;
    record.title = *title;
    record.status = optionName(met[status].json, "select"_L1);
    if (!record.status)
        record.status = optionName(met[status].json, "status"_L1);
    record.priority = optionName(met[priority].json, "select"_L1);
    for (const TeamMember &person : peopleOf(met[owner].json)) {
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

} // namespace

Result<WorkRecord, PelmDataError> parseRecord(const QJsonObject &page, PelmCollection collection)
{
    return decodedRecord(page, collection);
}

Result<WorkRecord, PelmDataError> parseRecord(const JsonNode &page, PelmCollection collection)
{
    return decodedRecord(page, collection);
}

std::optional<QString> text(const QJsonValue &property)
{
    return plainTextOf(property);
}

QList<TeamMember> people(const QJsonValue &property)
{
    return peopleOf(property);
}

QStringList relationIDs(const QJsonValue &property)
{
    return relationIDsOf(property);
}

} // namespace PelmCore::RecordDecoding
