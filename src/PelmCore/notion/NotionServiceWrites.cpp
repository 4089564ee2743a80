#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/codec/RecordDecoding.h"
#include "PelmCore/codec/WriteProperties.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/notion/NotionRequests.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/support/SupportCompletion.h"
#include "PelmCore/support/SupportDetails.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Command lines are built here, outside the coroutines: GCC cannot take string literals' static
// data into a coroutine frame.

// Once the helper has started a write, a failure cannot tell whether Notion applied it.
PelmDataError saveResultUnknown()
{
    return PelmDataError::sourceUnavailable(NotionMessages::saveResultUnknown());
}

bool isSupportWorkType(const std::optional<QString> &workType)
{
    return workType == u"Support"_s;
}

bool hasMore(const QJsonValue &property)
{
    const QJsonValue more = property.toObject().value("has_more"_L1);
    return more.isBool() && more.toBool();
}

// The page has not been edited since the caller read it; without an expected time nothing is checked.
bool unchangedSince(const QJsonObject &page, const std::optional<QString> &expectedLastEditedAt)
{
    if (!expectedLastEditedAt)
        return true;
    const QJsonValue edited = page.value("last_edited_time"_L1);
    return edited.isString() && edited.toString() == *expectedLastEditedAt;
}

// The relation properties an edit may replace, each with whether this change replaces it.
QList<std::pair<QString, bool>> replaceableRelations(const WorkChange &change)
{
    if (change.collection() == PelmCollection::tasks)
        return {{u"Project Relation"_s, change.projectIDs.has_value()},
                {u"Client Relation"_s, change.clientIDs.has_value()}};
    return {{u"Client"_s, change.clientIDs.has_value()}};
}

// Replacing a relation Notion returned only in part would drop the links it left out. A support
// request's links are checked together, since the client check reads all of them.
std::optional<PelmDataError> partlyLoadedRelation(const QJsonObject &page, const WorkChange &change,
                                                  bool supportRelationEdit)
{
    const std::optional<QJsonObject> properties = NotionJson::objectOfObjects(page.value("properties"_L1));
    if (!properties)
        return std::nullopt;
    const QList<std::pair<QString, bool>> relations = replaceableRelations(change);
    for (const auto &[name, replaced] : relations) {
        if (replaced && hasMore(properties->value(name)))
            return PelmDataError::invalidEdit(NotionMessages::relationPartlyLoaded());
    }
    if (!supportRelationEdit)
        return std::nullopt;
    for (const std::pair<QString, bool> &relation : relations) {
        if (hasMore(properties->value(relation.first)))
            return PelmDataError::invalidEdit(NotionMessages::supportLinksPartlyLoaded());
    }
    return std::nullopt;
}

// A support request may close only with complete details. The rule runs only when this change
// closes it, makes a closed item a request, or rewrites a closed request's details, so an
// unrelated edit of an old closed request still saves.
std::optional<PelmDataError> supportCompletionRefusal(const WorkChange &change, const WorkRecord &current)
{
    const std::optional<QString> workType = change.workType ? change.workType : current.workType;
    const std::optional<QString> status = change.status ? change.status : current.status;
    if (!isSupportWorkType(workType) || !SupportCompletion::isSupportCompletionStatus(status))
        return std::nullopt;
    const bool becomesSupport = !isSupportWorkType(current.workType);
    const bool setsStatus = change.status && change.status != current.status;
    const bool rewritesDetails = change.summary && change.summary != current.summary &&
                                 SupportDetails::parse(current.summary).has_value();
    if (!becomesSupport && !setsStatus && !rewritesDetails)
        return std::nullopt;
    const Result<void, PelmDataError> allowed = SupportCompletion::validateSupportCompletion(
        change.summary ? change.summary : current.summary, *status);
    if (!allowed)
        return allowed.error();
    return std::nullopt;
}

struct LinkedPages {
    QStringList projectIDs;
    QStringList clientIDs;
    bool checkSupportClients = false;
};

