/*
 * Converts page property values between the short, written, stored and served forms. A fixture
 * value passes through writtenFromShortForm and then, like a client's write, through stored, which
 * checks it by type and fills in what a reader expects. Reads take the stored object and either
 * cut its long lists with served or list every entry with items. The functions keep no state of
 * their own, but stored may add an option to the schema entry it is given, so its caller has to
 * save that entry.
 */
#include "support/NotionPropertyValues.h"

#include "support/NotionReply.h"
#include "support/NotionWorkspaceStore.h"

#include <QUuid>

namespace PelmTest::NotionPropertyValues {

namespace {

QJsonObject option(const QString &name)
{
    return {{key("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {key("name"), name},
            {key("color"), key("default")}};
}

// The option of a select, multi-select or status schema entry with that name. Like Notion, a write
// adds a missing select option to the schema; status options are never added.
std::optional<QJsonObject> choose(QJsonObject &schemaProperty, const QString &type, const QString &name)
{
    QJsonObject choices = schemaProperty.value(type).toObject();
    QJsonArray options = choices.value(key("options")).toArray();
    // The comparison is exact, so "done" does not find "Done" and, for a select, becomes a second
    // option.
    for (const QJsonValue &existing : std::as_const(options)) {
        if (existing.toObject().value(key("name")).toString() == name)
            return existing.toObject();
    }
    if (type == key("status"))
        return std::nullopt;
    const QJsonObject added = option(name);
    options.append(added);
    // Qt's JSON getters return copies, so the grown list has to be put back at both levels;
    // otherwise the next write of the same name would create another option with another id.
    choices.insert(key("options"), options);
    schemaProperty.insert(type, choices);
    return added;
}

// Absent means refused, here and in the other helpers, while a JSON null inside the optional is an
// accepted, cleared value. From each item only text.content is kept; formatting and links take the
// defaults of richTextItem. One item without that string refuses the whole list, and an empty list
// clears the property.
std::optional<QJsonValue> storedRichText(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray result;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonValue content = item.toObject().value(key("text")).toObject().value(key("content"));
        if (!content.isString())
            return std::nullopt;
        result.append(richTextItem(content.toString()));
    }
    return result;
}

// Shared by people, which pass users, and relations, which pass null and keep just the id.
std::optional<QJsonValue> storedIDs(const QJsonValue &value, const QHash<QString, QJsonObject> *users)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray result;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonValue id = item.toObject().value(key("id"));
        if (!id.isString())
            return std::nullopt;
        if (users) {
            // Notion knows a person by any form of the id; the answer keeps the form it was given.
            QJsonObject known{{key("object"), key("user")}, {key("id"), id}};
            const QString person = NotionWorkspaceStore::normalizedID(id.toString());
            for (const QJsonObject &user : *users) {
                // An id that is not a UUID normalizes to an empty string. Without this test it
                // would match a user whose id also normalizes to nothing.
                if (!person.isEmpty() &&
                    NotionWorkspaceStore::normalizedID(user.value(key("id")).toString()) == person) {
                    known = user;
                    known.insert(key("id"), id);
                    break;
                }
            }
            result.append(known);
        } else {
            result.append(QJsonObject{{key("id"), id}});
        }
    }
    return result;
}

std::optional<QJsonValue> storedDate(const QJsonValue &value)
{
    if (value.isNull())
        return value;
    const QJsonObject date = value.toObject();
    const QJsonValue end = date.value(key("end"));
    if (!date.value(key("start")).isString() || !(end.isUndefined() || end.isNull() || end.isString()))
        return std::nullopt;
    // The end may be left out of a write, but the stored form has it in any case, as null if need
    // be.
    return QJsonObject{{key("start"), date.value(key("start"))},
                       {key("end"), end.isString() ? end : QJsonValue()},
                       {key("time_zone"), QJsonValue()}};
}

std::optional<QJsonValue> storedValue(QJsonObject &schemaProperty, const QString &type,
                                      const QJsonValue &value, const QHash<QString, QJsonObject> &users)
{
    if (type == key("title") || type == key("rich_text"))
        return storedRichText(value);
    if (type == key("select") || type == key("status")) {
        if (value.isNull())
            return value;
        const QJsonValue name = value.toObject().value(key("name"));
        if (!name.isString())
            return std::nullopt;
        const std::optional<QJsonObject> chosen = choose(schemaProperty, type, name.toString());
        return chosen ? std::optional<QJsonValue>(*chosen) : std::nullopt;
    }
    if (type == key("multi_select")) {
        if (!value.isArray())
            return std::nullopt;
        QJsonArray result;
        for (const QJsonValue &item : value.toArray()) {
            const QJsonValue name = item.toObject().value(key("name"));
            if (!name.isString())
                return std::nullopt;
            // Dereferencing works because choose gives up only for status. A name listed twice
            // finds the option its first mention added, so both entries share one id.
            result.append(*choose(schemaProperty, type, name.toString()));
        }
        return result;
    }
    if (type == key("people"))
        return storedIDs(value, &users);
    if (type == key("relation"))
        return storedIDs(value, nullptr);
    if (type == key("date"))
        return storedDate(value);
    if (type == key("url") || type == key("email") || type == key("phone_number"))
        return value.isNull() || value.isString() ? std::optional<QJsonValue>(value) : std::nullopt;
    if (type == key("number"))
        return value.isNull() || value.isDouble() ? std::optional<QJsonValue>(value) : std::nullopt;
    if (type == key("checkbox"))
        return value.isBool() ? std::optional<QJsonValue>(value) : std::nullopt;
    // Types without a branch above, such as files, can be held empty but not written.
    return std::nullopt;
}

} // namespace

