/*
 * Turns a request record into the JSON answer Notion would give, working straight on the workspace
 * store. route() splits the path, parses the body and picks a handler; what matches no route ends
 * in invalidURL(). The list answers share listWindow(), which checks page size and cursor, and
 * listAnswer(), which wraps the slice. search() and propertyItems() reach them through listPage()
 * over a complete array, while query() asks the store for just the rows it serves. No paging state
 * is kept between requests, so the cursor alone has to tell where the next page starts.
 */
#include "support/NotionApiRouter.h"

#include "support/NotionPropertyValues.h"
#include "support/NotionRequestRecord.h"
#include "support/NotionWorkspaceStore.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace PelmTest {

namespace {

// Also the answer to a known path with an unsupported method: there is no separate reply for a
// wrong method.
NotionReply invalidURL()
{
    return NotionReply::error(400, QStringLiteral("invalid_request_url"),
                              QStringLiteral("Invalid request URL."));
}

NotionReply notFound(const QString &kind, const QString &id)
{
    return NotionReply::error(
        404, QStringLiteral("object_not_found"),
        QStringLiteral("Could not find ") % kind % QStringLiteral(" with ID: ") % id %
            QStringLiteral(". Make sure the relevant pages and databases are shared with "
                           "your integration."));
}

// Answers an id that normalizedID() turns into an empty string. This is tested before the lookup,
// so a malformed id gets 400 where an unknown one gets 404.
NotionReply invalidID(const QString &name, const QString &id)
{
    return NotionReply::validationError(QStringLiteral("path failed validation: path.") % name %
                                        QStringLiteral(" should be a valid uuid, instead was `\"") % id %
                                        QStringLiteral("\"`."));
}

// Names a property item by its position: index 25 becomes the Base64 form of property-items:25.
// Nothing here decodes it again; listPage() builds the cursor of one index after another and
// compares, so the format can change in this function alone.
QString itemCursor(qsizetype index)
{
    return QString::fromLatin1(
        QByteArrayLiteral("property-items:").append(QByteArray::number(index)).toBase64());
}

// The next cursor decides has_more: JSON null means the list has ended, so callers must pass null,
// not an empty string, on the last page. The keys set here replace those of the same name in
// `extra`.
NotionReply listAnswer(const QJsonArray &slice, const QJsonValue &nextCursor, QJsonObject extra)
{
    extra.insert(key("object"), key("list"));
    extra.insert(key("results"), slice);
    extra.insert(key("has_more"), !nextCursor.isNull());
    extra.insert(key("next_cursor"), nextCursor);
    return NotionReply::json(extra);
}

} // namespace

// The checks run from general to specific: path prefix, body, then resource. Routes compare the
// segment count exactly, so a path with a segment too many falls through to the final
// invalidURL().
NotionReply NotionApiRouter::route(const NotionRequestRecord &request)
{
    QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Decoding comes after the split, so an encoded slash (%2F) inside a property id stays within
    // its segment instead of starting a new one.
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    // value(0) gives an empty string for an empty list, so a bare / is refused here and
    // removeFirst() has an element to remove.
    if (segments.value(0) != key("v1"))
        return invalidURL();
    segments.removeFirst();

    QJsonObject body;
    // A blank body leaves an empty object, which the handlers read as no filter, no cursor and no
    // properties. Malformed JSON and a top-level array both fail isObject() and are refused before
    // the resource is looked at.
    if (!request.body.trimmed().isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body);
        if (!document.isObject())
            return NotionReply::error(400, QStringLiteral("invalid_json"),
                                      QStringLiteral("Error parsing JSON body."));
        body = document.object();
    }
    const QString &method = request.method;
    const QString resource = segments.value(0);
    const qsizetype count = segments.size();

    if (method == key("GET") && count == 2 && resource == key("users") && segments.at(1) == key("me"))
        return NotionReply::json(m_store.signedInUser());
    if (method == key("POST") && count == 1 && resource == key("search"))
        return search(body);
    if (resource == key("data_sources") && count >= 2) {
        const QString id = segments.at(1);
        // The id is judged before the method: form first, then existence. An unknown data source
        // therefore gets 404 even with a method that no route takes.
        if (NotionWorkspaceStore::normalizedID(id).isEmpty())
            return invalidID(QStringLiteral("data_source_id"), id);
        const std::optional<QJsonObject> dataSource = m_store.dataSource(id);
        if (!dataSource)
            return notFound(QStringLiteral("data_source"), id);
        if (method == key("GET") && count == 2)
            return NotionReply::json(*dataSource);
        if (method == key("POST") && count == 3 && segments.at(2) == key("query"))
            return query(id, body);
    }
    if (resource == key("pages")) {
        if (method == key("POST") && count == 1) {
            QJsonObject created;
            // create() returns a reply only to refuse the body; without one, `created` holds the
            // new page.
            if (const std::optional<NotionReply> refused = m_store.create(body, &created))
                return *refused;
            return NotionReply::json(created);
        }
        // The count guard keeps at(1) in range for a GET of /v1/pages alone, which falls through
        // to invalidURL().
        if (count >= 2 && NotionWorkspaceStore::normalizedID(segments.at(1)).isEmpty())
            return invalidID(QStringLiteral("page_id"), segments.at(1));
        if (count == 2)
            return page(method, segments.at(1), body);
        if (method == key("GET") && count == 3 && segments.at(2) == key("markdown")) {
            const std::optional<QJsonObject> text = m_store.markdown(segments.at(1));
            return text ? NotionReply::json(*text) : notFound(QStringLiteral("page"), segments.at(1));
        }
        // The page id is at index 1 and the property id at index 3, as v1 has already been
        // removed.
        if (method == key("GET") && count == 4 && segments.at(2) == key("properties"))
            return propertyItems(segments.at(1), segments.at(3), request.query);
    }
    return invalidURL();
}