// A support request's links are checked as they will stand after the edit; other edits check only
// the links they write.
LinkedPages linkedPagesOfChange(const WorkChange &change, const std::optional<WorkRecord> &current,
                                bool supportRelationEdit)
{
    if (!supportRelationEdit)
        return {change.projectIDs.value_or(QStringList()), change.clientIDs.value_or(QStringList()), false};
    const QStringList currentProjects = current ? current->projectIDs : QStringList();
    const QStringList currentClients = current ? current->clientIDs : QStringList();
    return {change.projectIDs.value_or(currentProjects), change.clientIDs.value_or(currentClients), true};
}

std::optional<PelmDataError> draftSupportRefusal(const WorkDraft &draft)
{
    if (draft.collection != PelmCollection::tasks || !isSupportWorkType(draft.workType) ||
        !SupportCompletion::isSupportCompletionStatus(draft.status))
        return std::nullopt;
    const Result<void, PelmDataError> allowed =
        SupportCompletion::validateSupportCompletion(draft.summary, *draft.status);
    if (!allowed)
        return allowed.error();
    return std::nullopt;
}

LinkedPages linkedPagesOfDraft(const WorkDraft &draft)
{
    if (draft.collection != PelmCollection::tasks)
        return {{}, draft.clientIDs, false};
    return {draft.projectIDs, draft.clientIDs, isSupportWorkType(draft.workType)};
}

// Notes are written trimmed, and empty notes come back as no summary.
std::optional<QString> expectedSummary(const QString &written)
{
    QString trimmed = TextFolding::trimmed(written);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool presentAndEqual(const std::optional<QString> &readBack, const std::optional<QString> &written)
{
    return !written || readBack == written;
}

// Every field the change wrote, as the page now holds it.
bool matchesChange(const WorkRecord &record, const WorkChange &change)
{
    if (change.title && record.title != TextFolding::trimmed(*change.title))
        return false;
    if (!presentAndEqual(record.status, change.status) || !presentAndEqual(record.priority, change.priority))
        return false;
    if (change.ownerIDs && !NotionRequests::sameIDs(record.ownerIDs, *change.ownerIDs))
        return false;
    if (change.clearDueDate ? record.dueDate.has_value() : !presentAndEqual(record.dueDate, change.dueDate))
        return false;
    if (change.summary && record.summary != expectedSummary(*change.summary))
        return false;
    if (change.projectIDs && !NotionRequests::sameIDs(record.projectIDs, *change.projectIDs))
        return false;
    if (change.clientIDs && !NotionRequests::sameIDs(record.clientIDs, *change.clientIDs))
        return false;
    return presentAndEqual(record.workType, change.workType);
}

// Every field the draft wrote, as the new page holds it.
bool matchesDraft(const WorkRecord &record, const WorkDraft &draft)
{
    if (record.title != TextFolding::trimmed(draft.title))
        return false;
    if (!presentAndEqual(record.status, draft.status) || !presentAndEqual(record.priority, draft.priority))
        return false;
    if (!NotionRequests::sameIDs(record.ownerIDs, draft.ownerIDs))
        return false;
    if (draft.dueDate && record.dueDate != (draft.dueDate->isEmpty() ? std::nullopt : draft.dueDate))
        return false;
    if (draft.summary && record.summary != expectedSummary(*draft.summary))
        return false;
    if (draft.collection == PelmCollection::tasks &&
        !NotionRequests::sameIDs(record.projectIDs, draft.projectIDs))
        return false;
    if (!NotionRequests::sameIDs(record.clientIDs, draft.clientIDs))
        return false;
    return presentAndEqual(record.workType, draft.workType);
}

// The new page's id, as Notion wrote it; anything else means the page cannot be read back.
// The client links of a linked project, when they can be judged: a whole relation list.
std::optional<QJsonObject> projectClientProperty(const QJsonObject &projectPage)
{
    const std::optional<QJsonObject> properties =
        NotionJson::objectOfObjects(projectPage.value("properties"_L1));
    if (!properties || !properties->contains("Client"_L1))
        return std::nullopt;
    const QJsonObject client = properties->value("Client"_L1).toObject();
    if (client.value("type"_L1).toString() != "relation"_L1 ||
        !NotionJson::isArrayOfObjects(client.value("relation"_L1)))
        return std::nullopt;
    return client;
}

// A support request may link a project only when the project has no clients or shares one of the
// request's.
std::optional<PelmDataError> projectClientRefusal(const QJsonObject &projectPage,
                                                  const QSet<QString> &chosenClients)
{
    const std::optional<QJsonObject> client = projectClientProperty(projectPage);
    if (!client)
        return PelmDataError::invalidEdit(NotionMessages::projectClientsUnchecked());
    if (hasMore(*client))
        return PelmDataError::invalidEdit(NotionMessages::projectClientsPartlyLoaded());
    const QStringList linked = RecordDecoding::relationIDs(*client);
    const bool sharesClient = std::any_of(linked.cbegin(), linked.cend(),
                                          [&](const QString &id) { return chosenClients.contains(id); });
    if (!linked.isEmpty() && !sharesClient)
        return PelmDataError::invalidEdit(NotionMessages::projectOfOtherClient());
    return std::nullopt;
}

} // namespace

