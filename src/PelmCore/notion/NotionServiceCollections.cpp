#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/codec/RecordDecoding.h"
#include "PelmCore/foundation/NameOrder.h"
#include "PelmCore/foundation/SharedTexts.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/notion/NotionRequests.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/NotionID.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Pages of 100 rows and at most 1,000 of them: one read never holds more than 100,000 rows.
constexpr int maximumPages = 1000;

// Answers below this size (a few rows) decode in well under a millisecond.
constexpr qsizetype inPlacePageSize = 16 * 1024;

// The collection's data-source id when it may go into a command line. A brand file or a saved
// binding that holds anything but a Notion id could otherwise pass the helper an option or a path.
std::optional<QString> usableDataSourceID(PelmCollection collection)
{
    const QString id = collection.dataSourceID();
    if (!NotionID(id).isUUID())
        return std::nullopt;
    return id;
}

// One page of a data source's rows as the helper's own command, and the same request as a call of
// the API's query endpoint, for the published helper, which lacks that command.
struct QueryRequest {
    QStringList arguments;
    std::optional<QByteArray> body;
};

// Built outside the coroutines: GCC cannot take string literals' static data into a coroutine frame.
QString querySubcommand()
{
    return u"datasources"_s;
}

QueryRequest queryRequest(const QString &dataSourceID, const std::optional<QString> &cursor, bool throughApi)
{
    if (throughApi) {
        QJsonObject body{{u"page_size"_s, 100}};
        if (cursor)
            body.insert(u"start_cursor"_s, *cursor);
        return {{u"api"_s, u"-X"_s, u"POST"_s, u"v1/data_sources/"_s + dataSourceID + u"/query"_s},
                QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }
    QStringList arguments{querySubcommand(), u"query"_s, dataSourceID, u"--limit"_s, u"100"_s, u"--json"_s};
    if (cursor)
        arguments << u"--start-cursor"_s << *cursor;
    return {arguments, std::nullopt};
}

// One page of the query: through the helper's own command unless the helper has shown it lacks
// it, and then (at once, for the page that showed it) through the API's query endpoint.
QCoro::Task<Result<QByteArray, PelmDataError>> queryPage(std::shared_ptr<const NotionTransport> transport,
                                                         QString dataSourceID, std::optional<QString> cursor)
{
    const bool throughApi = transport->lacksSubcommand(querySubcommand());
    QueryRequest request = queryRequest(dataSourceID, cursor, throughApi);
    Result<QByteArray, PelmDataError> answer =
        co_await transport->run(std::move(request.arguments), std::move(request.body));
    if (answer || throughApi || !transport->lacksSubcommand(querySubcommand()))
        co_return answer;
    request = queryRequest(dataSourceID, cursor, true);
    co_return co_await transport->run(std::move(request.arguments), std::move(request.body));
}

QStringList dataSourceArguments(const QString &dataSourceID)
{
    return {u"api"_s, u"v1/data_sources/"_s + dataSourceID};
}

// Whether Notion's `id` names the data source configured as `configured`, in whichever form
// either is written. An empty id names no source.
template <typename Value>
bool namesDataSource(const Value &id, const QString &configured)
{
    const NotionID asked(configured);
    return id.isString() && !asked.isBlank() && NotionID(id.toString()) == asked;
}

template <typename Object>
bool livesIn(const Object &page, const QString &configured)
{
    return namesDataSource(page.value("parent"_L1).toObject().value("data_source_id"_L1), configured);
}

// What a paged read says when a page breaks the rules; the record read and the member source word
// them differently.
struct PagingMessages {
    QString incomplete;
    QString stopped;
    QString tooMany;
};

PagingMessages recordMessages(PelmCollection collection)
{
    const QString name = collection.displayName();
    return {NotionMessages::incompletePage(name), NotionMessages::paginationStopped(name),
            NotionMessages::tooManyPages(name)};
}

PagingMessages memberSourceMessages()
{
    return {NotionMessages::memberSourceIncomplete(), NotionMessages::memberSourceStopped(),
            NotionMessages::memberSourceTooLarge()};
}

// Takes the properties of one raw row of the member list's reads.
using SourceRowAdder = std::function<void(const QJsonValue &properties)>;

// Takes one row, given with the data-source id its page was asked for; an error ends the read.
using RowTaker =
    std::function<std::optional<PelmDataError>(const JsonNode &row, const QString &dataSourceID)>;

// The paging of one read: each page must be whole, each cursor may be followed once, and the
// thousandth page must be the last.
class QueryPaging final {
public:
    const std::optional<QString> &cursor() const { return m_cursor; }
    bool finished() const { return m_finished; }

    std::optional<PelmDataError> take(const QByteArray &answer, const QString &dataSourceID,
                                      const PagingMessages &messages, const RowTaker &takeRow)
    {
        const Result<JsonTree, PelmDataError> tree = NotionJson::jsonTree(answer);
        if (!tree)
            return tree.error();
        const JsonNode page = tree->root();
        const JsonNode results = page.value("results"_L1);
        const JsonNode hasMore = page.value("has_more"_L1);
        if (!NotionJson::isArrayOfObjects(results) || !hasMore.isBool())
            return PelmDataError::invalidResponse(messages.incomplete);
        for (const JsonNode row : results) {
            if (std::optional<PelmDataError> refused = takeRow(row, dataSourceID))
                return refused;
        }
        if (!hasMore.toBool()) {
            m_finished = true;
            return std::nullopt;
        }
        const QString next = page.value("next_cursor"_L1).toString();
        if (next.isEmpty() || m_seenCursors.contains(next))
            return PelmDataError::invalidResponse(messages.stopped);
        m_seenCursors.insert(next);
        if (++m_pages == maximumPages)
            return PelmDataError::invalidResponse(messages.tooMany);
        m_cursor = next;
        return std::nullopt;
    }

private:
    std::optional<QString> m_cursor;
    QSet<QString> m_seenCursors;
    int m_pages = 0;
    bool m_finished = false;
};

// A page's answer is parsed and its rows taken on a thread of its own: a hundred rows take longer
// than the GUI thread may stall, and the answer and its tree are let go there too. The paging and
// the row taker are only ever used by one thread at a time, one page after another.
WorkerRun<std::optional<PelmDataError>> startPage(QueryPaging &paging, QByteArray answer,
                                                  QString dataSourceID, const PagingMessages &messages,
                                                  const RowTaker &takeRow)
{
    return startWorker<std::optional<PelmDataError>>(
        [&paging, answer = std::move(answer), dataSourceID, &messages, &takeRow]() mutable {
            const QByteArray taken = std::move(answer);
            return paging.take(taken, dataSourceID, messages, takeRow);
        });
}

// Every page of the collection's query, one after another, each row handed to `takeRow` off the
// GUI thread. The brand is read again for every page, as the command line is built.
QCoro::Task<Result<void, PelmDataError>> readAllRows(std::shared_ptr<const NotionTransport> transport,
                                                     PelmCollection collection, PagingMessages messages,
                                                     RowTaker takeRow)
{
    QueryPaging paging;
    while (!paging.finished()) {
        const std::optional<QString> dataSourceID = usableDataSourceID(collection);
        if (!dataSourceID)
            co_return PelmDataError::sourceUnavailable(NotionMessages::notConfigured());
        Result<QByteArray, PelmDataError> answer =
            co_await queryPage(transport, *dataSourceID, paging.cursor());
        if (!answer)
            co_return answer.error();
        // A page of a few rows is taken at once: the trip to a thread and back would cost more.
        if (answer->size() < inPlacePageSize) {
            if (std::optional<PelmDataError> refused = paging.take(*answer, *dataSourceID, messages, takeRow))
                co_return *refused;
            continue;
        }
        const WorkerRun<std::optional<PelmDataError>> page =
            startPage(paging, std::move(answer).value(), *dataSourceID, messages, takeRow);
        co_await workerFinished(page.thread.get());
        if (*page.result)
            co_return **page.result;
    }
    co_return Result<void, PelmDataError>();
}

// The records of a read, each id once.
class RecordRows final {
public:
    explicit RecordRows(PelmCollection collection)
        : m_collection(collection)
    {}

    std::optional<PelmDataError> take(const JsonNode &row)
    {
        Result<WorkRecord, PelmDataError> record = RecordDecoding::parseRecord(row, m_collection);
        if (!record)
            return record.error();
        const NotionID id(record->id);
        if (m_seenIDs.contains(id))
            return PelmDataError::invalidResponse(NotionMessages::repeatedRecord(m_collection.displayName()));
        m_seenIDs.insert(id);
        m_records.append(share(std::move(record).value()));
        return std::nullopt;
    }

    CollectionSnapshot complete() const
    {
        CollectionSnapshot snapshot;
        snapshot.collection = m_collection;
        snapshot.records = m_records;
        snapshot.updatedAt = QDateTime::currentDateTimeUtc();
        snapshot.complete = true;
        return snapshot;
    }

private:
    // Each page's rows come from a tree of their own: what repeats across pages is shared here.
    WorkRecord share(WorkRecord record)
    {
        for (std::optional<QString> *text : {&record.status, &record.priority, &record.workType}) {
            if (*text)
                m_texts.share(**text);
        }
        m_texts.share(record.owners);
        m_texts.share(record.ownerIDs);
        m_texts.share(record.projectIDs);
        m_texts.share(record.clientIDs);
        if (record.properties) {
            for (NotionField &field : *record.properties) {
                m_texts.share(field.name);
                m_texts.share(field.value);
                m_texts.share(field.relatedPageIDs);
            }
        }
        return record;
    }

    PelmCollection m_collection;
    QList<WorkRecord> m_records;
    QSet<NotionID> m_seenIDs;
    SharedTexts m_texts;
};

// No records, only the reason: a failed read never passes on what it had read so far.
CollectionSnapshot failedSnapshot(PelmCollection collection, const QString &message)
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    snapshot.error = message;
    return snapshot;
}

