#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/codec/PropertyDecoding.h"
#include "PelmCore/codec/RecordDecoding.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/NameOrder.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/notion/NotionRequests.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/NotionID.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// The reader keeps at most this many user-perceived characters of a page's text.
constexpr qsizetype markdownLimit = 1'000'000;
// One long property may take this many item requests and hold this many items.
constexpr int propertyRequestLimit = 100;
constexpr qsizetype propertyItemLimit = 10'000;

// What a page read proved and decoded, before its long properties are expanded.
struct DecodedPage {
    QString id;
    QString title;
    QJsonObject properties;
    QList<NotionField> fields;
    std::optional<QString> lastEditedAt;
};

// A page's text after the cut, with the warnings it earned.
struct PageText {
    QString markdown;
    QStringList warnings;
};

// One answer of the page-property endpoint.
struct ItemPage {
    QJsonArray results;
    bool hasMore = false;
    QJsonValue nextCursor;
};

// An incomplete property that the page-property endpoint can give in full.
struct Expansion {
    QString kind;
    QString propertyID;
};

// Built outside the coroutines: GCC cannot take QStringLiteral's static data into a coroutine frame.
QStringList apiArguments(const QString &path)
{
    return {u"api"_s, path};
}

QStringList markdownArguments(const QString &pageID)
{
    return apiArguments(u"v1/pages/"_s + pageID + u"/markdown"_s);
}

QStringList propertyArguments(const QString &pageID, const QString &encodedID, const QString &encodedCursor)
{
    QString path = u"v1/pages/"_s + pageID + u"/properties/"_s + encodedID + u"?page_size=100"_s;
    if (!encodedCursor.isEmpty())
        path += u"&start_cursor="_s + encodedCursor;
    return apiArguments(path);
}

// Notion's opaque cursor as a query value: letters, digits and "-._~" stay, everything else
// (including "%", "&" and "=") is escaped. Absent for text that is not well-formed UTF-16.
std::optional<QString> encodedCursor(const QString &cursor)
{
    if (!QStringView(cursor).isValidUtf16())
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(cursor));
}

bool isString(const QJsonObject &object, QLatin1String key, QLatin1String expected)
{
    const QJsonValue value = object.value(key);
    return value.isString() && value.toString() == expected;
}

// Whether the answer's `id` is a text naming the requested page.
bool namesPage(const QJsonObject &answer, const QString &pageID)
{
    const QJsonValue id = answer.value("id"_L1);
    return id.isString() && NotionID(id.toString()) == NotionID(pageID);
}

Result<DecodedPage, PelmDataError> decodedPage(const QByteArray &answer, const QString &pageID,
                                               const NotionPageSource &source)
{
    const Result<QJsonObject, PelmDataError> page = NotionJson::jsonObject(answer);
    if (!page)
        return page.error();
    const QJsonValue parent = page->value("parent"_L1);
    if (!isString(*page, "object"_L1, "page"_L1) || !namesPage(*page, pageID) || !parent.isObject() ||
        !PropertyDecoding::allowedParent(parent.toObject(), source, pageID))
        return PelmDataError::invalidResponse(NotionMessages::pageOutsideSource());

    const std::optional<QJsonObject> readable = NotionJson::objectOfObjects(page->value("properties"_L1));
    if (!readable)
        return PelmDataError::invalidResponse(NotionMessages::pageWithoutProperties());
    const QJsonObject &properties = *readable;

    std::optional<QString> title;
    const auto titleProperty =
        std::find_if(properties.begin(), properties.end(), [](const QJsonValue &value) {
            return isString(value.toObject(), "type"_L1, "title"_L1);
        });
    if (titleProperty != properties.end())
        title = RecordDecoding::text(*titleProperty);
    if (const PelmWorkspacePage *workspacePage = std::get_if<PelmWorkspacePage>(&source)) {
        // A shared page may be titled by the brand alone.
        if (!title)
            title = workspacePage->title();
    } else if (!title) {
        return PelmDataError::invalidResponse(NotionMessages::pageWithoutTitle());
    }

    const QJsonValue edited = page->value("last_edited_time"_L1);
    DecodedPage decoded{page->value("id"_L1).toString(),
                        *title,
                        properties,
                        {},
                        edited.isString() ? std::optional(edited.toString()) : std::nullopt};
    decoded.fields.reserve(properties.size());
    for (auto it = properties.begin(); it != properties.end(); ++it)
        decoded.fields.append(PropertyDecoding::notionField(it.key(), it.value().toObject(), false));
    return decoded;
}