// Every step reads Notion afresh and stops at the first refusal; nothing is written before the
// PATCH, and after it only the read-back decides whether the edit counts as saved.
QCoro::Task<Result<WorkRecord, PelmDataError>>
NotionService::update(WorkChange change, std::optional<NotionIdentity> expectedIdentity) const
{
    // Every request goes through this copy, so a run in flight never reaches back into the service.
    const NotionService service(m_transport, m_usesIntegrationToken);
    const PelmCollection collection = change.collection();
    if (!collection.editable() || !NotionID(change.id()).isUUID())
        co_return PelmDataError::invalidEdit(NotionMessages::notEditable());

    const Result<QJsonObject, PelmDataError> page = co_await service.readPage(change.id(), collection);
    if (!page)
        co_return page.error();
    if (!unchangedSince(*page, change.expectedLastEditedAt))
        co_return PelmDataError::conflict();

    std::optional<WorkRecord> current;
    if (collection == PelmCollection::tasks) {
        Result<WorkRecord, PelmDataError> parsed = RecordDecoding::parseRecord(*page, collection);
        if (!parsed)
            co_return parsed.error();
        current = std::move(parsed).value();
    }
    const std::optional<QString> workType = change.workType ? change.workType
                                            : current       ? current->workType
                                                            : std::nullopt;
    const bool supportRelationEdit =
        isSupportWorkType(workType) && (change.projectIDs.has_value() || change.clientIDs.has_value());
    if (std::optional<PelmDataError> refused = partlyLoadedRelation(*page, change, supportRelationEdit))
        co_return *refused;
    if (current) {
        if (std::optional<PelmDataError> refused = supportCompletionRefusal(change, *current))
            co_return *refused;
    }

    const Result<CollectionSchema, PelmDataError> schema = co_await service.schema(collection);
    if (!schema)
        co_return schema.error();
    const Result<QJsonObject, PelmDataError> properties =
        WriteProperties::propertiesForChange(change, *schema);
    if (!properties)
        co_return properties.error();
    if (properties->isEmpty())
        co_return PelmDataError::invalidEdit(NotionMessages::nothingToChange());

    const LinkedPages linked = linkedPagesOfChange(change, current, supportRelationEdit);
    const Result<void, PelmDataError> relations =
        co_await service.validateRelations(linked.projectIDs, linked.clientIDs, linked.checkSupportClients);
    if (!relations)
        co_return relations.error();
    if (expectedIdentity) {
        const Result<void, PelmDataError> identity = co_await service.verifyIdentity(*expectedIdentity);
        if (!identity)
            co_return identity.error();
    }
    // The checks above are helper runs of their own, each up to the transport's limits: an edit
    // someone made meanwhile must not be overwritten, so the page is compared again right before
    // the write.
    if (change.expectedLastEditedAt) {
        const Result<QJsonObject, PelmDataError> latest = co_await service.readPage(change.id(), collection);
        if (!latest)
            co_return latest.error();
        if (!unchangedSince(*latest, change.expectedLastEditedAt))
            co_return PelmDataError::conflict();
    }

    // The helper's answer is not read: only the read-back says what the page now holds.
    const Result<QByteArray, PelmDataError> written = co_await service.transport()->run(
        NotionRequests::patchArguments(change.id()), NotionRequests::updateBody(*properties));
    if (!written)
        co_return saveResultUnknown();

    const Result<QJsonObject, PelmDataError> readBack = co_await service.readPage(change.id(), collection);
    if (!readBack)
        co_return readBack.error();
    Result<WorkRecord, PelmDataError> record = RecordDecoding::parseRecord(*readBack, collection);
    if (!record)
        co_return record.error();
    if (!matchesChange(*record, change))
        co_return PelmDataError::readbackFailed();
    co_return std::move(record).value();
}