// The raw rows of a read: each a valid, unrepeated id of the data source that was asked. Each
// row's properties go to `add` as the row is taken, on the thread that takes its page, so a read
// of thousands of rows never holds them all as values.
class SourceRows final {
public:
    explicit SourceRows(SourceRowAdder add)
        : m_add(std::move(add))
    {}

    std::optional<PelmDataError> take(const JsonNode &row, const QString &dataSourceID)
    {
        const NotionID id(row.value("id"_L1).toString());
        if (!id.isUUID() || m_seenIDs.contains(id) || !livesIn(row, dataSourceID))
            return PelmDataError::invalidResponse(NotionMessages::foreignMember());
        m_seenIDs.insert(id);
        m_add(row.value("properties"_L1).toJsonValue());
        return std::nullopt;
    }

private:
    SourceRowAdder m_add;
    QSet<NotionID> m_seenIDs;
};

Result<CollectionSchema, PelmDataError> schemaFromAnswer(const QByteArray &answer, PelmCollection collection)
{
    const Result<QJsonObject, PelmDataError> dataSource = NotionJson::jsonObject(answer);
    if (!dataSource)
        return dataSource.error();
    // Compared with the id as configured now, which a saved binding may have changed meanwhile.
    if (!namesDataSource(dataSource->value("id"_L1), collection.dataSourceID()))
        return PelmDataError::invalidResponse(NotionMessages::schemaMismatch(collection.displayName()));

    CollectionSchema schema{collection, {}, {}};
    const QJsonObject properties =
        NotionJson::objectOfObjects(dataSource->value("properties"_L1)).value_or(QJsonObject());
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QJsonObject property = it.value().toObject();
        const QJsonValue type = property.value("type"_L1);
        if (!type.isString())
            continue;
        schema.properties.insert(it.key(), type.toString());
        if (type.toString() != "select"_L1)
            continue;
        QStringList names;
        for (const QJsonValue &option :
             property.value("select"_L1).toObject().value("options"_L1).toArray()) {
            const QJsonValue name = option.toObject().value("name"_L1);
            if (name.isString())
                names.append(name.toString());
        }
        schema.options.insert(it.key(), names);
    }
    return schema;
}