// Only these types can be read item by item; any other incomplete property stays as it is.
std::optional<Expansion> expansionOf(const QJsonObject &property)
{
    const QJsonValue id = property.value("id"_L1);
    const QJsonValue type = property.value("type"_L1);
    if (!id.isString() || !type.isString())
        return std::nullopt;
    const QString kind = type.toString();
    if (kind != "title"_L1 && kind != "rich_text"_L1 && kind != "people"_L1 && kind != "relation"_L1 &&
        kind != "rollup"_L1)
        return std::nullopt;
    return Expansion{kind, id.toString()};
}

Result<ItemPage, PelmDataError> itemPage(const QByteArray &answer)
{
    const Result<QJsonObject, PelmDataError> list = NotionJson::jsonObject(answer);
    if (!list)
        return list.error();
    const QJsonValue results = list->value("results"_L1);
    const QJsonValue hasMore = list->value("has_more"_L1);
    if (!isString(*list, "object"_L1, "list"_L1) || !NotionJson::isArrayOfObjects(results) ||
        !hasMore.isBool())
        return PelmDataError::invalidResponse(NotionMessages::incompletePropertyPage());
    return ItemPage{results.toArray(), hasMore.toBool(), list->value("next_cursor"_L1)};
}

Result<PageText, PelmDataError> pageText(const QByteArray &answer, const QString &pageID)
{
    const Result<QJsonObject, PelmDataError> text = NotionJson::jsonObject(answer);
    if (!text)
        return text.error();
    const QJsonValue markdown = text->value("markdown"_L1);
    const QJsonValue truncated = text->value("truncated"_L1);
    const QJsonValue unknownValue = text->value("unknown_block_ids"_L1);
    const QJsonArray unknown = unknownValue.toArray();
    const bool unknownReadable =
        unknownValue.isArray() && std::all_of(unknown.begin(), unknown.end(), [](const QJsonValue &id) {
            return id.isString() && NotionID(id.toString()).isUUID();
        });
    if (!isString(*text, "object"_L1, "page_markdown"_L1) || !namesPage(*text, pageID) ||
        !markdown.isString() || !truncated.isBool() || !unknownReadable)
        return PelmDataError::invalidResponse(NotionMessages::incompleteContentMetadata());

    PageText result{markdown.toString(), {}};
    // A text no longer in UTF-16 units than the limit cannot hold more characters than it.
    bool cut = false;
    if (result.markdown.size() > markdownLimit) {
        QString kept = Graphemes::prefix(result.markdown, markdownLimit);
        cut = kept.size() < result.markdown.size();
        result.markdown = std::move(kept);
    }
    if (truncated.toBool() || cut)
        result.warnings.append(NotionMessages::textTruncated());
    if (!unknown.isEmpty())
        result.warnings.append(NotionMessages::blocksNotRepresented());
    if (result.markdown.contains("<unknown "_L1))
        result.warnings.append(NotionMessages::unsupportedBlocksInText());
    return result;
}

// `readBegan` is when the page read started; a read in which a property could not be read whole
// proves nothing of the page's edits, since a later read may well read it whole.
NotionPageContent content(DecodedPage page, PageText text, QStringList warnings, const QDateTime &readBegan,
                          bool propertyFailed)
{
    NameOrder::sort(page.fields);
    warnings += text.warnings;
    const bool complete = warnings.isEmpty();
    const bool provesEdits = !propertyFailed && page.lastEditedAt &&
                             NotionPageContent::holdsEditsUpTo(*page.lastEditedAt, readBegan);
    return {.id = std::move(page.id),
            .title = std::move(page.title),
            .markdown = std::move(text.markdown),
            .properties = std::move(page.fields),
            .checkedAt = QDateTime::currentDateTimeUtc(),
            .complete = complete,
            .warnings = std::move(warnings),
            .lastEditedAt = provesEdits ? std::move(page.lastEditedAt) : std::nullopt};
}

} // namespace

