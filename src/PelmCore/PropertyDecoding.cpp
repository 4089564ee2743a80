/*
 * Turns Notion's property JSON into a NotionField with readable text, related page ids, an
 * optional web link and a flag telling whether the text is the whole value. The main notionField()
 * finds the kind, checks the shape of the value, builds the text and finally applies the length
 * limit; the other overload wraps separately supplied items as a property and passes them through
 * the same path. Two further functions decide whether a page sits under an expected parent and
 * make a property id fit for a URL path.
 */
#include "PropertyDecoding.h"

#include "Brand.h"
#include "Graphemes.h"

#include <QHash>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace PelmCore::PropertyDecoding {

namespace {

// Longest text a field may show; what goes beyond it is cut off and the field is marked
// incomplete.
constexpr qsizetype maximumCharacters = 100'000;
// Notion returns at most this many items of a list property inside a page object.
constexpr qsizetype truncatedListSize = 25;

// unsupported stands for each type name missing from the table in knownType(). A new kind needs an
// entry there, a shape in wellShaped() and a case in notionField().
enum class Kind {
    title,
    richText,
    select,
    status,
    multiSelect,
    people,
    relation,
    number,
    checkbox,
    url,
    email,
    phoneNumber,
    date,
    createdTime,
    lastEditedTime,
    createdBy,
    lastEditedBy,
    formula,
    rollup,
    uniqueID,
    files,
    verification,
    button,
    unsupported
};

// The name is also the key under which a property holds its value, so notionField() uses it for
// the lookup.
struct KnownType {
    Kind kind;
    // Notion's name of the type, shared by every field of that type.
    QString name;
};

KnownType knownType(const QString &type)
{
    static const QHash<QString, Kind> kinds = {
        {u"title"_s, Kind::title},
        {u"rich_text"_s, Kind::richText},
        {u"select"_s, Kind::select},
        {u"status"_s, Kind::status},
        {u"multi_select"_s, Kind::multiSelect},
        {u"people"_s, Kind::people},
        {u"relation"_s, Kind::relation},
        {u"number"_s, Kind::number},
        {u"checkbox"_s, Kind::checkbox},
        {u"url"_s, Kind::url},
        {u"email"_s, Kind::email},
        {u"phone_number"_s, Kind::phoneNumber},
        {u"date"_s, Kind::date},
        {u"created_time"_s, Kind::createdTime},
        {u"last_edited_time"_s, Kind::lastEditedTime},
        {u"created_by"_s, Kind::createdBy},
        {u"last_edited_by"_s, Kind::lastEditedBy},
        {u"formula"_s, Kind::formula},
        {u"rollup"_s, Kind::rollup},
        {u"unique_id"_s, Kind::uniqueID},
        {u"files"_s, Kind::files},
        {u"verification"_s, Kind::verification},
        {u"button"_s, Kind::button},
    };
    const auto found = kinds.constFind(type);
    // An unlisted type keeps its own name, so the resulting field still tells what Notion sent.
    if (found == kinds.constEnd())
        return {Kind::unsupported, type};
    // Returns the table's own key rather than the caller's string, so fields of one type share the
    // same string data.
    return {found.value(), found.key()};
}

// Missing, null and non-string values all give nothing, while an empty string counts as present.
// Fallbacks built on this therefore stop at an empty string.
std::optional<QString> stringAt(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An undefined value passes neither test, so a missing key is not mistaken for an explicit null.
bool isNullOr(const QJsonValue &value, bool (QJsonValue::*test)() const)
{
    return value.isNull() || (value.*test)();
}

// The elements of an array whose every element is an object; any other value has no items.
QJsonArray objectItems(const QJsonValue &value)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        // One element that is not an object empties the whole list, so a malformed value is not
        // shown in part.
        if (!item.isObject())
            return {};
    }
    return array;
}

// An empty array passes, because an empty list property is a valid value. A value that is not an
// array fails.
bool everyItem(const QJsonValue &value, const std::function<bool(const QJsonObject &)> &test)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (!item.isObject() || !test(item.toObject()))
            return false;
    }
    return true;
}

bool hasString(const QJsonObject &object, QLatin1String key)
{
    return object.value(key).isString();
}