// Lists the data sources first, then the rows of one data source after another. The whole list is
// rebuilt for each request and cut by listPage(). The cursor is an object's id, so it still finds
// its place when objects before it come or go between two requests.
NotionReply NotionApiRouter::search(const QJsonObject &body)
{
    const QJsonObject filter = body.value(key("filter")).toObject();
    const QString wanted = filter.value(key("value")).toString();
    // No filter leaves `wanted` empty, which passes both conditions below, so both kinds are
    // listed. A filter that is given must name the property object and one of the two values;
    // page, for instance, skips the first loop and runs only the second.
    if (!filter.isEmpty() && (filter.value(key("property")).toString() != key("object") ||
                              (wanted != key("data_source") && wanted != key("page"))))
        return NotionReply::validationError(
            QStringLiteral("body failed validation: body.filter.value should be `\"page\"` or "
                           "`\"data_source\"`."));
    QJsonArray results;
    if (wanted != key("page")) {
        for (const QJsonObject &dataSource : m_store.dataSources())
            results.append(dataSource);
    }
    if (wanted != key("data_source")) {
        for (const QJsonObject &dataSource : m_store.dataSources()) {
            const QList<QJsonObject> rows = m_store.rows(dataSource.value(key("id")).toString()).value();
            for (const QJsonObject &row : rows)
                results.append(row);
        }
    }
    return listPage(
        results, body.value(key("page_size")), body.value(key("start_cursor")).toString(),
        [&results](qsizetype index) { return results.at(index).toObject().value(key("id")).toString(); },
        {{key("type"), key("page_or_data_source")}, {key("page_or_data_source"), QJsonObject()}});
}

// Only the rows of the page asked for are served, and its cursor is found by id: a page costs the
// same at any depth of a large data source.
NotionReply NotionApiRouter::query(const QString &dataSourceID, const QJsonObject &body)
{
    // The cursor is a row id that rowPosition() turns into an index. The lambda is not called for
    // the first page, where the cursor is empty.
    const std::variant<ListWindow, NotionReply> window = listWindow(
        body.value(key("page_size")), body.value(key("start_cursor")).toString(),
        [this, &dataSourceID](const QString &cursor) { return m_store.rowPosition(dataSourceID, cursor); });
    if (const NotionReply *refused = std::get_if<NotionReply>(&window))
        return *refused;
    const auto [start, size] = std::get<ListWindow>(window);
    // One row past the page names the next cursor.
    QList<QJsonObject> rows = m_store.rows(dataSourceID, start, size + 1);
    // A default QJsonValue is null, which listAnswer() reads as the end. With a size of 2, three
    // rows are asked for: if three come back, the third is taken off and its id becomes the
    // cursor; with two or fewer the cursor stays null.
    QJsonValue nextCursor;
    if (rows.size() > size)
        nextCursor = rows.takeLast().value(key("id"));
    QJsonArray results;
    for (const QJsonObject &row : rows)
        results.append(row);
    return listAnswer(
        results, nextCursor,
        {{key("type"), key("page_or_data_source")}, {key("page_or_data_source"), QJsonObject()}});
}

// An accepted PATCH goes on to the same read as a GET, so its answer shows the page as stored
// after the write.
NotionReply NotionApiRouter::page(const QString &method, const QString &pageID, const QJsonObject &body)
{
    if (method == key("PATCH")) {
        if (const std::optional<NotionReply> refused =
                m_store.update(pageID, body.value(key("properties")).toObject()))
            return *refused;
    } else if (method != key("GET")) {
        return invalidURL();
    }
    const std::optional<QJsonObject> found = m_store.page(pageID);
    return found ? NotionReply::json(*found) : notFound(QStringLiteral("page"), pageID);
}

