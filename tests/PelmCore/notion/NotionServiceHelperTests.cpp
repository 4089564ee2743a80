/*
 * Drives the Notion service from a test and checks both ends of each call: the status, identity or
 * list the service returns, and mostly the requests the emulator logged. One emulator lives for
 * the whole class; it is started once and reset before each test function and data row, which lets
 * tests read the first logged request as their own. A test sets the sign-in or a prepared answer
 * first, then builds its own service, then waits for the returned task. An empty optional from
 * that wait ends the test before anything is read from it.
 */
#include "PelmCore/notion/NotionService.h"
#include "support/EmulatedNotion.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QCollator>
#include <QTest>

#include <optional>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

using PelmTest::SeededWorkspace::alex;
using PelmTest::SeededWorkspace::personBot;
using PelmTest::SeededWorkspace::workspace;
using PelmTest::SeededWorkspace::workspaceBot;

} // namespace

// The service through the real ntn helper, found at its lookup place under a test HOME and run
// against the Notion emulator, which answers on this thread while the helper runs.
class NotionServiceHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void identityThroughTheHelper_data();
    void identityThroughTheHelper();
    void notionErrorAnswerIsUnreadable();
    void signInAloneAsksForAToken();
    void searchThroughTheHelper();

private:
    EmulatedNotion m_notion;
    // Bound to a part of m_notion, so m_notion has to stay declared above it: members are
    // initialised in declaration order.
    NotionEmulator &m_emulator = m_notion.emulator();
};

// Qt Test calls this once before the first test; if it fails, none of the tests run.
void NotionServiceHelperTests::initTestCase()
{
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

// Qt Test calls this before each test function and again before each data row, so a sign-in chosen
// by one row does not carry into the next.
void NotionServiceHelperTests::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
}

// The published helper opens its API only to an integration token: signed in through its browser
// sign-in alone, the identity check says so and where the token goes, and the service learns it
// once for that helper.
void NotionServiceHelperTests::signInAloneAsksForAToken()
{
    QString error;
    QVERIFY2(m_notion.signInWithoutToken(&error), qPrintable(error));
    const NotionService service(std::nullopt);
    const std::optional<NotionIdentityStatus> status = awaitTask(service.identityStatus());
    QVERIFY(status);
    QCOMPARE(status->kind(), NotionIdentityStatus::Kind::disconnected);
    QCOMPARE(status->reason(), u"This Notion helper reads the workspace only with an integration token; its "
                               u"sign-in alone is not enough. Paste a token in Workspace connection."_s);
    QVERIFY(service.transport()->needsIntegrationToken());
    // Nothing reached the emulator, so the reason above cannot have come from a Notion answer.
    QVERIFY(m_emulator.requests().isEmpty());

    // With a token of the application's own, the same helper answers.
    const NotionService withToken(NotionEmulator::defaultToken());
    // The sign-in state is the same as above; only the token passed to the service differs, so the
    // token alone turns disconnected into verified.
    const std::optional<NotionIdentityStatus> verified = awaitTask(withToken.identityStatus());
    QVERIFY(verified);
    QCOMPARE(verified->kind(), NotionIdentityStatus::Kind::verified);
}

// The values of a row follow the column order, and the column names and types must match the
// QFETCH lines of the test. Rows that are not verified leave id, name and botID empty, since the
// test returns before comparing them.
void NotionServiceHelperTests::identityThroughTheHelper_data()
{
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QVariant>("token"); // null: no stored token
    QTest::addColumn<bool>("usesIntegrationToken");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("botID");

    const QString token = NotionEmulator::defaultToken();
    const int verified = int(NotionIdentityStatus::Kind::verified);
    const int unverified = int(NotionIdentityStatus::Kind::unverified);
    const int disconnected = int(NotionIdentityStatus::Kind::disconnected);

    QTest::newRow("person") << u"person"_s << QVariant() << false << verified << alex << u"Alex Rivera"_s
                            << QString();
    // The identity stays the person's, with the bot's ID beside it; for a workspace bot, id and
    // botID are the same.
    QTest::newRow("person through a bot")
        << u"personBot"_s << QVariant() << false << verified << alex << u"Alex Rivera"_s << personBot;
    QTest::newRow("workspace bot, own sign-in")
        << u"workspaceBot"_s << QVariant() << false << unverified << QString() << QString() << QString();
    QTest::newRow("workspace bot, integration token")
        << u"workspaceBot"_s << QVariant(token) << true << verified << workspaceBot << u"Pelmora"_s
        << workspaceBot;
    QTest::newRow("workspace bot, token in white space")
        << u"workspaceBot"_s << QVariant(u" \t"_s + token + u"\n"_s) << true << verified << workspaceBot
        << u"Pelmora"_s << workspaceBot;
    // A blank stored token sends nothing: the helper's own sign-in answers, and that cannot be
    // taken for the workspace integration.
    QTest::newRow("workspace bot, blank token") << u"workspaceBot"_s << QVariant(u"  \n "_s) << false
                                                << unverified << QString() << QString() << QString();
    // Signed in as the person, this would be verified without a token, as in the first row.
    // Expecting disconnected shows that a refused token does not fall back to the sign-in.
    QTest::newRow("token Notion refuses") << u"person"_s << QVariant(u"secret_wrong"_s) << true
                                          << disconnected << QString() << QString() << QString();
}

