/*
 * Turns one page property into display text, related ids, a link and a mark saying whether that
 * text is the whole value. Both JSON forms, Qt's and the tree's, run through the same templates,
 * with decodedField at the centre: it looks up the type, reads the entry, judges its shape and
 * then applies the length limit. A property fetched item by item is first repacked into the page
 * form and takes the same path. Two separate helpers check a page's parent and encode a property
 * id for a request path. The one thing shared between calls is a table of type names, built once.
 */
#include "PelmCore/codec/PropertyDecoding.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/codec/CodecMessages.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/json/JsonReading.h"
#include "PelmCore/records/NotionID.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace PelmCore::PropertyDecoding {

using JsonReading::stringAt;
using JsonReading::stringValue;

namespace {

// Notion returns at most this many items of a list property inside a page object.
constexpr qsizetype truncatedListSize = 25;

// Has one value for each row of typeNames, plus `unsupported` for any other name. readList and
// decodedField switch over it without a default, so a compiler that warns about unhandled values
// points at both when one is added.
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

struct KnownType {
    Kind kind;
    // Notion's name of the type, shared by every field of that type.
    QString name;
    // The same name as the key of the type's entry; empty for an unsupported type.
    QLatin1String key;
};

struct TypeName {
    QLatin1String text;
    Kind kind;
};

// Rows are found by their text, so their order is free, but a row's index also picks its shared
// name in known().
constexpr std::array typeNames{
    TypeName{"title"_L1, Kind::title},
    TypeName{"rich_text"_L1, Kind::richText},
    TypeName{"select"_L1, Kind::select},
    TypeName{"status"_L1, Kind::status},
    TypeName{"multi_select"_L1, Kind::multiSelect},
    TypeName{"people"_L1, Kind::people},
    TypeName{"relation"_L1, Kind::relation},
    TypeName{"number"_L1, Kind::number},
    TypeName{"checkbox"_L1, Kind::checkbox},
    TypeName{"url"_L1, Kind::url},
    TypeName{"email"_L1, Kind::email},
    TypeName{"phone_number"_L1, Kind::phoneNumber},
    TypeName{"date"_L1, Kind::date},
    TypeName{"created_time"_L1, Kind::createdTime},
    TypeName{"last_edited_time"_L1, Kind::lastEditedTime},
    TypeName{"created_by"_L1, Kind::createdBy},
    TypeName{"last_edited_by"_L1, Kind::lastEditedBy},
    TypeName{"formula"_L1, Kind::formula},
    TypeName{"rollup"_L1, Kind::rollup},
    TypeName{"unique_id"_L1, Kind::uniqueID},
    TypeName{"files"_L1, Kind::files},
    TypeName{"verification"_L1, Kind::verification},
    TypeName{"button"_L1, Kind::button},
};

// `entry` must be a valid row of typeNames; it is not checked. The names are made into QStrings
// once, on the first call, and copies of a QString share its data, so a page with many fields does
// not allocate its type names again.
KnownType known(qsizetype entry)
{
    static const auto shared = [] {
        std::array<QString, typeNames.size()> names;
        for (std::size_t at = 0; at < typeNames.size(); ++at)
            names[at] = QString(typeNames[at].text);
        return names;
    }();
    return {typeNames[entry].kind, shared[entry], typeNames[entry].text};
}

// An unknown type keeps its own name, so the field can still report it, and gets an empty key
// because there is no entry to read.
KnownType knownType(const QString &type)
{
    for (std::size_t entry = 0; entry < typeNames.size(); ++entry) {
        if (type == typeNames[entry].text)
            return known(entry);
    }
    return {Kind::unsupported, type};
}

// A property's "type" member, or "unknown" when it has none.
KnownType knownType(const QJsonValue &type)
{
    return type.isString() ? knownType(type.toString()) : KnownType{Kind::unsupported, u"unknown"_s};
}

KnownType knownType(const JsonNode &type)
{
    if (!type.isString())
        return {Kind::unsupported, u"unknown"_s};
    for (std::size_t entry = 0; entry < typeNames.size(); ++entry) {
        if (type.isText(typeNames[entry].text))
            return known(entry);
    }
    // The name is copied out of the node only here, once no row has matched.
    return {Kind::unsupported, type.toString()};
}

// A date property's entry or a computed date: null, or an object with a text start and an end
// that is missing, null or text.
template <typename Value>
bool isDateValue(const Value &value)
{
    // The members are read before the value's kind is checked: something other than an object
    // reads as an empty object, and the return line then decides. {"start": "2024-05-01", "end":
    // null} passes; an object with only an end does not.
    const auto date = value.toObject();
    const auto end = date.value("end"_L1);
    return value.isNull() || (value.isObject() && date.value("start"_L1).isString() &&
                              (end.isUndefined() || end.isNull() || end.isString()));
}

// Whether a formula or rollup value has the shape its own "type" requires.
template <typename Value>
bool wellShapedComputation(Kind kind, const Value &value)
{
    const auto object = value.toObject();
    const std::optional<QString> type = stringAt(object, "type"_L1);
    if (!value.isObject() || !type)
        return false;
    // The value of "type" is itself the key of the entry: {"type": "number", "number": 3} leads to
    // 3.
    const auto entry = object.value(*type);
    if (*type == "number"_L1)
        return entry.isNull() || entry.isDouble();
    if (*type == "date"_L1)
        return isDateValue(entry);
    // A rollup passes only as a number or a date. Its array form therefore counts as badly shaped,
    // which agrees with rollupText marking it incomplete.
    if (kind == Kind::rollup)
        return false;
    if (*type == "string"_L1)
        return entry.isNull() || entry.isString();
    if (*type == "boolean"_L1)
        return entry.isBool();
    return false;
}

template <typename Value>
QString numberText(const Value &value)
{
    const double number = value.toDouble();
    // Whole numbers as plain digits (exact for the 64-bit integers the JSON parser keeps whole);
    // the rest as the shortest decimal text that reads back as the same number, never in
    // exponent form.
    if (number == 0)
        return u"0"_s;
    // The bound lies just below 2^63, about 9.22e18, so the cast to qint64 cannot overflow.
    // Reading the integer again matters above 2^53: 9007199254740993 becomes ...992 as a double,
    // while toInteger() keeps the final 3.
    if (std::trunc(number) == number && std::abs(number) < 9.2e18)
        return QString::number(value.toInteger(static_cast<qint64>(number)));
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

// Null, arrays and objects have no scalar text and give no result. Booleans come out as "1" or
// "0"; formulaText replaces that with the worded yes or no.
template <typename Value>
std::optional<QString> scalarDisplay(const Value &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"1"_s : u"0"_s;
    if (value.isDouble())
        return numberText(value);
    return std::nullopt;
}

// The texts are joined as they were given, without being parsed as dates: a start of 2024-05-01
// and an end of 2024-05-03 show both with a dash between, and a lone start or end shows by itself.
template <typename Object>
QString dateRangeText(const Object &date)
{
    const auto start = date.value("start"_L1);
    const auto end = date.value("end"_L1);
    if (start.isString() && end.isString())
        return start.toString() + u" \u2013 "_s + end.toString();
    if (start.isString())
        return start.toString();
    return end.isString() ? end.toString() : QString();
}

// "example.com/a" has no scheme and counts as relative, so it gives no link; "mailto:" is absolute
// but is refused by its scheme.
std::optional<QUrl> webLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != "https"_L1 && scheme != "http"_L1)
        return std::nullopt;
    return url;
}