// Accepts the same two places that plainText() reads from, so an item that passes here has text to
// show.
bool isRichTextItem(const QJsonObject &item)
{
    return hasString(item, "plain_text"_L1) ||
           item.value("text"_L1).toObject().value("content"_L1).isString();
}

bool isDateValue(const QJsonValue &value)
{
    // Null is how an unset date arrives and counts as well shaped. A date object needs a start;
    // its end may be missing or null.
    if (value.isNull())
        return true;
    if (!value.isObject())
        return false;
    const QJsonObject date = value.toObject();
    const QJsonValue end = date.value("end"_L1);
    return hasString(date, "start"_L1) && (end.isUndefined() || end.isNull() || end.isString());
}

// Whether `value`, the property's entry under its own type, has the shape that type requires.
bool wellShaped(Kind kind, const QJsonValue &value)
{
    // For a value that is not an object this is empty, so the cases below also test isObject()
    // where that matters.
    const QJsonObject object = value.toObject();
    // Formulas and rollups name their result type in "type" and keep the result under a key of
    // that name. This checks the common part and passes the type on.
    const auto computed = [&](auto &&check) {
        const QJsonValue type = object.value("type"_L1);
        return value.isObject() && type.isString() && check(type.toString());
    };
    switch (kind) {
    case Kind::title:
    case Kind::richText:
        return everyItem(value, isRichTextItem);
    case Kind::people:
    case Kind::relation:
        // An id is enough here, because a person without a readable name is shown by id.
        return everyItem(value, [](const QJsonObject &item) { return hasString(item, "id"_L1); });
    case Kind::multiSelect:
    case Kind::files:
        return everyItem(value, [](const QJsonObject &item) { return hasString(item, "name"_L1); });
    case Kind::select:
    case Kind::status:
        // Null means that no option is chosen, which is a complete value.
        return value.isNull() || (value.isObject() && hasString(object, "name"_L1));
    case Kind::date:
        return isDateValue(value);
    case Kind::url:
    case Kind::email:
    case Kind::phoneNumber:
        return isNullOr(value, &QJsonValue::isString);
    case Kind::checkbox:
        return value.isBool();
    case Kind::number:
        return isNullOr(value, &QJsonValue::isDouble);
    case Kind::createdTime:
    case Kind::lastEditedTime:
        return value.isString();
    case Kind::createdBy:
    case Kind::lastEditedBy:
        return value.isObject() && (hasString(object, "name"_L1) || hasString(object, "id"_L1));
    case Kind::formula:
        return computed([&](const QString &type) {
            const QJsonValue entry = object.value(type);
            if (type == "string"_L1)
                return isNullOr(entry, &QJsonValue::isString);
            if (type == "number"_L1)
                return isNullOr(entry, &QJsonValue::isDouble);
            // Unlike the string, number and date results, a boolean result may not be null.
            if (type == "boolean"_L1)
                return entry.isBool();
            if (type == "date"_L1)
                return isDateValue(entry);
            return false;
        });
    case Kind::rollup:
        // An array rollup is not listed, so it counts as badly shaped and starts out incomplete.
        return computed([&](const QString &type) {
            const QJsonValue entry = object.value(type);
            if (type == "number"_L1)
                return isNullOr(entry, &QJsonValue::isDouble);
            if (type == "date"_L1)
                return isDateValue(entry);
            return false;
        });
    case Kind::uniqueID: {
        const QJsonValue prefix = object.value("prefix"_L1);
        // The number is required, while the prefix may be missing or null.
        return value.isObject() && object.value("number"_L1).isDouble() &&
               (prefix.isUndefined() || prefix.isNull() || prefix.isString());
    }
    case Kind::verification:
        return value.isObject() && hasString(object, "state"_L1);
    case Kind::button:
    // Neither kind has a value to show, so both start out incomplete.
    case Kind::unsupported:
        return false;
    }
    return false;
}

// `value` is the property's entry under its own type, undefined when it has none.
bool startingCompleteness(Kind kind, const QJsonObject &property, const QJsonValue &value)
{
    const QJsonValue hasMore = property.value("has_more"_L1);
    // Only an absent has_more or an explicit false allows completeness. True means more items
    // exist, and a value of another type leaves that open.
    if (!hasMore.isUndefined() && (!hasMore.isBool() || hasMore.toBool()))
        return false;
    return !value.isUndefined() && wellShaped(kind, value);
}