QJsonObject richTextItem(const QString &text)
{
    return {{key("type"), key("text")},
            {key("text"), QJsonObject{{key("content"), text}, {key("link"), QJsonValue()}}},
            {key("annotations"), QJsonObject{{key("bold"), false},
                                             {key("italic"), false},
                                             {key("strikethrough"), false},
                                             {key("underline"), false},
                                             {key("code"), false},
                                             {key("color"), key("default")}}},
            {key("plain_text"), text},
            {key("href"), QJsonValue()}};
}

QJsonObject empty(const QJsonObject &schemaProperty)
{
    const QString type = schemaProperty.value(key("type")).toString();
    QJsonObject property{{key("id"), schemaProperty.value(key("id"))}, {key("type"), type}};
    // The value's shape follows the type: list types start as [], a checkbox as false and the rest
    // as null.
    if (isPaginated(type) || type == key("multi_select") || type == key("files"))
        property.insert(type, QJsonArray());
    else if (type == key("checkbox"))
        property.insert(type, false);
    else
        property.insert(type, QJsonValue());
    if (type == key("relation"))
        property.insert(key("has_more"), false);
    return property;
}

std::optional<QJsonObject> stored(QJsonObject &schemaProperty, const QJsonValue &written,
                                  const QHash<QString, QJsonObject> &users, QString *error)
{
    const QString name = schemaProperty.value(key("name")).toString();
    const QString type = schemaProperty.value(key("type")).toString();
    const QJsonObject object = written.toObject();
    // The written object must hold a key named like the type: for a status property called Stage,
    // {"select": …} is refused before its content is looked at, with "Stage is expected to be
    // status."
    const std::optional<QJsonValue> value =
        object.contains(type) ? storedValue(schemaProperty, type, object.value(type), users) : std::nullopt;
    if (!value) {
        *error = name % QLatin1String(" is expected to be ") % type % QLatin1Char('.');
        return std::nullopt;
    }
    QJsonObject property{{key("id"), schemaProperty.value(key("id"))}, {key("type"), type}, {type, *value}};
    if (type == key("relation"))
        property.insert(key("has_more"), false);
    return property;
}

QJsonObject writtenFromShortForm(const QString &type, const QJsonValue &shortForm)
{
    if (shortForm.isObject() && shortForm.toObject().contains(type))
        return shortForm.toObject();
    // Types without a branch below, such as number, checkbox and url, pass unchanged. So does null
    // for a select, status or date, which later clears the property.
    QJsonValue value = shortForm;
    if (type == key("title") || type == key("rich_text")) {
        value = QJsonArray{QJsonObject{{key("text"), QJsonObject{{key("content"), shortForm.toString()}}}}};
    } else if ((type == key("select") || type == key("status")) && shortForm.isString()) {
        value = QJsonObject{{key("name"), shortForm}};
    } else if (type == key("multi_select") || type == key("people") || type == key("relation")) {
        const QString field = type == key("multi_select") ? key("name") : key("id");
        // ["A", "B"] becomes [{"name": "A"}, {"name": "B"}] for a multi-select. Anything that is
        // not a list counts as an empty one.
        QJsonArray list;
        for (const QJsonValue &item : shortForm.toArray())
            list.append(QJsonObject{{field, item}});
        value = list;
    } else if (type == key("date") && shortForm.isString()) {
        value = QJsonObject{{key("start"), shortForm}};
    }
    return {{type, value}};
}

QJsonObject served(const QJsonObject &storedProperty)
{
    const QString type = storedProperty.value(key("type")).toString();
    const QJsonArray list = storedProperty.value(type).toArray();
    // A list of exactly 25 entries is served whole; one of 26 loses its last entry and gets
    // has_more true. Only the returned copy is cut.
    if (!isPaginated(type) || list.size() <= referenceLimit)
        return storedProperty;
    QJsonArray first;
    for (int index = 0; index < referenceLimit; ++index)
        first.append(list.at(index));
    QJsonObject property = storedProperty;
    property.insert(type, first);
    property.insert(key("has_more"), true);
    return property;
}

bool isPaginated(const QString &type)
{
    return type == key("title") || type == key("rich_text") || type == key("people") ||
           type == key("relation");
}

QJsonArray items(const QJsonObject &storedProperty)
{
    const QString type = storedProperty.value(key("type")).toString();
    QJsonArray result;
    // Expects the stored form: after served has cut a list, the entries past the limit would be
    // lacking here. A value that is no list gives no items.
    for (const QJsonValue &value : storedProperty.value(type).toArray()) {
        result.append(QJsonObject{{key("object"), key("property_item")},
                                  {key("id"), storedProperty.value(key("id"))},
                                  {key("type"), type},
                                  {type, value}});
    }
    return result;
}

} // namespace PelmTest::NotionPropertyValues
