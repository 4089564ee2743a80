/*
 * Asks Notion, through a transport, who is signed in and which data sources can be reached, and
 * turns the JSON answers into the application's own types. Each question is a coroutine that
 * awaits one run and hands the bytes to a plain function in the anonymous namespace, where the
 * decoding is done. The connection status, the identity check and the noted check all build on
 * identityStatus, so they share its rules on what counts as an identity. The service's state is
 * the transport and whether an integration token is in use.
 */
#include "PelmCore/notion/NotionService.h"

#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/foundation/NameOrder.h"
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/records/NotionID.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <utility>

namespace PelmCore {

namespace {

std::optional<QString> text(const QJsonObject &object, QLatin1String key)
{
    // A missing key, a null and a value of another type all give nothing, whereas an empty string
    // is returned as present. The callers rely on this to treat malformed fields like absent ones.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QJsonObject> child(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

bool hasText(const QJsonObject &object, QLatin1String key, QLatin1String expected)
{
    const std::optional<QString> value = text(object, key);
    return value && *value == expected;
}

std::optional<NotionIdentity> person(const QJsonObject &user)
{
    // The id is required but the name is not: a person without a readable name is still passed on
    // to fromID.
    const std::optional<QString> id = text(user, QLatin1String("id"));
    if (!hasText(user, QLatin1String("type"), QLatin1String("person")) || !id)
        return std::nullopt;
    return NotionIdentity::fromID(*id, text(user, QLatin1String("name")));
}

// A person signed in through an integration that the person owns: the person is the identity.
std::optional<NotionIdentity> personThroughBot(const QJsonObject &user)
{
    // Walks from the bot to its owner and on to the owning user, giving up at the first field that
    // is missing or of another kind. The result takes its id and name from the person, and carries
    // the workspace and bot ids along.
    const std::optional<QString> botID = text(user, QLatin1String("id"));
    const std::optional<QJsonObject> bot = child(user, QLatin1String("bot"));
    if (!hasText(user, QLatin1String("type"), QLatin1String("bot")) || !botID || !bot)
        return std::nullopt;
    const std::optional<QString> workspaceID = text(*bot, QLatin1String("workspace_id"));
    const std::optional<QJsonObject> owner = child(*bot, QLatin1String("owner"));
    if (!workspaceID || !owner || !hasText(*owner, QLatin1String("type"), QLatin1String("user")))
        return std::nullopt;
    const std::optional<QJsonObject> owningUser = child(*owner, QLatin1String("user"));
    if (!owningUser || !hasText(*owningUser, QLatin1String("object"), QLatin1String("user")) ||
        !hasText(*owningUser, QLatin1String("type"), QLatin1String("person")))
        return std::nullopt;
    const std::optional<QString> ownerID = text(*owningUser, QLatin1String("id"));
    if (!ownerID)
        return std::nullopt;
    return NotionIdentity::fromOwnerID(*ownerID, text(*owningUser, QLatin1String("name")), *workspaceID,
                                       *botID);
}

// A workspace-owned integration can be tied to no person; it stands only for an explicit token.
std::optional<NotionIdentity> workspaceIntegration(const QJsonObject &user)
{
    const std::optional<QString> botID = text(user, QLatin1String("id"));
    const std::optional<QJsonObject> bot = child(user, QLatin1String("bot"));
    if (!hasText(user, QLatin1String("type"), QLatin1String("bot")) || !botID || !bot)
        return std::nullopt;
    const std::optional<QString> workspaceID = text(*bot, QLatin1String("workspace_id"));
    const std::optional<QJsonObject> owner = child(*bot, QLatin1String("owner"));
    if (!workspaceID || !owner || !hasText(*owner, QLatin1String("type"), QLatin1String("workspace")))
        return std::nullopt;
    // The fallback covers a workspace_name that is missing or not a string; an empty string is
    // kept as it is.
    const QString name =
        text(*bot, QLatin1String("workspace_name")).value_or(NotionMessages::workspaceIntegration());
    return NotionIdentity::fromWorkspaceBotID(*botID, name, *workspaceID);
}

// Sorts an answer into verified or unverified, trying the narrowest reading first. Anything that
// is not a JSON object is unreadable; a readable answer that matches no accepted form is untied.
NotionIdentityStatus identityFromAnswer(const QByteArray &answer, bool usesIntegrationToken)
{
    const Result<QJsonObject, PelmDataError> user = NotionJson::jsonObject(answer);
    if (!user)
        return NotionIdentityStatus::unverified(NotionMessages::unreadableIdentity());
    if (!hasText(*user, QLatin1String("object"), QLatin1String("user")))
        return NotionIdentityStatus::unverified(NotionMessages::untiedIdentity());
    if (std::optional<NotionIdentity> identity = person(*user))
        return NotionIdentityStatus::verified(*std::move(identity));
    if (std::optional<NotionIdentity> identity = personThroughBot(*user))
        return NotionIdentityStatus::verified(*std::move(identity));
    // Without a token, a bot owned by the workspace falls through to the untied message, since it
    // says nothing about which person is signed in.
    if (usesIntegrationToken) {
        if (std::optional<NotionIdentity> identity = workspaceIntegration(*user))
            return NotionIdentityStatus::verified(*std::move(identity));
    }
    return NotionIdentityStatus::unverified(NotionMessages::untiedIdentity());
}

// Built outside the coroutines: GCC cannot take QStringLiteral's static data into a coroutine frame.
QStringList usersMeArguments()
{
    return {QStringLiteral("api"), QStringLiteral("v1/users/me")};
}

QStringList searchArguments()
{
    return {QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("v1/search")};
}

QByteArray searchBody()
{
    // Asks for data sources only, so pages do not use up the 100 places of the answer. The decoder
    // still checks the kind of each result.
    const QJsonObject filter{{QStringLiteral("property"), QStringLiteral("object")},
                             {QStringLiteral("value"), QStringLiteral("data_source")}};
    const QJsonObject body{{QStringLiteral("filter"), filter}, {QStringLiteral("page_size"), 100}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<QString> databaseID(const QJsonObject &result)
{
    // The direct parent wins. When it is absent or has no database_id as text, database_parent is
    // tried before giving up.
    for (const QLatin1String parentKey : {QLatin1String("parent"), QLatin1String("database_parent")}) {
        if (const std::optional<QJsonObject> parent = child(result, parentKey)) {
            if (std::optional<QString> id = text(*parent, QLatin1String("database_id")))
                return id;
        }
    }
    return std::nullopt;
}

QString dataSourceTitle(const QJsonObject &result)
{
    const QJsonValue title = result.value(QLatin1String("title"));
    if (!NotionJson::isArrayOfObjects(title))
        return NotionMessages::untitledDatabase();
    QString plain;
    // Notion splits a title into pieces wherever its formatting changes, so "Work " and "items"
    // are joined to "Work items" with nothing added between. Pieces without plain text are
    // skipped.
    for (const QJsonValue &item : title.toArray()) {
        if (const std::optional<QString> piece = text(item.toObject(), QLatin1String("plain_text")))
            plain += *piece;
    }
    return plain;
}

// The user's own order, ignoring letter case; unlike names, titles compare digits one by one.
QCollator titleCollator()
{
    QCollator collator(NameOrder::locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Fails only when the answer as a whole cannot be read. A single result that is of another kind,
// lacks a UUID or has no database is left out, and the others are kept.
Result<QList<NotionDataSource>, PelmDataError> dataSourcesFromAnswer(const QByteArray &answer)
{
    const Result<QJsonObject, PelmDataError> search = NotionJson::jsonObject(answer);
    if (!search)
        return search.error();
    const QJsonValue results = search->value(QLatin1String("results"));
    if (!NotionJson::isArrayOfObjects(results))
        return PelmDataError::invalidResponse(NotionMessages::unreadableSearch());

    QList<NotionDataSource> dataSources;
    QSet<NotionID> taken;
    for (const QJsonValue &item : results.toArray()) {
        const QJsonObject result = item.toObject();
        const std::optional<QString> id = text(result, QLatin1String("id"));
        if (!hasText(result, QLatin1String("object"), QLatin1String("data_source")) || !id ||
            !NotionID(*id).isUUID())
            continue;
        // The first occurrence claims the id even when it proves unusable below.
        if (taken.contains(NotionID(*id)))
            continue;
        // The id is taken before the database is looked at: if the first result for an id has no
        // database and a second one has, neither is listed.
        taken.insert(NotionID(*id));
        const std::optional<QString> database = databaseID(result);
        if (!database || !NotionID(*database).isUUID())
            continue;
        // The ids are kept in the form Notion sent them; NotionID serves here only to test and
        // compare.
        dataSources.append({*id, *database, dataSourceTitle(result), text(result, QLatin1String("url"))});
    }

    const QCollator collator = titleCollator();
    // Titles that differ only in letter case, such as "Tasks" and "tasks", compare equal, and the
    // stable sort leaves them in the order Notion gave.
    std::stable_sort(dataSources.begin(), dataSources.end(),
                     [&collator](const NotionDataSource &left, const NotionDataSource &right) {
                         return collator.compare(left.title, right.title) < 0;
                     });
    return dataSources;
}

} // namespace

// The transport must not be null, as the methods use it without a test. The flag has to match how
// the transport signs in, because it decides whether a workspace's bot is accepted.
NotionService::NotionService(std::shared_ptr<const NotionTransport> transport, bool usesIntegrationToken)
    : m_transport(std::move(transport))
    , m_usesIntegrationToken(usesIntegrationToken)
{}

NotionService::NotionService(const std::optional<QString> &integrationToken)
{
    // The transport is held by its concrete type at first, because hasExplicitToken is asked of it
    // before the pointer is moved into the member.
    auto transport = std::make_shared<const CLITransport>(integrationToken);
    // Only a token that is really sent may let a workspace integration stand as the identity.
    m_usesIntegrationToken = transport->hasExplicitToken();
    m_transport = std::move(transport);
}

// The coroutines copy what they need of the service before their first suspension, so that a run
// in flight never reaches back into the service.
QCoro::Task<NotionIdentityStatus> NotionService::identityStatus() const
{
    // This copy also keeps the transport alive until the run is over, even if the service is
    // destroyed meanwhile.
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    const bool usesIntegrationToken = m_usesIntegrationToken;
    const Result<QByteArray, PelmDataError> answer =
        co_await transport->run(usersMeArguments(), std::nullopt);
    // Every failed run ends up as disconnected, and its own error is not passed on. Whether a
    // token is needed is asked only after the run, so a refusal remembered from this very run can
    // already choose the message.
    if (!answer) {
        // The published helper opens its API only to an integration token: no sign-in of its own helps.
        co_return NotionIdentityStatus::disconnected(transport->needsIntegrationToken()
                                                         ? NotionMessages::helperNeedsToken()
                                                         : NotionMessages::notConnected());
    }
    co_return identityFromAnswer(*answer, usesIntegrationToken);
}

QCoro::Task<ConnectionStatus> NotionService::connectionStatus() const
{
    // No member is touched after this await, so the result needs nothing more of the service.
    const NotionIdentityStatus status = co_await identityStatus();
    if (status.kind() == NotionIdentityStatus::Kind::verified)
        co_return ConnectionStatus::connected(status.identity()->name());
    co_return ConnectionStatus::disconnected(status.reason());
}

// The expected identity is taken by value, so that it lives in the coroutine's frame across the
// wait.
QCoro::Task<Result<void, PelmDataError>> NotionService::verifyIdentity(NotionIdentity expected) const
{
    const NotionIdentityStatus status = co_await identityStatus();
    // A different account and no connection at all give the same error; the reason held in the
    // status is dropped.
    if (status.kind() == NotionIdentityStatus::Kind::verified && *status.identity() == expected)
        co_return Result<void, PelmDataError>();
    co_return PelmDataError::disconnected();
}

QCoro::Task<Result<IdentityCheck, PelmDataError>>
NotionService::checkedIdentity(NotionIdentity expected) const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    // Counted before the check's run starts: a run of anyone else's that starts meanwhile makes the
    // count pass the noted one, so the check can never stand over it.
    const std::optional<quint64> before = transport->runsStarted();
    // Passes a copy, because the identity is still needed for the noted check below.
    const Result<void, PelmDataError> verified = co_await verifyIdentity(expected);
    if (!verified)
        co_return verified.error();
    // With 7 runs before, the check's own run makes 8, and 8 is noted. If another run started in
    // the meantime the transport stands at 9, and standsFor refuses. A transport that keeps no
    // count gives a check that stands for nothing later.
    co_return IdentityCheck(std::move(expected), transport,
                            before ? std::optional<quint64>(*before + 1) : std::nullopt);
}

QCoro::Task<Result<QList<NotionDataSource>, PelmDataError>> NotionService::searchDataSources() const
{
    const std::shared_ptr<const NotionTransport> transport = m_transport;
    const Result<QByteArray, PelmDataError> answer = co_await transport->run(searchArguments(), searchBody());
    // Unlike in identityStatus, the transport's error reaches the caller unchanged.
    if (!answer)
        co_return answer.error();
    co_return dataSourcesFromAnswer(*answer);
}

} // namespace PelmCore
