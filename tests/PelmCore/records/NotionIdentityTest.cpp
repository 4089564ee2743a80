/*
 * Checks how NotionIdentity is built from id texts, compared and turned into a cache key, and how
 * NotionIdentityStatus compares the identities it carries. The three factories return an optional
 * that is empty when a required id is not a hyphenated UUID. An accepted identity is defined by
 * its ids and by whether it is a workspace bot; the display name is carried along without
 * affecting equality. The cache key is joined from the same ids in lower case, so spellings that
 * compare equal share a key.
 */
#include "PelmCore/records/NotionIdentity.h"

#include "PelmCore/records/NotionIdentityStatus.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The three ids differ from each other, so an id put in the wrong place shows up in comparisons
// and cache keys.
const QString person = u"6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9"_s;
const QString workspace = u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s;
const QString bot = u"f0e1d2c3-b4a5-4697-8879-6a5b4c3d2e1f"_s;

} // namespace

class NotionIdentityTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uuidForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower case") << person << true;
        QTest::newRow("upper case") << person.toUpper() << true;
        // This form is stricter than the one NotionID accepts: the hyphens are required and must
        // stand in the usual 8-4-4-4-12 places.
        QTest::newRow("32 digits without hyphens") << QString(person).remove(u'-') << false;
        // QUuid can parse a UUID in braces, so a successful parse alone is not enough to accept
        // the text.
        QTest::newRow("in braces") << u'{' + person + u'}' << false;
        QTest::newRow("leading space") << u' ' + person << false;
        QTest::newRow("trailing newline") << person + u'\n' << false;
        // The length and the digits are right, but the first hyphen comes after nine digits
        // instead of eight.
        QTest::newRow("hyphens misplaced") << u"6f1e2d3c4-b5a-4978-8695-a4b3c2d1e0f9"_s << false;
        QTest::newRow("not hexadecimal") << u"6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0fg"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void uuidForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The text takes each id position in turn while the others hold valid ids, so a refusal
        // can only come from the position under test.
        QCOMPARE(NotionIdentity::fromID(text, std::nullopt).has_value(), accepted);
        QCOMPARE(NotionIdentity::fromOwnerID(text, std::nullopt, workspace, bot).has_value(), accepted);
        QCOMPARE(NotionIdentity::fromOwnerID(person, std::nullopt, text, bot).has_value(), accepted);
        QCOMPARE(NotionIdentity::fromOwnerID(person, std::nullopt, workspace, text).has_value(), accepted);
        QCOMPARE(NotionIdentity::fromWorkspaceBotID(text, std::nullopt, workspace).has_value(), accepted);
        QCOMPARE(NotionIdentity::fromWorkspaceBotID(bot, std::nullopt, text).has_value(), accepted);
    }

    void constructorsSetTheirIds()
    {
        const auto owner = NotionIdentity::fromOwnerID(person, u"Ada"_s, workspace, bot);
        QVERIFY(owner);
        QCOMPARE(owner->id(), QUuid::fromString(person));
        QCOMPARE(owner->name(), std::optional<QString>(u"Ada"_s));
        QCOMPARE(owner->workspaceID(), std::optional<QUuid>(QUuid::fromString(workspace)));
        QCOMPARE(owner->botID(), std::optional<QUuid>(QUuid::fromString(bot)));
        QVERIFY(!owner->isWorkspaceBot());

        // A workspace bot is its own identity: the one bot id fills both id() and botID(), and
        // isWorkspaceBot() tells it from a person who signed in through that bot.
        const auto integration = NotionIdentity::fromWorkspaceBotID(bot, std::nullopt, workspace);
        QVERIFY(integration);
        QCOMPARE(integration->id(), QUuid::fromString(bot));
        QCOMPARE(integration->botID(), std::optional<QUuid>(QUuid::fromString(bot)));
        QVERIFY(integration->isWorkspaceBot());

        // An identity from an id alone leaves the workspace and bot empty, which is also what
        // gives it the short cache key.
        const auto plain = NotionIdentity::fromID(person, std::nullopt);
        QVERIFY(plain);
        QCOMPARE(plain->workspaceID(), std::nullopt);
        QCOMPARE(plain->botID(), std::nullopt);
        QVERIFY(!plain->isWorkspaceBot());
    }

    void equality()
    {
        // Case of the text and the display name do not make another account.
        QCOMPARE(NotionIdentity::fromID(person.toUpper(), u"Ada"_s),
                 NotionIdentity::fromID(person, u"Ada L."_s));
        QCOMPARE(NotionIdentity::fromOwnerID(person, u"Ada"_s, workspace, bot),
                 NotionIdentity::fromOwnerID(person, std::nullopt, workspace.toUpper(), bot));
        // Signing in through a bot is another identity than the same person without one.
        QVERIFY(NotionIdentity::fromOwnerID(person, std::nullopt, workspace, bot) !=
                NotionIdentity::fromID(person, std::nullopt));
        // The same two ids with workspace and bot exchanged are another identity, so each id must
        // be compared in its own role.
        QVERIFY(NotionIdentity::fromOwnerID(person, std::nullopt, workspace, bot) !=
                NotionIdentity::fromOwnerID(person, std::nullopt, bot, workspace));
        // The bot id is the same on both sides; what differs is the workspace, the bot id and the
        // workspace-bot flag.
        QVERIFY(NotionIdentity::fromWorkspaceBotID(bot, std::nullopt, workspace) !=
                NotionIdentity::fromID(bot, std::nullopt));
    }

    // The rows dereference the factories' results directly, so each id used here must be a valid
    // one.
    void cacheKey_data()
    {
        QTest::addColumn<NotionIdentity>("identity");
        QTest::addColumn<QString>("key");
        QTest::newRow("id alone, upper case given")
            << *NotionIdentity::fromID(person.toUpper(), std::nullopt) << person;
        QTest::newRow("person through a bot")
            << *NotionIdentity::fromOwnerID(person.toUpper(), std::nullopt, workspace.toUpper(),
                                            bot.toUpper())
            << person + u'-' + workspace + u'-' + bot;
        // The bot id stands first and last because it is both the identity's id and its bot id.
        // The name "Pelm bot" does not enter the key.
        QTest::newRow("workspace integration")
            << *NotionIdentity::fromWorkspaceBotID(bot, u"Pelm bot"_s, workspace)
            << bot + u'-' + workspace + u'-' + bot;
    }

    void cacheKey()
    {
        QFETCH(NotionIdentity, identity);
        QFETCH(QString, key);
        QCOMPARE(identity.cacheKey(), key);
        // A single UUID has 36 characters; three of them with two joining hyphens have 3 * 36 + 2
        // = 110.
        QVERIFY(identity.cacheKey().size() == 36 || identity.cacheKey().size() == 110);
    }

    void statusEquality()
    {
        const NotionIdentity ada = *NotionIdentity::fromID(person, u"Ada"_s);
        const NotionIdentity renamed = *NotionIdentity::fromID(person, u"Ada Lovelace"_s);
        // A verified status compares its identity by the identity's own rule, so a changed display
        // name does not make it a different status.
        QCOMPARE(NotionIdentityStatus::verified(ada), NotionIdentityStatus::verified(renamed));
        QCOMPARE(NotionIdentityStatus::verified(ada).identity(), std::optional<NotionIdentity>(ada));
        // The kind of status counts as well as the reason: the same text under two kinds is not
        // equal, nor are two texts under one kind.
        QVERIFY(NotionIdentityStatus::disconnected(u"No answer."_s) !=
                NotionIdentityStatus::unverified(u"No answer."_s));
        QVERIFY(NotionIdentityStatus::unverified(u"a"_s) != NotionIdentityStatus::unverified(u"b"_s));
        QCOMPARE(NotionIdentityStatus::unverified(u"a"_s).reason(), u"a"_s);
    }
};

PELM_TEST_CLASS(NotionIdentityTest)

#include "NotionIdentityTest.moc"