// A list property's items read in one pass. Only an array whose every item is an object has
// items; `wellShaped` says whether each item also carries what the type requires.
struct ListReading {
    QString text;
    QStringList ids;
    std::optional<QUrl> link;
    qsizetype size = 0;
    bool wellShaped = false;
};

// The link of a files property: its first item's, when Notion does not host that file.
template <typename Object>
std::optional<QUrl> externalLink(const Object &first)
{
    if (!JsonReading::isText(first.value("type"_L1), "external"_L1))
        return std::nullopt;
    const std::optional<QString> url = stringAt(first.value("external"_L1).toObject(), "url"_L1);
    return url ? webLink(*url) : std::nullopt;
}

// A value that is not an array, or one non-object item anywhere in it, gives an empty reading with
// `wellShaped` false, even if earlier items had already been collected. An object that merely
// lacks a member keeps the reading and only clears `wellShaped`.
template <typename Value>
ListReading readList(Kind kind, const Value &value)
{
    if (!value.isArray())
        return {};
    const auto array = value.toArray();
    ListReading list;
    list.wellShaped = true;
    if (kind == Kind::relation)
        list.ids.reserve(array.size());
    // An item without a text of its own adds nothing, not even a separator.
    bool anyItemShown = false;
    for (const Value itemValue : array) {
        if (!itemValue.isObject())
            return {};
        const auto item = itemValue.toObject();
        switch (kind) {
        case Kind::title:
        case Kind::richText:
            // Pieces are joined without a separator because they are runs of one text. An empty
            // "plain_text" is still a string and is used, so the fallback to "text.content"
            // applies only when that member is missing or not text.
            if (const Value plain = item.value("plain_text"_L1); plain.isString()) {
                list.text += plain.toString();
            } else if (const Value content = item.value("text"_L1).toObject().value("content"_L1);
                       content.isString()) {
                list.text += content.toString();
            } else {
                list.wellShaped = false;
            }
            break;
        case Kind::people: {
            const Value id = item.value("id"_L1);
            // The id decides the shape and the name decides the text: a person with only an id is
            // shown by it and counts as well shaped, while one with only a name is shown but marks
            // the list incomplete.
            list.wellShaped = list.wellShaped && id.isString();
            const Value name = item.value("name"_L1);
            if (name.isString() || id.isString()) {
                if (anyItemShown)
                    list.text += ", "_L1;
                list.text += name.isString() ? name.toString() : id.toString();
                anyItemShown = true;
            }
            break;
        }
        case Kind::relation:
            if (const Value id = item.value("id"_L1); id.isString())
                list.ids.append(id.toString());
            else
                list.wellShaped = false;
            break;
        case Kind::multiSelect:
        case Kind::files:
            if (const Value name = item.value("name"_L1); name.isString()) {
                if (anyItemShown)
                    list.text += ", "_L1;
                list.text += name.toString();
                anyItemShown = true;
            } else {
                list.wellShaped = false;
            }
            break;
        // decodedField does not pass these kinds here; they are listed so that the switch names
        // every value.
        case Kind::select:
        case Kind::status:
        case Kind::number:
        case Kind::checkbox:
        case Kind::url:
        case Kind::email:
        case Kind::phoneNumber:
        case Kind::date:
        case Kind::createdTime:
        case Kind::lastEditedTime:
        case Kind::createdBy:
        case Kind::lastEditedBy:
        case Kind::formula:
        case Kind::rollup:
        case Kind::uniqueID:
        case Kind::verification:
        case Kind::button:
        case Kind::unsupported:
            break;
        }
    }
    // Counts the items received, not those that gave a text or an id. With 25 relations of which
    // one has no id, `ids` holds 24 but the size still reaches the truncation limit.
    list.size = array.size();
    if (kind == Kind::relation)
        list.text = list.ids.join(", "_L1);
    if (kind == Kind::files && !array.isEmpty())
        list.link = externalLink(Value(array.first()).toObject());
    return list;
}