QString numberText(const QJsonValue &value)
{
    const double number = value.toDouble();
    // Whole numbers as plain digits (exact for the 64-bit integers the JSON parser keeps whole);
    // the rest as the shortest decimal text that reads back as the same number, never in
    // exponent form.
    if (number == 0)
        return u"0"_s;
    // The bound lies just below 2^63, about 9.22e18, so the cast to a 64-bit integer cannot
    // overflow. 9007199254740993 keeps its last digit through toInteger(), though a double cannot
    // hold it.
    if (std::trunc(number) == number && std::abs(number) < 9.2e18)
        return QString::number(value.toInteger(static_cast<qint64>(number)));
    // Writes 1.5e-7 as 0.00000015. Whole numbers too large for the branch above end up here as
    // well.
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

std::optional<QString> scalarDisplay(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Booleans come out as 1 or 0; checkboxes and boolean formulas replace that with Yes or No in
    // their own code.
    if (value.isBool())
        return value.toBool() ? u"1"_s : u"0"_s;
    if (value.isDouble())
        return numberText(value);
    // Null, missing, array and object values have no scalar text, which lets callers try another
    // reading.
    return std::nullopt;
}

QString rangeText(const QJsonObject &date)
{
    const std::optional<QString> start = stringAt(date, "start"_L1);
    const std::optional<QString> end = stringAt(date, "end"_L1);
    if (start && end)
        return *start + u" \u2013 "_s + *end;
    // With one end only, that end stands alone; with neither, the text is empty.
    return start ? *start : end.value_or(QString());
}

std::optional<QUrl> webLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A text such as "docs/a" has no scheme and is relative, so it gives no link.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as mailto, give no link either. The caller still shows the text itself.
    if (scheme != "https"_L1 && scheme != "http"_L1)
        return std::nullopt;
    return url;
}

QString plainText(const QJsonArray &items)
{
    QString text;
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        // Notion's rendered plain_text comes first and the raw content is the fallback. Runs are
        // joined without a separator, as they are pieces of one text.
        if (const QJsonValue plain = object.value("plain_text"_L1); plain.isString())
            text += plain.toString();
        else if (const QJsonValue content = object.value("text"_L1).toObject().value("content"_L1);
                 content.isString())
            text += content.toString();
    }
    return text;
}

// The first string among `keys` of each item, in order; items without one are left out.
QStringList itemTexts(const QJsonArray &items, std::initializer_list<QLatin1String> keys)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        for (QLatin1String key : keys) {
            if (const std::optional<QString> text = stringAt(object, key)) {
                texts.append(*text);
                // Stops at the first key that fits, so {"name", "id"} adds one text for each item
                // and not both.
                break;
            }
        }
    }
    return texts;
}

// Starts from the general scalar text and then lets the more specific readings replace it: an
// object's name, Yes or No for a boolean, and a range for a date. A true result first reads "1"
// and ends as "Yes". A null result gives no text.
std::optional<QString> formulaText(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject formula = value.toObject();
    const std::optional<QString> type = stringAt(formula, "type"_L1);
    if (!type)
        return std::nullopt;
    const QJsonValue entry = formula.value(*type);
    std::optional<QString> text = scalarDisplay(entry);
    if (!text && entry.isObject())
        text = stringAt(entry.toObject(), "name"_L1);
    // Must come after scalarDisplay(), whose 1 or 0 it replaces.
    if (*type == "boolean"_L1 && formula.value("boolean"_L1).isBool())
        text = formula.value("boolean"_L1).toBool() ? u"Yes"_s : u"No"_s;
    if (*type == "date"_L1 && formula.value("date"_L1).isObject())
        text = rangeText(formula.value("date"_L1).toObject());
    return text;
}