void NotionServiceHelperTests::identityThroughTheHelper()
{
    QFETCH(QString, signedIn);
    QFETCH(QVariant, token);
    QFETCH(bool, usesIntegrationToken);
    QFETCH(int, kind);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, botID);

    QVERIFY(m_emulator.signIn(signedIn));
    // Only a null variant becomes nullopt. A blank string is passed on as it is, so the service
    // itself has to treat it as no token.
    const NotionService service(token.isNull() ? std::nullopt : std::optional(token.toString()));
    QCOMPARE(service.usesIntegrationToken(), usesIntegrationToken);

    const std::optional<NotionIdentityStatus> status = awaitTask(service.identityStatus());
    QVERIFY(status);
    QCOMPARE(int(status->kind()), kind);
    QVERIFY(!m_emulator.requests().isEmpty());
    const NotionRequestRecord &request = m_emulator.requests().constFirst();
    QCOMPARE(request.path, u"/v1/users/me"_s);
    // The header must carry the trimmed token: white space around a stored token is dropped before
    // sending. Without a usable stored token, the helper's sign-in sends the emulator's default
    // one.
    const QString sentToken =
        usesIntegrationToken ? token.toString().trimmed() : NotionEmulator::defaultToken();
    QCOMPARE(request.authorization, u"Bearer "_s.toUtf8() + sentToken.toUtf8());
    // The identity is dereferenced below, so the other kinds must leave here; they carry a reason
    // instead.
    if (kind != int(NotionIdentityStatus::Kind::verified)) {
        QVERIFY(!status->reason().isEmpty());
        return;
    }
    const NotionIdentity &identity = *status->identity();
    QCOMPARE(identity.id(), QUuid::fromString(id));
    QCOMPARE(identity.name(), std::optional(name));
    QCOMPARE(identity.botID(), botID.isEmpty() ? std::nullopt : std::optional(QUuid::fromString(botID)));
    // A workspace is expected only together with a bot: the plain "person" row has neither, while
    // "person through a bot" has both.
    QCOMPARE(identity.workspaceID(),
             botID.isEmpty() ? std::nullopt : std::optional(QUuid::fromString(workspace)));

    // Feeds the identity just read back to the service, which must accept it while the sign-in is
    // unchanged. The outer optional belongs to the wait, the inner result to the check.
    const std::optional<Result<void, PelmDataError>> check = awaitTask(service.verifyIdentity(identity));
    QVERIFY(check);
    QVERIFY(check->hasValue());
}

void NotionServiceHelperTests::notionErrorAnswerIsUnreadable()
{
    // Has to be queued before the identity request is made. The body is well-formed JSON but
    // describes no user, so the outcome is unverified, not disconnected.
    m_emulator.answerNext(u"GET"_s, u"/v1/users/me"_s,
                          NotionReply::json({{u"object"_s, u"error"_s}, {u"code"_s, u"internal"_s}}));
    const NotionService service(std::nullopt);
    const std::optional<NotionIdentityStatus> status = awaitTask(service.identityStatus());
    QVERIFY(status);
    QCOMPARE(status->kind(), NotionIdentityStatus::Kind::unverified);
    QCOMPARE(status->reason(), u"Notion returned an unreadable account identity. Refresh the connection "
                               u"before viewing saved records."_s);
}

void NotionServiceHelperTests::searchThroughTheHelper()
{
    const NotionService service(std::nullopt);
    const auto found = awaitTask(service.searchDataSources());
    QVERIFY(found);
    // Fails with the service's own message, and returns before value() is read from a failed
    // result.
    if (!found->hasValue())
        QFAIL(qPrintable(found->error().message()));
    const QList<NotionDataSource> &dataSources = found->value();
    // Also guards constLast() below, which must not be called on an empty list.
    QCOMPARE(dataSources.size(), 10);
    QStringList titles;
    for (const NotionDataSource &dataSource : dataSources)
        titles.append(dataSource.title);
    // Compares order as well as content: the titles must arrive sorted by name.
    QCOMPARE(titles, (QStringList{u"Clients"_s, u"Decisions"_s, u"Documents"_s, u"Finance"_s, u"Knowledge"_s,
                                  u"Meetings"_s, u"Migration"_s, u"People"_s, u"Projects"_s, u"Tasks"_s}));
    QCOMPARE(dataSources.constLast().id, u"2d000000-0000-4000-8000-000000000002"_s);
    // All ten data sources come from a single search request, with no second one for a further
    // page.
    QCOMPARE(m_emulator.requests().size(), 1);
    QCOMPARE(m_emulator.requests().constFirst().path, u"/v1/search"_s);
}

PELM_TEST_CLASS(NotionServiceHelperTests)
#include "NotionServiceHelperTests.moc"