NotionReply NotionApiRouter::propertyItems(const QString &pageID, const QString &propertyID,
                                           const QString &query)
{
    const std::optional<QJsonObject> property = m_store.property(pageID, propertyID);
    // A missing page and a missing property look the same in `property`, so the page is looked up
    // to decide which of the two the 404 names.
    if (!property)
        return notFound(m_store.page(pageID) ? QStringLiteral("property") : QStringLiteral("page"),
                        m_store.page(pageID) ? propertyID : pageID);
    const QString type = property->value(key("type")).toString();
    // A type that is not paginated is answered whole as a single item, without going through the
    // list functions.
    if (!NotionPropertyValues::isPaginated(type)) {
        QJsonObject item = *property;
        item.insert(key("object"), key("property_item"));
        item.remove(key("has_more"));
        return NotionReply::json(item);
    }
    const QUrlQuery parameters(query);
    const QString pageSize = parameters.queryItemValue(QStringLiteral("page_size"), QUrl::FullyDecoded);
    bool numeric = false;
    // Text that is not a number is passed on as a string, so that listWindow() refuses it with the
    // same error as a number out of range: abc and 0 both get 400.
    const int size = pageSize.toInt(&numeric);
    const QJsonArray items = NotionPropertyValues::items(*property);
    return listPage(items,
                    pageSize.isEmpty() ? QJsonValue()
                    : numeric          ? QJsonValue(size)
                                       : QJsonValue(pageSize),
                    parameters.queryItemValue(QStringLiteral("start_cursor"), QUrl::FullyDecoded), itemCursor,
                    {{key("type"), key("property_item")},
                     {key("property_item"), QJsonObject{{key("id"), property->value(key("id"))},
                                                        {key("next_url"), QJsonValue()},
                                                        {key("type"), type},
                                                        {type, QJsonObject()}}}});
}

std::variant<NotionApiRouter::ListWindow, NotionReply>
NotionApiRouter::listWindow(const QJsonValue &pageSize, const QString &cursor,
                            const std::function<std::optional<qsizetype>(const QString &)> &startOf) const
{
    int size = 100;
    if (!pageSize.isUndefined()) {
        const double requested = pageSize.toDouble(-1);
        // The range is tested before the cast, so the value fits an int by then. Comparing with
        // the truncated value refuses fractions: 2.5 becomes 2 and differs.
        if (!pageSize.isDouble() || requested < 1 || requested > 100 ||
            requested != static_cast<int>(requested))
            return NotionReply::validationError(
                QStringLiteral("body failed validation: page_size should be an integer from 1 to 100."));
        size = static_cast<int>(requested);
    }
    // The cap applies after validation and without an error: with a cap of 2, a page_size of 50 is
    // accepted and yields pages of 2. The cap must be at least 1, since with 0 the next cursor
    // would name the same start again.
    size = qMin(size, m_pageSizeCap);
    if (cursor.isEmpty())
        return ListWindow{0, size};
    const std::optional<qsizetype> start = startOf(cursor);
    // An unknown cursor is refused rather than read as the start, so a client with a stale cursor
    // does not get the first page twice.
    if (!start)
        return NotionReply::validationError(QStringLiteral("start_cursor provided is invalid: ") % cursor);
    return ListWindow{*start, size};
}

NotionReply NotionApiRouter::listPage(const QJsonArray &results, const QJsonValue &pageSize,
                                      const QString &cursor,
                                      const std::function<QString(qsizetype)> &cursorOf, QJsonObject extra)
{
    const std::variant<ListWindow, NotionReply> window = listWindow(
        pageSize, cursor, [&results, &cursorOf](const QString &wanted) -> std::optional<qsizetype> {
            // The first match wins, so `cursorOf` must give a different cursor for each index.
            for (qsizetype index = 0; index < results.size(); ++index) {
                if (cursorOf(index) == wanted)
                    return index;
            }
            return std::nullopt;
        });
    if (const NotionReply *refused = std::get_if<NotionReply>(&window))
        return *refused;
    const auto [start, size] = std::get<ListWindow>(window);
    QJsonArray slice;
    // Five results with a size of 2 give pages starting at 0, 2 and 4. The last holds index 4
    // alone, and as 4 + 2 is not below 5 its cursor is null.
    for (qsizetype index = start; index < qMin(results.size(), start + size); ++index)
        slice.append(results.at(index));
    const bool hasMore = start + size < results.size();
    return listAnswer(slice, hasMore ? QJsonValue(cursorOf(start + size)) : QJsonValue(), std::move(extra));
}

} // namespace PelmTest