// The complete flag is only ever cleared here, never set, so doubts found earlier by
// startingCompleteness() remain.
std::optional<QString> rollupText(const QJsonValue &value, bool &complete)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject rollup = value.toObject();
    const QString type = stringAt(rollup, "type"_L1).value_or(QString());
    std::optional<QString> text = scalarDisplay(rollup.value(type));
    if (type == "date"_L1 && rollup.value("date"_L1).isObject())
        text = rangeText(rollup.value("date"_L1).toObject());
    if (type == "array"_L1) {
        // The page object never holds a rollup's elements in displayable form: only their count.
        const QJsonValue elements = rollup.value("array"_L1);
        // Three elements read "3 values"; an entry that is not an array counts as 0.
        text = QString::number(elements.isArray() ? elements.toArray().size() : 0) + u" values"_s;
        complete = false;
    }
    return text;
}

// These kinds are held to the truncation limit in notionField(), and they are the ones the items
// overload can rebuild. multiSelect and files also hold arrays but are left out of both rules.
bool isListKind(Kind kind)
{
    return kind == Kind::title || kind == Kind::richText || kind == Kind::people || kind == Kind::relation;
}

// Brings both spellings of an id to one form: "AB-cd" becomes "abcd".
QString normalizedID(QStringView id)
{
    QString normalized = id.toString();
    normalized.remove(u'-');
    return normalized.toLower();
}

// Both ids name the same thing; an id that is not configured names nothing.
bool sameID(QStringView given, QStringView configured)
{
    const QString key = normalizedID(configured);
    // Without the empty check, a missing configured id would match an empty given one.
    return !key.isEmpty() && normalizedID(given) == key;
}