PelmDataError outsideSource(PelmCollection collection)
{
    return PelmDataError::invalidEdit(NotionMessages::outsideSource(collection.displayName()));
}

Result<QJsonObject, PelmDataError> pageInCollection(const QByteArray &answer, PelmCollection collection)
{
    Result<QJsonObject, PelmDataError> page = NotionJson::jsonObject(answer);
    if (!page)
        return page;
    if (!livesIn(*page, collection.dataSourceID()))
        return outsideSource(collection);
    return page;
}

std::optional<QString> selectedName(const QJsonObject &properties, QLatin1String property)
{
    const QJsonValue name =
        properties.value(property).toObject().value("select"_L1).toObject().value("name"_L1);
    if (!name.isString())
        return std::nullopt;
    return name.toString();
}

// The people work can go to, each Notion user once, with the names of the active partners.
class MemberCandidates final {
public:
    // An active person with a Notion account, named as the people collection names them.
    void addPerson(const QJsonValue &row)
    {
        const std::optional<QJsonObject> properties = NotionJson::objectOfObjects(row);
        if (!properties)
            return;
        const std::optional<QString> name = RecordDecoding::text(properties->value("Person"_L1));
        if (!name || selectedName(*properties, "Status"_L1) != "Active"_L1)
            return;
        if (selectedName(*properties, "Relationship Type"_L1) == "Partner"_L1)
            m_partnerNames.insert(*name);
        for (const TeamMember &account : RecordDecoding::people(properties->value("Notion User"_L1)))
            m_members.insert(NotionID(account.id).key(), {account.id, *name});
    }