// Starts from the plain scalar text and lets the more specific cases overwrite it, so the order
// matters: a true boolean is first "1" and then becomes the yes text.
template <typename Value>
std::optional<QString> formulaText(const Value &value)
{
    if (!value.isObject())
        return std::nullopt;
    const auto formula = value.toObject();
    const std::optional<QString> type = stringAt(formula, "type"_L1);
    if (!type)
        return std::nullopt;
    const Value entry = formula.value(*type);
    std::optional<QString> text = scalarDisplay(entry);
    // An object entry shows its name if it has one. Unless it is a valid date,
    // wellShapedComputation still refuses it, so the field shows something and is marked
    // incomplete.
    if (!text && entry.isObject())
        text = stringAt(entry.toObject(), "name"_L1);
    if (*type == "boolean"_L1 && formula.value("boolean"_L1).isBool())
        text = formula.value("boolean"_L1).toBool() ? CodecMessages::yes() : CodecMessages::no();
    if (*type == "date"_L1 && formula.value("date"_L1).isObject())
        text = dateRangeText(formula.value("date"_L1).toObject());
    return text;
}

// `complete` is only ever cleared here, never set, so an earlier finding that the property is
// incomplete stands.
template <typename Value>
std::optional<QString> rollupText(const Value &value, bool &complete)
{
    if (!value.isObject())
        return std::nullopt;
    const auto rollup = value.toObject();
    const QString type = stringAt(rollup, "type"_L1).value_or(QString());
    std::optional<QString> text = scalarDisplay(rollup.value(type));
    if (type == "date"_L1 && rollup.value("date"_L1).isObject())
        text = dateRangeText(rollup.value("date"_L1).toObject());
    if (type == "array"_L1) {
        // The page object never holds a rollup's elements in displayable form: only their count.
        const Value elements = rollup.value("array"_L1);
        // Three elements show as "3 values"; an "array" member that is missing or not an array
        // shows as "0 values".
        text = QString::number(elements.isArray() ? elements.toArray().size() : 0) + u" values"_s;
        complete = false;
    }
    return text;
}