// The coroutines below work on a copy of the service, made before their first suspension, so that
// a read in flight never reaches back into the service.
QCoro::Task<Result<PageContentRead, PelmDataError>>
NotionService::fetchContent(QString pageID, NotionPageSource source, NotionIdentity expected,
                            std::optional<IdentityCheck> previous) const
{
    const NotionService service(m_transport, m_usesIntegrationToken);
    if (!NotionID(pageID).isUUID())
        co_return PelmDataError::invalidResponse(NotionMessages::invalidPageID());

    if (!previous || !previous->standsFor(expected, service.m_transport)) {
        const Result<IdentityCheck, PelmDataError> before = co_await service.checkedIdentity(expected);
        if (!before)
            co_return before.error();
    }

    const QDateTime readBegan = QDateTime::currentDateTimeUtc();
    const Result<QByteArray, PelmDataError> pageAnswer =
        co_await service.m_transport->run(NotionRequests::pageArguments(pageID), std::nullopt);
    if (!pageAnswer)
        co_return pageAnswer.error();
    Result<DecodedPage, PelmDataError> decoded = decodedPage(*pageAnswer, pageID, source);
    if (!decoded)
        co_return decoded.error();
    DecodedPage page = std::move(decoded).value();

    // One warning for every property that stays incomplete, in the order they were read.
    QStringList warnings;
    bool propertyFailed = false;
    for (NotionField &field : page.fields) {
        if (field.complete)
            continue;
        const std::optional<Expansion> expansion = expansionOf(page.properties.value(field.name).toObject());
        if (!expansion) {
            warnings.append(NotionMessages::partlyRepresented(field.name));
            continue;
        }
        Result<NotionField, PelmDataError> expanded =
            co_await service.expandedField(field.name, expansion->kind, expansion->propertyID, pageID);
        if (!expanded) {
            warnings.append(NotionMessages::notFullyLoaded(field.name));
            propertyFailed = true;
            continue;
        }
        field = std::move(expanded).value();
        if (!field.complete)
            warnings.append(NotionMessages::partlyAvailable(field.name));
    }

    const Result<QByteArray, PelmDataError> textAnswer =
        co_await service.m_transport->run(markdownArguments(pageID), std::nullopt);
    if (!textAnswer)
        co_return textAnswer.error();
    Result<PageText, PelmDataError> text = pageText(*textAnswer, pageID);
    if (!text)
        co_return text.error();

    Result<IdentityCheck, PelmDataError> after = co_await service.checkedIdentity(expected);
    if (!after)
        co_return after.error();
    co_return PageContentRead{
        content(std::move(page), std::move(text).value(), std::move(warnings), readBegan, propertyFailed),
        std::move(after).value()};
}

QCoro::Task<Result<NotionField, PelmDataError>>
NotionService::expandedField(QString name, QString kind, QString propertyID, QString pageID) const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    const std::optional<QString> encodedID = PropertyDecoding::encodedPropertyID(propertyID);
    if (!encodedID || encodedID->isEmpty())
        co_return PelmDataError::invalidResponse(NotionMessages::invalidPropertyID());

    QJsonArray items;
    QSet<QString> seenCursors;
    QString cursor;
    int requests = 0;
    while (true) {
        const Result<QByteArray, PelmDataError> answer =
            co_await transport->run(propertyArguments(pageID, *encodedID, cursor), std::nullopt);
        if (!answer)
            co_return answer.error();
        const Result<ItemPage, PelmDataError> page = itemPage(*answer);
        if (!page)
            co_return page.error();
        for (const QJsonValue &item : page->results)
            items.append(item);
        if (items.size() > propertyItemLimit)
            co_return PelmDataError::invalidResponse(NotionMessages::propertySafetyLimit());
        if (!page->hasMore)
            co_return PropertyDecoding::notionField(name, kind, items, true);

        const QString next = page->nextCursor.toString();
        if (next.isEmpty() || seenCursors.contains(next))
            co_return PelmDataError::invalidResponse(NotionMessages::propertyPaginationStopped());
        seenCursors.insert(next);
        const std::optional<QString> encodedNext = encodedCursor(next);
        // The answer that fills the last allowed request must not announce more.
        if (requests == propertyRequestLimit - 1 || !encodedNext)
            co_return PelmDataError::invalidResponse(NotionMessages::propertyPageLimit());
        ++requests;
        cursor = *encodedNext;
    }
}

} // namespace PelmCore