QCoro::Task<Result<WorkRecord, PelmDataError>>
NotionService::create(WorkDraft draft, std::optional<NotionIdentity> expectedIdentity) const
{
    const NotionService service(m_transport, m_usesIntegrationToken);
    const PelmCollection collection = draft.collection;
    if (!collection.editable())
        co_return PelmDataError::invalidEdit(NotionMessages::notCreatable());

    const Result<CollectionSchema, PelmDataError> schema = co_await service.schema(collection);
    if (!schema)
        co_return schema.error();
    const Result<QJsonObject, PelmDataError> properties = WriteProperties::propertiesForDraft(draft, *schema);
    if (!properties)
        co_return properties.error();
    if (std::optional<PelmDataError> refused = draftSupportRefusal(draft))
        co_return *refused;

    const LinkedPages linked = linkedPagesOfDraft(draft);
    const Result<void, PelmDataError> relations =
        co_await service.validateRelations(linked.projectIDs, linked.clientIDs, linked.checkSupportClients);
    if (!relations)
        co_return relations.error();
    if (expectedIdentity) {
        const Result<void, PelmDataError> identity = co_await service.verifyIdentity(*expectedIdentity);
        if (!identity)
            co_return identity.error();
    }

    const Result<QByteArray, PelmDataError> written = co_await service.transport()->run(
        NotionRequests::createArguments(), NotionRequests::createBody(collection, *properties));
    if (!written)
        co_return saveResultUnknown();
    // The page may exist in Notion even when its id cannot be read from the answer.
    const Result<QString, PelmDataError> pageID = NotionJson::createdPageID(*written);
    if (!pageID)
        co_return pageID.error();

    const Result<QJsonObject, PelmDataError> readBack = co_await service.readPage(*pageID, collection);
    if (!readBack)
        co_return readBack.error();
    Result<WorkRecord, PelmDataError> record = RecordDecoding::parseRecord(*readBack, collection);
    if (!record)
        co_return record.error();
    if (!matchesDraft(*record, draft))
        co_return PelmDataError::readbackFailed();
    co_return std::move(record).value();
}

// Linked pages are read one after another; the first refusal ends the check and nothing later is read.
QCoro::Task<Result<void, PelmDataError>> NotionService::validateRelations(QStringList projectIDs,
                                                                          QStringList clientIDs,
                                                                          bool checkSupportClients) const
{
    const NotionService service(m_transport, m_usesIntegrationToken);
    const QSet<QString> chosenClients(clientIDs.cbegin(), clientIDs.cend());
    for (const QString &projectID : std::as_const(projectIDs)) {
        const Result<QJsonObject, PelmDataError> project =
            co_await service.readPage(projectID, PelmCollection::projects);
        if (!project)
            co_return project.error();
        if (checkSupportClients && !chosenClients.isEmpty()) {
            if (std::optional<PelmDataError> refused = projectClientRefusal(*project, chosenClients))
                co_return *refused;
        }
    }
    for (const QString &clientID : std::as_const(clientIDs)) {
        const Result<QJsonObject, PelmDataError> client =
            co_await service.readPage(clientID, PelmCollection::clients);
        if (!client)
            co_return client.error();
    }
    co_return Result<void, PelmDataError>();
}

} // namespace PelmCore