// These are the unreserved characters of URLs, which need no percent-encoding. Bytes of non-ASCII
// characters fall outside the ranges and get encoded.
bool isAllowedByte(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool isHexDigit(char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

} // namespace

// Decodes one property as it appears in a page object. Pass authoritativeExpanded as true only
// when the list items are known to be the full set, because it lifts the doubt about lists that
// reach the truncation limit. A malformed property does not fail: it yields a field with whatever
// text could be read and complete set to false.
NotionField notionField(const QString &name, const QJsonObject &property, bool authoritativeExpanded)
{
    const QJsonValue typeValue = property.value("type"_L1);
    const KnownType known =
        typeValue.isString() ? knownType(typeValue.toString()) : KnownType{Kind::unsupported, u"unknown"_s};
    const Kind kind = known.kind;
    const auto entry = property.constFind(known.name);
    // Undefined is kept apart from null: a null value is an empty but complete property in many
    // kinds, while a missing entry makes the field incomplete.
    const QJsonValue value = entry == property.constEnd() ? QJsonValue(QJsonValue::Undefined) : *entry;

    bool complete = startingCompleteness(kind, property, value);
    std::optional<QString> text;
    QStringList relatedPageIDs;
    std::optional<QUrl> link;

    // Empty for kinds whose value is not an array, so the list cases below need no type checks of
    // their own.
    const QJsonArray items = objectItems(value);
    // A list of 24 items keeps its completeness. One of 25 may have been cut by Notion, so it
    // stays complete only if the caller vouches for the items.
    if (isListKind(kind) && items.size() >= truncatedListSize)
        complete = complete && authoritativeExpanded;
    const QJsonObject object = value.toObject();

    switch (kind) {
    case Kind::title:
    case Kind::richText:
        text = plainText(items);
        break;
    case Kind::select:
    case Kind::status:
    case Kind::verification:
        text = stringAt(object, kind == Kind::verification ? "state"_L1 : "name"_L1);
        break;
    case Kind::multiSelect:
        text = itemTexts(items, {"name"_L1}).join(", "_L1);
        break;
    case Kind::people:
        text = itemTexts(items, {"name"_L1, "id"_L1}).join(", "_L1);
        break;
    case Kind::relation:
        // The ids are kept as a list too, so that related pages can be found without splitting the
        // shown text.
        relatedPageIDs = itemTexts(items, {"id"_L1});
        text = relatedPageIDs.join(", "_L1);
        break;
    case Kind::date:
        text = rangeText(object);
        break;
    case Kind::url:
        if (value.isString()) {
            text = value.toString();
            // The text is shown even when it does not qualify as a web link.
            link = webLink(*text);
        }
        break;
    case Kind::email:
    case Kind::phoneNumber:
        if (value.isString())
            text = value.toString();
        break;
    case Kind::checkbox:
        if (value.isBool())
            text = value.toBool() ? u"Yes"_s : u"No"_s;
        break;
    case Kind::number:
    case Kind::createdTime:
    case Kind::lastEditedTime:
        text = scalarDisplay(value);
        break;
    case Kind::files: {
        text = itemTexts(items, {"name"_L1}).join(", "_L1);
        // The field holds a single link, so only the first file can supply it, and only if it is
        // an external one.
        const QJsonObject first = items.isEmpty() ? QJsonObject() : items.first().toObject();
        if (stringAt(first, "type"_L1) == "external"_L1) {
            if (const auto url = stringAt(first.value("external"_L1).toObject(), "url"_L1))
                link = webLink(*url);
        }
        break;
    }
    case Kind::formula:
        text = formulaText(value);
        break;
    case Kind::rollup:
        text = rollupText(value, complete);
        break;
    case Kind::uniqueID:
        if (value.isObject()) {
            // Prefix and number are joined without a separator: "TASK" and 12 give "TASK12", and
            // without a prefix just "12".
            text = stringAt(object, "prefix"_L1).value_or(QString()) +
                   scalarDisplay(object.value("number"_L1)).value_or(QString());
        }
        break;
    case Kind::createdBy:
    case Kind::lastEditedBy:
        // A user without a readable name is shown by id, matching what wellShaped() accepts.
        text = stringAt(object, "name"_L1);
        if (!text)
            text = stringAt(object, "id"_L1);
        break;
    case Kind::button:
        text = u"Button in Notion"_s;
        complete = false;
        break;
    case Kind::unsupported:
        text = u"Unsupported Notion property"_s;
        complete = false;
        break;
    }

    // Missing text and empty text both show as "Empty". This leaves the complete flag alone, so an
    // empty property that was read in full stays complete.
    QString shown = text.value_or(QString());
    if (shown.isEmpty())
        shown = u"Empty"_s;
    // Only a text longer in UTF-16 units than the limit can hold more characters than it.
    if (shown.size() > maximumCharacters) {
        QString cut = Graphemes::prefix(shown, maximumCharacters);
        // If the prefix is as long as the text, nothing was dropped and the field keeps its
        // completeness.
        if (cut.size() < shown.size()) {
            shown = std::move(cut);
            complete = false;
        }
    }
    return NotionField{name, shown, known.name, relatedPageIDs, link, complete};
}

// Decodes items supplied apart from the page object by building a property from them and running
// it through the main overload. List kinds get their entries unwrapped, and a rollup gets an array
// of the items. For other kinds no value is added, so the result comes out incomplete.
NotionField notionField(const QString &name, const QString &kind, const QJsonArray &items, bool complete)
{
    // Passing the caller's answer on as has_more makes startingCompleteness() reject a list that
    // is not finished.
    QJsonObject property{{u"type"_s, kind}, {u"has_more"_s, !complete}};
    bool wellFormed = true;
    const Kind decodedKind = knownType(kind).kind;
    if (isListKind(decodedKind)) {
        QJsonArray entries;
        for (const QJsonValue &item : items) {
            const QJsonObject object = item.toObject();
            const QJsonValue entry = object.value(kind);
            // Each item carries its type and holds its entry under a key of the same name, as
            // {"type": "people", "people": {...}}. Only the inner object belongs in the rebuilt
            // array.
            if (stringAt(object, "type"_L1) == kind && entry.isObject())
                entries.append(entry);
        }
        // An item skipped above makes the sizes differ, so a dropped entry marks the field
        // incomplete.
        wellFormed = entries.size() == items.size();
        property.insert(kind, entries);
    } else if (decodedKind == Kind::rollup) {
        // With this shape rollupText() shows how many items there are.
        property.insert(kind, QJsonObject{{u"type"_s, u"array"_s}, {u"array"_s, items}});
    }

    // True, because these items did not come from a page object, so a list of 25 or more is no
    // sign of truncation.
    NotionField field = notionField(name, property, true);
    field.type = kind;
    // The caller's flag can lower completeness but not raise it: the items must also be well
    // formed and survive the length limit. A rollup is never complete, as only its count is shown.
    field.complete = complete && wellFormed && field.complete && decodedKind != Kind::rollup;
    return field;
}

// Tells whether a page's parent is the one its source calls for. A collection entry must name the
// collection's data source as its parent. A workspace page must first have the configured id
// itself, and then the parent that its place in the workspace demands. A missing or unknown parent
// type is refused.
bool allowedParent(const QJsonObject &parent, const NotionPageSource &source, QStringView pageID)
{
    if (parent.isEmpty())
        return false;
    const QString type = stringAt(parent, "type"_L1).value_or(QString());

    if (const PelmCollection *collection = std::get_if<PelmCollection>(&source)) {
        const std::optional<QString> dataSourceID = stringAt(parent, "data_source_id"_L1);
        // Both the type and the id have to agree, so a matching id under another parent type is
        // not enough.
        return type == "data_source_id"_L1 && dataSourceID &&
               sameID(*dataSourceID, collection->dataSourceID());
    }

    const PelmWorkspacePage page = std::get<PelmWorkspacePage>(source);
    // Checked before the parent, so another page under the same parent is not taken for this one.
    if (!sameID(pageID, page.pageID()))
        return false;
    if (page == PelmWorkspacePage::commandCenter) {
        // The command centre must be a top-level page of the workspace.
        const QJsonValue topLevel = parent.value("workspace"_L1);
        return type == "workspace"_L1 && topLevel.isBool() && topLevel.toBool();
    }
    // The other shared pages must be direct children of the command centre.
    const std::optional<QString> parentPage = stringAt(parent, "page_id"_L1);
    return type == "page_id"_L1 && parentPage &&
           sameID(*parentPage, PelmWorkspacePage(PelmWorkspacePage::commandCenter).pageID());
}

// Returns the id percent-encoded for use in a URL path, or nothing if it cannot be used. An id
// without "%" is treated as raw and encoded here; one containing "%" is treated as already encoded
// and is checked and passed on unchanged. "a:b" becomes "a%3Ab", and "a%3Ab" stays as it is.
std::optional<QString> encodedPropertyID(QStringView id)
{
    // A lone surrogate has no UTF-8 form and would be replaced on conversion, which would name a
    // different id.
    if (!id.isValidUtf16())
        return std::nullopt;
    const QByteArray bytes = id.toUtf8();
    QByteArray encoded;
    // Encoding an id twice would turn "%3A" into "%253A", so the presence of "%" decides the
    // branch.
    if (!bytes.contains('%')) {
        // Each byte grows to three characters at most, so this reserve covers the worst case.
        encoded.reserve(bytes.size() * 3);
        for (const char byte : bytes) {
            if (isAllowedByte(byte)) {
                encoded.append(byte);
            } else {
                encoded.append('%');
                // The cast to uchar keeps bytes above 127 from becoming negative numbers, and the
                // padding keeps two digits for small ones: byte 10 gives "%0A".
                encoded.append(
                    QByteArray::number(static_cast<uchar>(byte), 16).rightJustified(2, '0').toUpper());
            }
        }
    } else {
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            if (bytes[at] == '%') {
                // Both digits must lie inside the text. In "ab%2" the sign is at 2 and the size is
                // 4, so 2 + 2 reaches the end and the id is refused.
                if (at + 2 >= bytes.size() || !isHexDigit(bytes[at + 1]) || !isHexDigit(bytes[at + 2]))
                    return std::nullopt;
                // Skips the two digits just checked; the loop's own step then passes the last of
                // them.
                at += 2;
            } else if (!isAllowedByte(bytes[at])) {
                // A half-encoded id such as "a%20b:" is refused rather than repaired, since its
                // "%" could be meant either way.
                return std::nullopt;
            }
        }
        encoded = bytes;
    }
    // The id becomes one path segment: an empty one would name another endpoint, and a dot
    // segment (also spelt with %2E, which URL parsers treat alike) would climb the path.
    const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
    if (encoded.isEmpty() || decoded == "." || decoded == "..")
        return std::nullopt;
    // By now the bytes are plain ASCII in both branches, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(encoded);
}

} // namespace PelmCore::PropertyDecoding
