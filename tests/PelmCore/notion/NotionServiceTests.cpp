/*
 * Feeds a NotionService canned answers through a fake transport and checks what it makes of them:
 * the account identity, the short connection status, the check against an expected account, and
 * the data source search. Each test registers an answer under an exact argument list, awaits the
 * service's task, then compares the result and in several cases the recorded runs. An answer is
 * either raw bytes or a PelmDataError, so rows can imitate both odd Notion output and a failing
 * helper. The last test calls NotionJson::jsonObject directly, without a service. Each test run
 * builds its own fixture, so recorded calls do not carry over between rows.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/notion/NotionService.h"
#include "support/FakeNotionTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

using PelmTest::SeededWorkspace::alex;
// A second person with a well-formed id, used where the account must differ from alex.
const QString sam = QStringLiteral("5a300000-0000-4000-8000-000000000002");
using PelmTest::SeededWorkspace::personBot;
using PelmTest::SeededWorkspace::workspace;
using PelmTest::SeededWorkspace::workspaceBot;

// Expected for transport errors of several kinds. The error's own message does not reach the
// identity status, so these rows all compare against this one text.
const QString notConnected = QStringLiteral(
    "Notion is not connected. Check your internet connection, finish Notion sign-in, or approve the "
    "Notion helper's system keyring prompt, then refresh.");
// Expected when the bytes yield no usable JSON object: broken JSON, empty output, an array or a
// Notion error object.
const QString unreadable = QStringLiteral(
    "Notion returned an unreadable account identity. Refresh the connection before viewing saved records.");
// Expected when the JSON object is readable but does not lead to an acceptable account, for
// example because of a malformed id or a bot owned by another bot.
const QString untied = QStringLiteral(
    "Notion sign-in could not be tied to a person account. Check your own Notion sign-in, then refresh.");

// Serves both as the key under which the fake answers and as the expected arguments of the
// recorded run, so a changed command line fails the tests.
const QStringList usersMe{QStringLiteral("api"), QStringLiteral("v1/users/me")};
// The request body is not among these arguments; it is checked separately as the run's input.
const QStringList search{QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("POST"),
                         QStringLiteral("v1/search")};

// QJsonDocument holds an array or an object at its root, so the two need separate calls. A scalar
// passed here would become an empty object, because toObject() returns one for other types. The
// default indented format also puts whitespace into the answers the service has to parse.
QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson()
                           : QJsonDocument(value.toObject()).toJson();
}

// The id and name are JSON values rather than strings so that rows can pass wrong types, such as
// the number 12 as an id. An undefined name leaves the key out altogether, which is different from
// a null name.
QJsonObject personUser(const QJsonValue &id, const QJsonValue &name = QJsonValue::Undefined)
{
    QJsonObject user{{u"object"_s, u"user"_s}, {u"type"_s, u"person"_s}, {u"id"_s, id}};
    if (!name.isUndefined())
        user.insert(u"name"_s, name);
    return user;
}

// The top-level id belongs to the bot, while a person's id, if there is one, sits inside owner. No
// row expects the bot's own name as the account name, so a service that picked it up by mistake
// would fail the comparison.
QJsonObject botUser(const QString &botID, const QJsonValue &workspaceID, const QJsonObject &owner,
                    const QJsonValue &workspaceName = QJsonValue::Undefined)
{
    QJsonObject bot{{u"owner"_s, owner}, {u"workspace_id"_s, workspaceID}};
    if (!workspaceName.isUndefined())
        bot.insert(u"workspace_name"_s, workspaceName);
    return {{u"object"_s, u"user"_s},
            {u"type"_s, u"bot"_s},
            {u"id"_s, botID},
            {u"name"_s, u"Pelm CLI"_s},
            {u"bot"_s, bot}};
}

// Nests the complete user object, so a row can damage a single field of the owner and leave the
// bot around it valid.
QJsonObject userOwner(const QJsonObject &user)
{
    return {{u"type"_s, u"user"_s}, {u"user"_s, user}};
}

// Names no person, so the bot itself is the one account such an answer can stand for.
QJsonObject workspaceOwner()
{
    return {{u"type"_s, u"workspace"_s}, {u"workspace"_s, true}};
}

// Works on a copy, so a shared object like alexPerson stays intact for later rows. An existing key
// is overwritten.
QJsonObject withValue(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

// Keeps a second owner of the transport the service uses, so a test can register answers
// beforehand and read the recorded calls afterwards.
struct ServiceUnderTest {
    // Has to stay above service: members are initialised in declaration order, and the constructor
    // passes this pointer on to the service.
    std::shared_ptr<FakeNotionTransport> transport = std::make_shared<FakeNotionTransport>();
    NotionService service;

    explicit ServiceUnderTest(bool usesIntegrationToken)
        : service(transport, usesIntegrationToken)
    {}
};

// Starts from a valid data source and lets a row spoil one part of it. A text title is wrapped as
// rich text, other JSON is inserted unchanged, and an undefined title leaves the key out. The
// extra keys are applied last, so they can override anything set before, including the default
// parent.
QJsonObject dataSource(const QJsonValue &id, const QJsonValue &title, const QJsonObject &extra = {})
{
    QJsonObject result{
        {u"object"_s, u"data_source"_s},
        {u"id"_s, id},
        {u"parent"_s, QJsonObject{{u"type"_s, u"database_id"_s},
                                  {u"database_id"_s, u"1d000000-0000-4000-8000-000000000001"_s}}}};
    if (!title.isUndefined()) {
        // The title "Projects" becomes [{"plain_text":"Projects"}], whereas an empty array stays
        // an empty array.
        result.insert(u"title"_s,
                      title.isString() ? QJsonArray{QJsonObject{{u"plain_text"_s, title}}} : title);
    }
    // A null in extra means removal, so {"parent": null} yields an object with no parent key. A
    // literal null therefore cannot be placed in the result this way.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isNull())
            result.remove(it.key());
        else
            result.insert(it.key(), it.value());
    }
    return result;
}

// Offers a further page each time. A service that followed the cursor would make a second run,
// which the one-page test detects by counting calls.
QByteArray searchAnswer(const QJsonArray &results)
{
    return json(QJsonObject{{u"object"_s, u"list"_s},
                            {u"results"_s, results},
                            {u"has_more"_s, true},
                            {u"next_cursor"_s, u"cursor-2"_s}});
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name with the _data suffix,
// so the two names must be kept in step.
class NotionServiceTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identityStatusReadsTheSignedInAccount_data();
    void identityStatusReadsTheSignedInAccount();
    void connectionStatusIsTheShortForm_data();
    void connectionStatusIsTheShortForm();
    void verifyIdentityAcceptsOnlyTheExpectedAccount_data();
    void verifyIdentityAcceptsOnlyTheExpectedAccount();
    void searchAsksForOnePageOfDataSources();
    void searchKeepsUsableDataSourcesOnceInTitleOrder();
    void searchFailures_data();
    void searchFailures();
    void jsonObjectRefusesAnythingButAnAnswerObject_data();
    void jsonObjectRefusesAnythingButAnAnswerObject();
};

// Most rows change one detail of a valid answer. Verified rows leave reason empty and fill in the
// expected account, while the other rows name a reason and leave the account columns blank.
void NotionServiceTests::identityStatusReadsTheSignedInAccount_data()
{
    QTest::addColumn<FakeNotionTransport::Answer>("answer");
    QTest::addColumn<bool>("usesIntegrationToken");
    QTest::addColumn<NotionIdentityStatus::Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("name"); // null: no name
    QTest::addColumn<QString>("workspaceID");
    QTest::addColumn<QString>("botID");

    using Answer = FakeNotionTransport::Answer;
    const auto verified = NotionIdentityStatus::Kind::verified;
    const auto unverified = NotionIdentityStatus::Kind::unverified;
    const auto disconnected = NotionIdentityStatus::Kind::disconnected;
    const QJsonObject alexPerson = personUser(alex, u"Alex Rivera"_s);
    // The person is the same as in alexPerson, so the expected id and name stay alex's while the
    // workspace and bot ids are added.
    const QJsonObject alexThroughBot = botUser(personBot, workspace, userOwner(alexPerson), u"Pelmora"_s);

    QTest::newRow("person") << Answer(json(alexPerson)) << false << verified << QString() << alex
                            << QVariant(u"Alex Rivera"_s) << QString() << QString();
    QTest::newRow("person without a name") << Answer(json(personUser(alex))) << false << verified << QString()
                                           << alex << QVariant() << QString() << QString();
    // A name of the wrong type is dropped rather than refused: with the number 7 the account is
    // still verified, without a name.
    QTest::newRow("person whose name is not text")
        << Answer(json(personUser(alex, 7))) << false << verified << QString() << alex << QVariant()
        << QString() << QString();
    // Letter case does not matter in a UUID, so the expected id is the ordinary alex. The token
    // flag is on here, which shows that it does not stop a person from being accepted.
    QTest::newRow("person in upper case") << Answer(json(personUser(alex.toUpper()))) << true << verified
                                          << QString() << alex << QVariant() << QString() << QString();
    // The same 32 digits without hyphens are refused here, although the data source search below
    // accepts a database id in that form. The copy is needed because remove() changes the string
    // in place and alex is const.
    QTest::newRow("person id without hyphens")
        << Answer(json(personUser(QString(alex).remove(u'-')))) << false << unverified << untied << QString()
        << QVariant() << QString() << QString();
    QTest::newRow("person id not a UUID") << Answer(json(personUser(u"alex"_s))) << false << unverified
                                          << untied << QString() << QVariant() << QString() << QString();
    QTest::newRow("person id a number") << Answer(json(personUser(12))) << false << unverified << untied
                                        << QString() << QVariant() << QString() << QString();
    // The account is the owner, not the bot: id and name come from the nested user, and the bot's
    // own id is kept separately.
    QTest::newRow("person through a bot") << Answer(json(alexThroughBot)) << false << verified << QString()
                                          << alex << QVariant(u"Alex Rivera"_s) << workspace << personBot;
    QTest::newRow("person through a bot, with a token")
        << Answer(json(alexThroughBot)) << true << verified << QString() << alex << QVariant(u"Alex Rivera"_s)
        << workspace << personBot;
    // A missing owner name stays missing; the bot's name is not used in its place.
    QTest::newRow("person through a bot, owner without a name")
        << Answer(json(botUser(personBot, workspace, userOwner(personUser(sam))))) << false << verified
        << QString() << sam << QVariant() << workspace << personBot;
    // A valid owner is not enough, since the workspace id has to be a UUID too. The whole identity
    // is refused rather than returned without its workspace.
    QTest::newRow("person through a bot, workspace not a UUID")
        << Answer(json(botUser(personBot, u"workspace"_s, userOwner(alexPerson)))) << true << unverified
        << untied << QString() << QVariant() << QString() << QString();
    QTest::newRow("person through a bot, no workspace")
        << Answer(json(botUser(personBot, QJsonValue::Null, userOwner(alexPerson)))) << true << unverified
        << untied << QString() << QVariant() << QString() << QString();
    // The owner entry still says it holds a user; it is the nested user's own type that is changed
    // to bot. Ownership is thus not followed through a second bot.
    QTest::newRow("bot owned by another bot")
        << Answer(json(botUser(personBot, workspace, userOwner(withValue(alexPerson, u"type"_s, u"bot"_s)))))
        << true << unverified << untied << QString() << QVariant() << QString() << QString();
    QTest::newRow("bot owner not a user object")
        << Answer(
               json(botUser(personBot, workspace, userOwner(withValue(alexPerson, u"object"_s, u"page"_s)))))
        << true << unverified << untied << QString() << QVariant() << QString() << QString();
    // With no person behind it, the bot becomes the account: id and botID are equal, and the name
    // is taken from workspace_name.
    QTest::newRow("workspace bot with a token")
        << Answer(json(botUser(workspaceBot, workspace, workspaceOwner(), u"Pelmora"_s))) << true << verified
        << QString() << workspaceBot << QVariant(u"Pelmora"_s) << workspace << workspaceBot;
    // Without a workspace name a fixed label stands in, so a workspace bot still has a name here,
    // unlike a person without one.
    QTest::newRow("workspace bot with a token, no workspace name")
        << Answer(json(botUser(workspaceBot, workspace, workspaceOwner()))) << true << verified << QString()
        << workspaceBot << QVariant(u"Workspace integration"_s) << workspace << workspaceBot;
    // The answer is the same as in the accepted row above except for the token flag, so the flag
    // alone decides whether a workspace bot may count as the account.
    QTest::newRow("workspace bot without a token")
        << Answer(json(botUser(workspaceBot, workspace, workspaceOwner(), u"Pelmora"_s))) << false
        << unverified << untied << QString() << QVariant() << QString() << QString();
    QTest::newRow("workspace bot with a token, bot id not a UUID")
        << Answer(json(botUser(u"bot"_s, workspace, workspaceOwner()))) << true << unverified << untied
        << QString() << QVariant() << QString() << QString();
    // This is a readable object of the wrong kind, so the reason is the untied one. The error
    // object in the next row is refused earlier, as unreadable.
    QTest::newRow("not a user") << Answer(json(withValue(alexPerson, u"object"_s, u"page"_s))) << false
                                << unverified << untied << QString() << QVariant() << QString() << QString();
    QTest::newRow("Notion error object")
        << Answer(json(QJsonObject{{u"object"_s, u"error"_s}, {u"code"_s, u"unauthorized"_s}})) << false
        << unverified << unreadable << QString() << QVariant() << QString() << QString();
    QTest::newRow("not JSON") << Answer(QByteArray("Welcome to ntn")) << false << unverified << unreadable
                              << QString() << QVariant() << QString() << QString();
    QTest::newRow("empty output") << Answer(QByteArray()) << false << unverified << unreadable << QString()
                                  << QVariant() << QString() << QString();
    // The array holds a valid person, yet the answer is refused because the root must be an
    // object.
    QTest::newRow("array") << Answer(json(QJsonArray{alexPerson})) << false << unverified << unreadable
                           << QString() << QVariant() << QString() << QString();
    // A transport error means disconnected, and its text is replaced by the fixed reason.
    QTest::newRow("helper failed")
        << Answer(PelmDataError::sourceUnavailable(
               u"Notion could not complete this request. Check your connection and sign-in."_s))
        << false << disconnected << notConnected << QString() << QVariant() << QString() << QString();
    QTest::newRow("no helper") << Answer(PelmDataError::disconnected()) << true << disconnected
                               << notConnected << QString() << QVariant() << QString() << QString();
    // The error kind here is invalidResponse, but because the transport reported it the status is
    // disconnected. Unreadable bytes that do arrive give unverified instead.
    QTest::newRow("too much output") << Answer(PelmDataError::invalidResponse(
                                            u"Notion returned more data than this app can safely read."_s))
                                     << false << disconnected << notConnected << QString() << QVariant()
                                     << QString() << QString();
}

// Checks the run itself first, then the kind and reason, and the account's details last, since
// those exist for verified rows alone.
void NotionServiceTests::identityStatusReadsTheSignedInAccount()
{
    QFETCH(FakeNotionTransport::Answer, answer);
    QFETCH(bool, usesIntegrationToken);
    QFETCH(NotionIdentityStatus::Kind, kind);
    QFETCH(QString, reason);
    QFETCH(QString, id);
    QFETCH(QVariant, name);
    QFETCH(QString, workspaceID);
    QFETCH(QString, botID);

    ServiceUnderTest fixture(usesIntegrationToken);
    fixture.transport->answer(usersMe, answer);
    // The awaited result is optional, so it has to be checked before the lines below dereference
    // it.
    const std::optional<NotionIdentityStatus> status = awaitTask(fixture.service.identityStatus());
    QVERIFY(status);

    // One run without input is expected whatever the answer, so a failure must not cause a retry.
    QCOMPARE(fixture.transport->calls().size(), 1);
    QCOMPARE(fixture.transport->calls().constFirst().arguments, usersMe);
    QVERIFY(!fixture.transport->calls().constFirst().input);

    QCOMPARE(status->kind(), kind);
    QCOMPARE(status->reason(), reason);
    // Leaves before the identity is dereferenced, since in these rows it must be absent and
    // reading it would be undefined behaviour.
    if (kind != NotionIdentityStatus::Kind::verified) {
        QVERIFY(!status->identity());
        return;
    }
    const NotionIdentity &identity = *status->identity();
    // Compares parsed UUIDs rather than text, so the upper-case answer matches the lower-case id
    // in the row.
    QCOMPARE(identity.id(), QUuid::fromString(id));
    // A null QVariant stands for no name at all. Presence is compared first, so an empty name
    // cannot pass for a missing one.
    QCOMPARE(identity.name().has_value(), !name.isNull());
    if (identity.name())
        QCOMPARE(*identity.name(), name.toString());
    // An empty column means the identity must hold no workspace id, as for a person signed in
    // directly.
    QCOMPARE(identity.workspaceID(),
             workspaceID.isEmpty() ? std::nullopt : std::optional(QUuid::fromString(workspaceID)));
    QCOMPARE(identity.botID(), botID.isEmpty() ? std::nullopt : std::optional(QUuid::fromString(botID)));
    // For a person signed in through a bot the two ids differ; for a workspace bot they are the
    // same. The first condition keeps direct sign-ins, which have no bot id, out.
    QCOMPARE(identity.isWorkspaceBot(), !botID.isEmpty() && botID == id);
}

// Covers how the three identity kinds fold into two: verified becomes connected with the optional
// name, while unverified and disconnected both become disconnected and are told apart by their
// reason.
void NotionServiceTests::connectionStatusIsTheShortForm_data()
{
    QTest::addColumn<FakeNotionTransport::Answer>("answer");
    QTest::addColumn<ConnectionStatus>("expected");

    using Answer = FakeNotionTransport::Answer;
    QTest::newRow("verified with a name")
        << Answer(json(personUser(alex, u"Alex Rivera"_s))) << ConnectionStatus::connected(u"Alex Rivera"_s);
    QTest::newRow("verified without a name")
        << Answer(json(personUser(alex))) << ConnectionStatus::connected(std::nullopt);
    QTest::newRow("unverified") << Answer(json(personUser(u"alex"_s)))
                                << ConnectionStatus::disconnected(untied);
    QTest::newRow("disconnected") << Answer(PelmDataError::disconnected())
                                  << ConnectionStatus::disconnected(notConnected);
}

void NotionServiceTests::connectionStatusIsTheShortForm()
{
    QFETCH(FakeNotionTransport::Answer, answer);
    QFETCH(ConnectionStatus, expected);

    ServiceUnderTest fixture(false);
    fixture.transport->answer(usersMe, answer);
    const std::optional<ConnectionStatus> status = awaitTask(fixture.service.connectionStatus());
    QVERIFY(status);
    // The equality check covers the status as a whole. The reason is compared again on its own
    // because QCOMPARE prints both texts when they differ.
    QVERIFY(*status == expected);
    QCOMPARE(status->reason(), expected.reason());
}

// The account must match in id and in the way it is signed in, that is, directly or through a bot
// in a workspace. Names play no part in the match.
void NotionServiceTests::verifyIdentityAcceptsOnlyTheExpectedAccount_data()
{
    QTest::addColumn<FakeNotionTransport::Answer>("answer");
    QTest::addColumn<bool>("usesIntegrationToken");
    QTest::addColumn<QString>("expectedID");
    QTest::addColumn<QString>("expectedWorkspaceID"); // with a bot: the person signed in through it
    QTest::addColumn<bool>("accepted");

    using Answer = FakeNotionTransport::Answer;
    const QJsonObject alexPerson = personUser(alex, u"Alex Rivera"_s);
    const Answer alexThroughBot = json(botUser(personBot, workspace, userOwner(alexPerson)));

    QTest::newRow("same person") << Answer(json(alexPerson)) << false << alex << QString() << true;
    // The expected identity is built with the name Alex Rivera, so "Alex R." shows that a renamed
    // person is still accepted.
    QTest::newRow("same person, renamed")
        << Answer(json(personUser(alex, u"Alex R."_s))) << false << alex << QString() << true;
    QTest::newRow("same person, upper-case id")
        << Answer(json(personUser(alex.toUpper()))) << false << alex << QString() << true;
    QTest::newRow("another person") << Answer(json(personUser(sam, u"Sam"_s))) << false << alex << QString()
                                    << false;
    QTest::newRow("same person through a bot") << alexThroughBot << false << alex << workspace << true;
    // The person's id matches, but the expected identity has no workspace or bot while the answer
    // brings both, so it counts as another sign-in.
    QTest::newRow("person now signed in through a bot")
        << alexThroughBot << false << alex << QString() << false;
    // The reverse case: a workspace and a bot are expected, and the answer has neither.
    QTest::newRow("bot person now signed in directly")
        << Answer(json(alexPerson)) << false << alex << workspace << false;
    // The ids would match, but without the token flag a workspace bot is not verified, so there is
    // no identity to compare.
    QTest::newRow("workspace bot, token dropped")
        << Answer(json(botUser(workspaceBot, workspace, workspaceOwner()))) << false << workspaceBot
        << workspace << false;
    QTest::newRow("unreadable answer") << Answer(QByteArray("{")) << false << alex << QString() << false;
    QTest::newRow("helper failed") << Answer(PelmDataError::sourceUnavailable(u"failed"_s)) << false << alex
                                   << QString() << false;
}

void NotionServiceTests::verifyIdentityAcceptsOnlyTheExpectedAccount()
{
    QFETCH(FakeNotionTransport::Answer, answer);
    QFETCH(bool, usesIntegrationToken);
    QFETCH(QString, expectedID);
    QFETCH(QString, expectedWorkspaceID);
    QFETCH(bool, accepted);

    // The columns choose how the expected identity is built: no workspace means a direct person,
    // the id of workspaceBot means a workspace bot, and anything else means a person signed in
    // through personBot.
    std::optional<NotionIdentity> expected;
    if (expectedWorkspaceID.isEmpty())
        expected = NotionIdentity::fromID(expectedID, u"Alex Rivera"_s);
    else if (expectedID == workspaceBot)
        expected = NotionIdentity::fromWorkspaceBotID(expectedID, u"Pelmora"_s, expectedWorkspaceID);
    else
        expected = NotionIdentity::fromOwnerID(expectedID, u"Alex Rivera"_s, expectedWorkspaceID, personBot);
    // The factory's result is optional, so a bad id in a row stops here instead of being
    // dereferenced below.
    QVERIFY(expected);

    ServiceUnderTest fixture(usesIntegrationToken);
    fixture.transport->answer(usersMe, answer);
    const auto outcome = awaitTask(fixture.service.verifyIdentity(*expected));
    QVERIFY(outcome);
    QCOMPARE(outcome->hasValue(), accepted);
    QCOMPARE(fixture.transport->calls().size(), 1);
    // A different account, an unreadable answer and a failed helper all end in the same error. The
    // helper's own text "failed" must not show through, and the company name comes from the
    // current brand.
    if (!accepted) {
        QCOMPARE(outcome->error().kind(), PelmDataError::Kind::disconnected);
        QCOMPARE(outcome->error().message(),
                 u"Sign in to Notion to load "_s + Brand::current().companyName + u" work."_s);
    }
}

void NotionServiceTests::searchAsksForOnePageOfDataSources()
{
    ServiceUnderTest fixture(false);
    fixture.transport->answer(
        search, searchAnswer({dataSource(u"2d000000-0000-4000-8000-000000000001"_s, u"Projects"_s)}));
    const auto found = awaitTask(fixture.service.searchDataSources());
    QVERIFY(found);
    QVERIFY(found->hasValue());
    QCOMPARE(found->value().size(), 1);

    // Only the first page is read, even when Notion offers more.
    QCOMPARE(fixture.transport->calls().size(), 1);
    const FakeNotionTransport::Call &call = fixture.transport->calls().constFirst();
    QCOMPARE(call.arguments, search);
    // The body must be present and compact. Looking for spaces works because none of the expected
    // keys or values contains one.
    QVERIFY(call.input);
    QVERIFY(!call.input->contains('\n') && !call.input->contains(' '));
    const QJsonObject body = QJsonDocument::fromJson(*call.input).object();
    const QJsonObject filter{{u"property"_s, u"object"_s}, {u"value"_s, u"data_source"_s}};
    // Comparing whole objects ignores key order but rejects extra keys, so an added cursor or sort
    // order would fail here.
    QCOMPARE(body, (QJsonObject{{u"filter"_s, filter}, {u"page_size"_s, 100}}));
}

// One result page mixes usable, damaged and repeated entries. The test fixes which of them
// survive, which title each gets and the order they come back in.
void NotionServiceTests::searchKeepsUsableDataSourcesOnceInTitleOrder()
{
    const QString first = u"2d000000-0000-4000-8000-0000000000aa"_s;
    const QString second = u"2d000000-0000-4000-8000-000000000002"_s;
    const QString third = u"2d000000-0000-4000-8000-000000000003"_s;
    const QString fourth = u"2d000000-0000-4000-8000-000000000004"_s;
    const QString fifth = u"2d000000-0000-4000-8000-000000000005"_s;
    const QString sixth = u"2d000000-0000-4000-8000-000000000006"_s;
    const QString seventh = u"2d000000-0000-4000-8000-000000000007"_s;
    const QString eighth = u"2d000000-0000-4000-8000-000000000008"_s;
    const QString database = u"1d000000-0000-4000-8000-000000000001"_s;
    // Has 32 hex digits in upper case without hyphens. This form is accepted, and the expected
    // list names it with the same text.
    const QString otherDatabase = u"1D000000000040008000000000000009"_s;
    // The null makes dataSource() remove the parent key, so the result has no parent at all.
    const QJsonObject noParent{{u"parent"_s, QJsonValue::Null}};
    // The text parts are joined in order and an item without plain_text adds nothing, so "Cli" and
    // "ents" become "Clients".
    const QJsonObject mixedTitle{
        {u"title"_s, QJsonArray{QJsonObject{{u"plain_text"_s, u"Cli"_s}}, QJsonObject{{u"type"_s, u"text"_s}},
                                QJsonObject{{u"plain_text"_s, u"ents"_s}}}}};

    // An unusable url such as the number 5 costs an entry its link, not its place. An empty title
    // array gives an empty title, while a missing or malformed title gives "Untitled database".
    const QJsonArray results{
        dataSource(first, u"beta"_s, {{u"url"_s, u"https://www.notion.so/beta"_s}}),
        // Same id in another letter case: the first occurrence stands.
        dataSource(first.toUpper(), u"beta again"_s),
        dataSource(second, u"Alpha"_s),
        dataSource(third, u"alpha"_s, {{u"url"_s, 5}}),
        // A page, not a data source, claims nothing: the data source with its id that follows stays.
        withValue(dataSource(fourth, u"A page"_s), u"object"_s, u"page"_s),
        dataSource(fourth, QJsonArray{}),
        dataSource(fifth, QJsonValue::Undefined),
        // The database id may come from the database parent.
        dataSource(sixth, mixedTitle.value(u"title"_s),
                   {{u"parent"_s, QJsonObject{{u"type"_s, u"database_id"_s}}},
                    {u"database_parent"_s, QJsonObject{{u"database_id"_s, otherDatabase}}}}),
        // Title items that are not all objects: untitled.
        dataSource(seventh, QJsonArray{QJsonObject{{u"plain_text"_s, u"Zed"_s}}, u"loose"_s}),
        // Dropped: 31 digits; no database id anywhere; a database id that is not a Notion id (no
        // falling back to the database parent once the parent names one); the later copy of an id
        // whose first occurrence was dropped.
        dataSource(u"2d000000-0000-4000-8000-00000000009"_s, u"Short"_s),
        dataSource(eighth, u"Orphan"_s, noParent),
        dataSource(u"2d000000-0000-4000-8000-000000000010"_s, u"Bad database"_s,
                   {{u"parent"_s, QJsonObject{{u"database_id"_s, u"db"_s}}},
                    {u"database_parent"_s, QJsonObject{{u"database_id"_s, database}}}}),
        dataSource(eighth, u"Orphan found"_s),
        dataSource(42, u"Numeric"_s),
    };

    ServiceUnderTest fixture(false);
    fixture.transport->answer(search, searchAnswer(results));
    const auto found = awaitTask(fixture.service.searchDataSources());
    QVERIFY(found);
    QVERIFY(found->hasValue());

    // The order ignores letter case: "beta" comes before "Clients", which a plain comparison of
    // character codes would reverse. The empty title sorts first, and entries whose titles match
    // keep the order they had in the results.
    const QList<NotionDataSource> expected{
        {fourth, database, QString(), std::nullopt},
        {second, database, u"Alpha"_s, std::nullopt},
        {third, database, u"alpha"_s, std::nullopt},
        {first, database, u"beta"_s, u"https://www.notion.so/beta"_s},
        {sixth, otherDatabase, u"Clients"_s, std::nullopt},
        {fifth, database, u"Untitled database"_s, std::nullopt},
        {seventh, database, u"Untitled database"_s, std::nullopt},
    };
    const QList<NotionDataSource> &actual = found->value();
    // Sizes are compared first so that the loop cannot index past the end of the expected list.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype index = 0; index < actual.size(); ++index) {
        // Title and id are compared singly for a readable failure message; the full equality then
        // covers the database id and the url.
        QCOMPARE(actual.at(index).title, expected.at(index).title);
        QCOMPARE(actual.at(index).id, expected.at(index).id);
        QVERIFY(actual.at(index) == expected.at(index));
    }
}

// Unlike the identity status, a search passes the transport's error on with its own kind and
// message. Errors found in the answer itself are of kind invalidResponse.
void NotionServiceTests::searchFailures_data()
{
    QTest::addColumn<FakeNotionTransport::Answer>("answer");
    QTest::addColumn<PelmDataError::Kind>("kind");
    QTest::addColumn<QString>("message"); // empty: the JSON parser's own words

    using Answer = FakeNotionTransport::Answer;
    const QString unreadableResponse = u"Notion returned an unreadable response."_s;
    const QString unreadableSearch = u"Notion returned an unreadable workspace search."_s;
    const QString helperFailed =
        u"Notion could not complete this request. Check your connection and sign-in."_s;

    QTest::newRow("helper failed") << Answer(PelmDataError::sourceUnavailable(helperFailed))
                                   << PelmDataError::Kind::sourceUnavailable << helperFailed;
    QTest::newRow("no helper") << Answer(PelmDataError::disconnected()) << PelmDataError::Kind::disconnected
                               << PelmDataError::disconnected().message();
    QTest::newRow("not JSON") << Answer(QByteArray("<html>")) << PelmDataError::Kind::invalidResponse
                              << QString();
    QTest::newRow("array") << Answer(json(QJsonArray{})) << PelmDataError::Kind::invalidResponse
                           << unreadableResponse;
    // Notion's own text, "Rate limited", is not passed on; the caller gets the general message.
    QTest::newRow("Notion error object")
        << Answer(json(QJsonObject{{u"object"_s, u"error"_s}, {u"message"_s, u"Rate limited"_s}}))
        << PelmDataError::Kind::invalidResponse << unreadableResponse;
    // The object itself is acceptable, so this fails one step later than the rows above and
    // carries the message about the search.
    QTest::newRow("no results") << Answer(json(QJsonObject{{u"object"_s, u"list"_s}}))
                                << PelmDataError::Kind::invalidResponse << unreadableSearch;
    QTest::newRow("results not an array") << Answer(json(QJsonObject{{u"results"_s, QJsonObject{}}}))
                                          << PelmDataError::Kind::invalidResponse << unreadableSearch;
    // One entry that is not an object fails the whole search, even though the entry before it is
    // usable. An object with bad fields is merely left out.
    QTest::newRow("a result that is not an object")
        << Answer(searchAnswer({dataSource(u"2d000000-0000-4000-8000-000000000001"_s, u"Projects"_s), 3}))
        << PelmDataError::Kind::invalidResponse << unreadableSearch;
}

void NotionServiceTests::searchFailures()
{
    QFETCH(FakeNotionTransport::Answer, answer);
    QFETCH(PelmDataError::Kind, kind);
    QFETCH(QString, message);

    ServiceUnderTest fixture(true);
    fixture.transport->answer(search, answer);
    const auto found = awaitTask(fixture.service.searchDataSources());
    QVERIFY(found);
    QVERIFY(!found->hasValue());
    QCOMPARE(found->error().kind(), kind);
    // The parser's wording is not fixed here, so for such rows it is enough that some message
    // exists.
    if (message.isEmpty())
        QVERIFY(!found->error().message().isEmpty());
    else
        QCOMPARE(found->error().message(), message);
}

// Separates three outcomes: accepted, parsed but refused with the general message, and not parsed,
// where the parser's message is kept.
void NotionServiceTests::jsonObjectRefusesAnythingButAnAnswerObject_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // empty: accepted; "*": the parser's own words

    const QString unreadableResponse = u"Notion returned an unreadable response."_s;
    // The spaces around the object are part of the case: surrounding whitespace is no reason to
    // refuse it.
    QTest::newRow("object") << QByteArray(R"( {"object":"list","results":[]} )") << QString();
    QTest::newRow("object without kind") << QByteArray("{}") << QString();
    QTest::newRow("error object") << QByteArray(R"({"object":"error","status":401})") << unreadableResponse;
    // Just the text "error" marks an error object. Here the value is an array holding that text,
    // so the object is accepted.
    QTest::newRow("error that is not text") << QByteArray(R"({"object":["error"]})") << QString();
    QTest::newRow("array") << QByteArray("[{}]") << unreadableResponse;
    // Each half would be valid alone, but content after the first object is a parse error rather
    // than being ignored.
    QTest::newRow("two objects") << QByteArray("{}{}") << u"*"_s;
    QTest::newRow("truncated") << QByteArray(R"({"object":"us)") << u"*"_s;
    QTest::newRow("empty") << QByteArray() << u"*"_s;
}

void NotionServiceTests::jsonObjectRefusesAnythingButAnAnswerObject()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const Result<QJsonObject, PelmDataError> object = NotionJson::jsonObject(bytes);
    QCOMPARE(object.hasValue(), message.isEmpty());
    if (message.isEmpty()) {
        // Compares with an independent parse of the same bytes, so an accepted object must come
        // back with nothing added or removed.
        QCOMPARE(*object, QJsonDocument::fromJson(bytes).object());
        return;
    }
    QCOMPARE(object.error().kind(), PelmDataError::Kind::invalidResponse);
    // The parser's message must differ from the general one; otherwise a parse failure could not
    // be told from a refused object.
    if (message == u"*"_s)
        QVERIFY(!object.error().message().isEmpty() &&
                object.error().message() != u"Notion returned an unreadable response."_s);
    else
        QCOMPARE(object.error().message(), message);
}

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after the
// class definition for its meta-object code to be compiled.
PELM_TEST_CLASS(NotionServiceTests)
#include "NotionServiceTests.moc"