    // A task's assignees who carry an active partner's name: the people collection links no accounts.
    void addPartnerAssignees(const QJsonValue &row)
    {
        const std::optional<QJsonObject> properties = NotionJson::objectOfObjects(row);
        if (!properties)
            return;
        for (const TeamMember &assignee : RecordDecoding::people(properties->value("Assignee"_L1))) {
            if (m_partnerNames.contains(assignee.name))
                m_members.insert(NotionID(assignee.id).key(), assignee);
        }
    }

    bool isEmpty() const { return m_members.isEmpty(); }

    QList<TeamMember> byName() const
    {
        QList<TeamMember> members = m_members.values();
        NameOrder::sort(members);
        return members;
    }

private:
    // By the id's key: one entry per account, in whichever form its id was written.
    QMap<QString, TeamMember> m_members;
    QSet<QString> m_partnerNames;
};

// Hands each row of a read to `add` of the candidates. The candidates are filled by one thread at a
// time, page after page, and read once the read has ended.
SourceRowAdder adding(std::shared_ptr<MemberCandidates> candidates,
                      void (MemberCandidates::*add)(const QJsonValue &))
{
    return
        [candidates = std::move(candidates), add](const QJsonValue &row) { (candidates.get()->*add)(row); };
}

} // namespace

QCoro::Task<CollectionSnapshot> NotionService::fetch(PelmCollection collection) const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    RecordRows records(collection);
    const Result<void, PelmDataError> read =
        co_await readAllRows(transport, collection, recordMessages(collection),
                             [&records](const JsonNode &row, const QString &) { return records.take(row); });
    if (!read)
        co_return failedSnapshot(collection, read.error().message());
    co_return records.complete();
}

QCoro::Task<Result<CollectionSchema, PelmDataError>> NotionService::schema(PelmCollection collection) const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    const std::optional<QString> dataSourceID = usableDataSourceID(collection);
    if (!dataSourceID)
        co_return PelmDataError::sourceUnavailable(NotionMessages::notConfigured());
    const Result<QByteArray, PelmDataError> answer =
        co_await transport->run(dataSourceArguments(*dataSourceID), std::nullopt);
    if (!answer)
        co_return answer.error();
    co_return schemaFromAnswer(*answer, collection);
}

QCoro::Task<Result<QList<TeamMember>, PelmDataError>> NotionService::members() const
{
    // Both reads go through this copy, so the second one never reaches back into the service.
    const NotionService service(m_transport, m_usesIntegrationToken);
    const auto candidates = std::make_shared<MemberCandidates>();
    const Result<void, PelmDataError> people =
        co_await service.sourceRows(PelmCollection::people, adding(candidates, &MemberCandidates::addPerson));
    if (!people)
        co_return people.error();
    if (candidates->isEmpty()) {
        const Result<void, PelmDataError> tasks = co_await service.sourceRows(
            PelmCollection::tasks, adding(candidates, &MemberCandidates::addPartnerAssignees));
        if (!tasks)
            co_return tasks.error();
    }
    co_return candidates->byName();
}

QCoro::Task<Result<QJsonObject, PelmDataError>> NotionService::readPage(QString id,
                                                                        PelmCollection collection) const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    // Only a Notion id goes into the API path: anything else could point the request elsewhere.
    if (!NotionID(id).isUUID())
        co_return outsideSource(collection);
    const Result<QByteArray, PelmDataError> answer =
        co_await transport->run(NotionRequests::pageArguments(id), std::nullopt);
    if (!answer)
        co_return answer.error();
    co_return pageInCollection(*answer, collection);
}

QCoro::Task<Result<void, PelmDataError>> NotionService::sourceRows(PelmCollection collection,
                                                                   SourceRowAdder add) const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    SourceRows rows(std::move(add));
    co_return co_await readAllRows(
        transport, collection, memberSourceMessages(),
        [&rows](const JsonNode &row, const QString &dataSourceID) { return rows.take(row, dataSourceID); });
}

} // namespace PelmCore