// The kinds whose length is held against the truncation limit, and whose separately fetched items
// are repacked into one list. Multi-select and files are read by readList too but take part in
// neither.
bool isListKind(Kind kind)
{
    return kind == Kind::title || kind == Kind::richText || kind == Kind::people || kind == Kind::relation;
}

// Both ids name the same thing; an id that is not configured names nothing.
bool sameID(const QString &given, const QString &configured)
{
    const NotionID configuredID(configured);
    return !configuredID.isBlank() && NotionID(given) == configuredID;
}

// The ranges are spelt out in ASCII, so a byte of a multi-byte UTF-8 character fails whether char
// is signed or not.
bool isAllowedByte(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool isHexDigit(char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Reads the type first, since it names the member that holds the value, then lets the switch fill
// the text, the shape verdict and any ids or link. After its first setting `complete` can only
// turn false, so each later step may add a doubt but cannot remove one.
template <typename Object>
NotionField decodedField(const QString &name, const Object &property, bool authoritativeExpanded)
{
    using Value = decltype(property.value("type"_L1));
    const KnownType known = knownType(property.value("type"_L1));
    const Kind kind = known.kind;
    // An unsupported type shows nothing of its entry, so the entry is not read.
    const Value value =
        kind == Kind::unsupported ? JsonReading::undefined<Value>() : property.value(known.key);
    // A missing "has_more" counts as false. Anything else that is not the boolean false, null and
    // text included, leaves the field incomplete, as does a missing entry.
    const Value hasMore = property.value("has_more"_L1);

    // Each value is read once: its text and whether it has the shape its type requires together.
    bool complete =
        (hasMore.isUndefined() || (hasMore.isBool() && !hasMore.toBool())) && !value.isUndefined();
    // Stays false for button and unsupported types, whose cases do not set it, so their
    // placeholder texts are never marked complete.
    bool wellShaped = false;
    std::optional<QString> text;
    QStringList relatedPageIDs;
    std::optional<QUrl> link;
    const auto object = value.toObject();

    switch (kind) {
    case Kind::title:
    case Kind::richText:
    case Kind::people:
    case Kind::relation:
    case Kind::multiSelect:
    case Kind::files: {
        ListReading list = readList(kind, value);
        wellShaped = list.wellShaped;
        // Exactly 25 items may be the whole list or a cut one, and the page object alone cannot
        // tell. So 24 people count as whole, while 25 do so only when the caller vouches for the
        // list.
        if (isListKind(kind) && list.size >= truncatedListSize)
            complete = complete && authoritativeExpanded;
        text = std::move(list.text);
        relatedPageIDs = std::move(list.ids);
        link = std::move(list.link);
        break;
    }
    case Kind::select:
    case Kind::status:
    case Kind::verification: {
        // A null select or status means that nothing is chosen and is well shaped; a null
        // verification is not.
        const Value choice = object.value(kind == Kind::verification ? "state"_L1 : "name"_L1);
        wellShaped =
            (kind != Kind::verification && value.isNull()) || (value.isObject() && choice.isString());
        text = stringValue(choice);
        break;
    }
    case Kind::date:
        wellShaped = isDateValue(value);
        text = dateRangeText(object);
        break;
    case Kind::url:
    case Kind::email:
    case Kind::phoneNumber:
        wellShaped = value.isNull() || value.isString();
        text = stringValue(value);
        // A text that is not a web address is still shown, just without a link.
        if (text && kind == Kind::url)
            link = webLink(*text);
        break;
    case Kind::checkbox:
        // Unlike a number or a url, a checkbox has no empty state, so null is the wrong shape
        // here.
        wellShaped = value.isBool();
        if (value.isBool())
            text = value.toBool() ? CodecMessages::yes() : CodecMessages::no();
        break;
    case Kind::number:
        wellShaped = value.isNull() || value.isDouble();
        text = scalarDisplay(value);
        break;
    case Kind::createdTime:
    case Kind::lastEditedTime:
        wellShaped = value.isString();
        text = scalarDisplay(value);
        break;
    case Kind::formula:
        wellShaped = wellShapedComputation(kind, value);
        text = formulaText(value);
        break;
    case Kind::rollup:
        wellShaped = wellShapedComputation(kind, value);
        text = rollupText(value, complete);
        break;
    case Kind::uniqueID: {
        // Prefix and number are joined directly: "PL" and 7 give "PL7", and a missing or null
        // prefix gives "7".
        const Value prefix = object.value("prefix"_L1);
        const Value number = object.value("number"_L1);
        wellShaped = value.isObject() && number.isDouble() &&
                     (prefix.isUndefined() || prefix.isNull() || prefix.isString());
        if (value.isObject())
            text = stringValue(prefix).value_or(QString()) + scalarDisplay(number).value_or(QString());
        break;
    }
    case Kind::createdBy:
    case Kind::lastEditedBy: {
        const Value userName = object.value("name"_L1);
        // The id stands in for a missing name, and either one is enough for the shape.
        const Value id = object.value("id"_L1);
        wellShaped = value.isObject() && (userName.isString() || id.isString());
        text = userName.isString() ? stringValue(userName) : stringValue(id);
        break;
    }
    case Kind::button:
        text = CodecMessages::buttonProperty();
        break;
    case Kind::unsupported:
        text = CodecMessages::unsupportedProperty();
        break;
    }
    // Has to follow the switch, which settles the shape and in which rollupText may already have
    // cleared `complete`.
    complete = complete && wellShaped;

    QString shown = text.value_or(QString());
    // A null value and an unreadable one both show "Empty"; `complete` tells them apart, being
    // true only for a value that is known to be empty.
    if (shown.isEmpty())
        shown = u"Empty"_s;
    // Only a text longer in UTF-16 units than the limit can hold more characters than it.
    if (shown.size() > maximumCharacters) {
        // The limit counts characters, not UTF-16 units: 60,000 emoji of two units each measure
        // 120,000 units but stay within 100,000 characters. The cut then comes back as long as the
        // text, and the field keeps its text and its mark.
        QString cut = Graphemes::prefix(shown, maximumCharacters);
        if (cut.size() < shown.size()) {
            shown = std::move(cut);
            complete = false;
        }
    }
    return NotionField{name,    std::move(shown), known.name, std::move(relatedPageIDs), std::move(link),
                       complete};
}

} // namespace

NotionField notionField(const QString &name, const QJsonObject &property, bool authoritativeExpanded)
{
    return decodedField(name, property, authoritativeExpanded);
}

NotionField notionField(const QString &name, const JsonNode &property, bool authoritativeExpanded)
{
    return decodedField(name, property, authoritativeExpanded);
}

// Rebuilds the form a page object would have and decodes that, so both ways of reading a property
// give the same text. A kind that is neither a list nor a rollup gets no entry and so ends up
// incomplete.
NotionField notionField(const QString &name, const QString &kind, const QJsonArray &items, bool complete)
{
    QJsonObject property{{u"type"_s, kind}, {u"has_more"_s, !complete}};
    bool wellFormed = true;
    const Kind decodedKind = knownType(kind).kind;
    if (isListKind(decodedKind)) {
        QJsonArray entries;
        for (const QJsonValue &item : items) {
            const QJsonObject object = item.toObject();
            const QJsonValue entry = object.value(kind);
            // Each fetched item wraps one element under the name of its type: {"type": "people",
            // "people": {...}} adds the inner object. An item of another type or without an object
            // there is left out.
            if (stringAt(object, "type"_L1) == kind && entry.isObject())
                entries.append(entry);
        }
        // Dropped items show up as a difference in count: three items with one of another type
        // leave two entries, which are shown but marked incomplete.
        wellFormed = entries.size() == items.size();
        property.insert(kind, entries);
    } else if (decodedKind == Kind::rollup) {
        // Passed on in the array form, so the text becomes the number of items, such as "4
        // values".
        property.insert(kind, QJsonObject{{u"type"_s, u"array"_s}, {u"array"_s, items}});
    }

    // Passes true because these items came from paging, where 25 or more is no sign of a cut.
    // Whether the paging finished is carried by "has_more" and by `complete`.
    NotionField field = notionField(name, property, true);
    field.type = kind;
    field.complete = complete && wellFormed && field.complete && decodedKind != Kind::rollup;
    return field;
}

// A collection is judged by the parent alone. A workspace page must first be the very page that
// was asked for, and only then is its parent looked at.
bool allowedParent(const QJsonObject &parent, const NotionPageSource &source, QStringView pageID)
{
    if (parent.isEmpty())
        return false;
    const QString type = stringAt(parent, "type"_L1).value_or(QString());

    if (const PelmCollection *collection = std::get_if<PelmCollection>(&source)) {
        const std::optional<QString> dataSourceID = stringAt(parent, "data_source_id"_L1);
        // The stated type and the id must agree; a matching id under another type is refused.
        return type == "data_source_id"_L1 && dataSourceID && collection->isDataSource(*dataSourceID);
    }

    const PelmWorkspacePage page = std::get<PelmWorkspacePage>(source);
    // sameID refuses a blank configured id, so a page that is not set up fails here whatever its
    // parent says.
    if (!sameID(pageID.toString(), page.pageID()))
        return false;
    if (page == PelmWorkspacePage::commandCenter) {
        // The command centre must be a top-level page of the workspace.
        const QJsonValue topLevel = parent.value("workspace"_L1);
        // The member must be the boolean true; a text or a number in its place is refused.
        return type == "workspace"_L1 && topLevel.isBool() && topLevel.toBool();
    }
    // The other shared pages must be direct children of the command centre.
    const std::optional<QString> parentPage = stringAt(parent, "page_id"_L1);
    return type == "page_id"_L1 && parentPage &&
           sameID(*parentPage, PelmWorkspacePage(PelmWorkspacePage::commandCenter).pageID());
}

// A "%" anywhere in the id decides which way it goes. Without one the id is taken as raw and
// encoded, "a:b" becoming "a%3Ab"; with one it is taken as already encoded and only checked, so
// "a%3Ab" comes back unchanged instead of as "a%253Ab".
std::optional<QString> encodedPropertyID(QStringView id)
{
    // A lone surrogate has no UTF-8 form; converting it would put a replacement character in its
    // place and so name a different id.
    if (!id.isValidUtf16())
        return std::nullopt;
    const QByteArray bytes = id.toUtf8();
    QByteArray encoded;
    if (!bytes.contains('%')) {
        // Room for the longest outcome, in which every byte turns into "%" and two digits.
        encoded.reserve(bytes.size() * 3);
        for (const char byte : bytes) {
            if (isAllowedByte(byte)) {
                encoded.append(byte);
            } else {
                encoded.append('%');
                // Without the cast to uchar a byte above 0x7F could be negative and print as more
                // than two digits. The padding keeps small values at two: a line feed gives "0A",
                // not "A".
                encoded.append(
                    QByteArray::number(static_cast<uchar>(byte), 16).rightJustified(2, '0').toUpper());
            }
        }
    } else {
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            if (bytes[at] == '%') {
                // Both digits must lie inside the text, so an id ending in "%3" is refused before
                // anything past its end is read.
                if (at + 2 >= bytes.size() || !isHexDigit(bytes[at + 1]) || !isHexDigit(bytes[at + 2]))
                    return std::nullopt;
                // Moves onto the second digit; the loop's own step then passes it.
                at += 2;
            } else if (!isAllowedByte(bytes[at])) {
                // A half-encoded id such as "a%3Ab:c" is refused, because encoding the rest would
                // leave open what its "%" was meant to be.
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
    // Both branches leave only ASCII bytes, so reading them as Latin-1 changes nothing.
    return QString::fromLatin1(encoded);
}

} // namespace PelmCore::PropertyDecoding
