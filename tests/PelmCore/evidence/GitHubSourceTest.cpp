/*
 * Drives the GitHub source through a scripted gh and checks both what it asks and what it makes of
 * the answers. A collection first asks gh for the token of the configured login, then requests
 * issue pages for pelmora-app and after it pelmora-site, passing the token in the environment.
 * Since the token request is call 1, scripted pages begin at call 2, and slot 0 answers calls
 * without a number of their own. Tests of single items skip the tool and hand JSON straight to
 * rows().
 */
#include "EvidenceSourceFixture.h"
#include "PelmCore/evidence/GitHubEvidenceSource.h"
#include "support/FakeTool.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

using PelmTest::EvidenceSourceFixture::now;

QByteArray json(const QJsonArray &items)
{
    return QJsonDocument(items).toJson(QJsonDocument::Compact);
}

} // namespace

// The GitHub source against a stand-in `gh` in a temporary home.
class GitHubSourceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home.emplace();
        // The folder must be the one that the fixture's configuration searches, or the source
        // would report gh as missing.
        m_gh.emplace(m_home->filePath(u".local/bin"_s), u"gh"_s);
        // The token ends in a line break, as a command prints it; the page requests are later
        // expected to carry it without one.
        m_gh->answer(1, "gho_secret\n");
    }

    void tokenTravelsOnlyToThePageRequests()
    {
        // An empty page is also the last one of its repository, so the whole pass takes three
        // calls: the token and one page for each of the two repositories.
        m_gh->answer(0, "[]");
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(result.hasValue());
        const QList<FakeTool::Call> calls = m_gh->calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).arguments, QStringList({u"auth"_s, u"token"_s, u"--hostname"_s, u"github.com"_s,
                                                     u"--user"_s, u"tavo-dev"_s}));
        // The token request runs before there is a token to hand over, so the variable must be
        // absent here rather than empty.
        QVERIFY(!calls.at(0).has(u"GH_TOKEN"_s));
        // The "since" moment is the collection time less 30 days: 2026-12-17 12:00 UTC gives
        // 2026-11-17 12:00. It is part of the compared text, so the test depends on the fixture's
        // fixed clock.
        QCOMPARE(
            calls.at(1).arguments,
            QStringList(
                {u"api"_s, u"--hostname"_s, u"github.com"_s,
                 u"repos/Pelmora-Solutions/pelmora-app/issues?state=all&since=2026-11-17T12:00:00Z&per_page=100&page=1"_s}));
        QCOMPARE(calls.at(1).variable(u"GH_TOKEN"_s), u"gho_secret"_s);
        QCOMPARE(calls.at(1).variable(u"GITHUB_TOKEN"_s), u"gho_secret"_s);
        QCOMPARE(calls.at(1).variable(u"GH_HOST"_s), u"github.com"_s);
        QVERIFY(calls.at(2).arguments.last().contains(u"pelmora-site/issues"_s));
        // The detail opens with the number of rows. Comparing the blank as well keeps a count such
        // as 05 or 0x from passing as zero.
        QCOMPARE(result->detail.left(2), u"0 "_s);
    }

    // The "calls" column shows how far the source got: 0 means it refused before starting gh, 1
    // means it stopped after the token request and asked for no page.
    void failuresBeforeAnyPage_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("message");

        QTest::newRow("no login")
            << QString() << QByteArray("t") << 0 << 0
            << u"Set your own GitHub login in contribution settings. Shared or bot accounts should remain unattributed."_s;
        // The status is 0, so gh itself reports success. Only trimming shows that nothing is left,
        // and that earns a message of its own, unlike the non-zero exit in the last row.
        QTest::newRow("empty token")
            << u"tavo-dev"_s << QByteArray(" \n") << 0 << 1
            << u"GitHub CLI returned no token for this login. Sign into gh with your own login."_s;
        QTest::newRow("token not UTF-8")
            << u"tavo-dev"_s << QByteArray("\xff\xfe") << 0 << 1
            << u"GitHub CLI returned no token for this login. Sign into gh with your own login."_s;
        QTest::newRow("gh signed out")
            << u"tavo-dev"_s << QByteArray() << 1 << 1
            << u"Source is unavailable. Check its app, sign-in and read permissions on this computer."_s;
    }

    void failuresBeforeAnyPage()
    {
        QFETCH(QString, login);
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        QFETCH(int, calls);
        QFETCH(QString, message);

        // Takes the place of the token answer that init() set for the same call.
        m_gh->answer(1, token, status);
        const EvidenceSourceResult result =
            source().collect(EvidenceSourceFixture::settings(u"Tavo"_s, login), now);
        QVERIFY(!result);
        QCOMPARE(result.error().message(), message);
        QCOMPARE(m_gh->calls().size(), calls);
    }

    // A failing page request keeps the fixed message for people, while its detail tells how gh
    // ended and what it said, without the token it was handed.
    void failedPageKeepsWhatGhSaid()
    {
        // The script's n is the number of the call, so only the first page request complains. It
        // prints the token from its own environment, which means the secret really is in standard
        // error before the source removes it.
        m_gh.emplace(m_home->filePath(u".local/bin"_s), u"gh"_s,
                     "[ \"$n\" = 2 ] && echo \"HTTP 401: Bad credentials for $GH_TOKEN\" >&2");
        // The tool was just replaced by a new one, so the token answer from init() has to be given
        // again.
        m_gh->answer(1, "gho_secret\n");
        m_gh->answer(2, {}, 4);
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(!result);
        QCOMPARE(result.error().message(),
                 u"Source is unavailable. Check its app, sign-in and read permissions on this computer."_s);
        const QString detail = result.error().detail();
        // The exit status comes first and the tool's own words follow, so the reason for the
        // failure stays readable after the token is blanked out.
        QVERIFY2(detail.startsWith(u"The tool exited with code 4.\nStandard error:\n"_s), qPrintable(detail));
        QVERIFY2(detail.contains(u"HTTP 401: Bad credentials for [redacted]"_s), qPrintable(detail));
        QVERIFY(!detail.contains(u"gho_secret"_s));
    }

    void missingToolIsNamed()
    {
        // Only the executable goes away, while its folder stays, so the lookup fails before any
        // process is started.
        QFile::remove(m_gh->path());
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), now);
        QCOMPARE(result.error().message(),
                 u"Install and sign into gh on this computer to connect this source."_s);
    }

    void pagesFollowFullPages()
    {
        // Call 1 is the token, so calls 2 to 4 bring pages of 100, 100 and 40 for pelmora-app. A
        // page of 100 may have a successor and leads to another request; the 40 end that
        // repository, and call 5 starts pelmora-site at page 1 again. Together that makes 100 +
        // 100 + 40 + 3 = 243 rows.
        m_gh->answer(2, json(EvidenceSourceFixture::issues(100)));
        QJsonArray second;
        for (int number = 101; number <= 200; ++number)
            second.append(EvidenceSourceFixture::issue(number));
        m_gh->answer(3, json(second));
        QJsonArray third;
        for (int number = 201; number <= 240; ++number)
            third.append(EvidenceSourceFixture::issue(number));
        m_gh->answer(4, json(third));
        m_gh->answer(5, json(EvidenceSourceFixture::issues(3, u"pelmora-site"_s)));
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(result.hasValue());
        QCOMPARE(result->rows.size(), 243);
        QVERIFY(result->detail.startsWith(u"243 authored issues/PRs updated in the last 30 days"_s));
        QVERIFY(m_gh->calls().at(4).arguments.last().endsWith(
            u"pelmora-site/issues?state=all&since=2026-11-17T12:00:00Z&per_page=100&page=1"_s));
    }

    void pageLimitEndsThePass()
    {
        // Every page is full, so nothing but the limit ends the pass. The 11 calls are one for the
        // token and ten pages of pelmora-app; pelmora-site is never asked. The result still counts
        // as a success, and its detail says that it is partial.
        m_gh->answer(0, json(EvidenceSourceFixture::issues(100)));
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(result.hasValue());
        QCOMPARE(result->detail, u"Partial: GitHub page limit reached. No claim of full history."_s);
        QCOMPARE(m_gh->calls().size(), 11);
        QVERIFY(!m_gh->calls().last().arguments.last().contains(u"pelmora-site"_s));
    }

    void pagesInAnUnknownLayout_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("message");
        // This is valid JSON, but the list has to be the outermost value; one wrapped in an object
        // is refused. The next row has the list but no objects in it.
        QTest::newRow("object") << QByteArray(R"({"items": []})")
                                << u"GitHub returned an unrecognized issue list."_s;
        QTest::newRow("list of numbers")
            << QByteArray("[1, 2]") << u"GitHub returned an unrecognized issue list."_s;
        QTest::newRow("not JSON")
            << QByteArray("<html>")
            << u"The data couldn\u2019t be read because it isn\u2019t in the correct format."_s;
    }

    void pagesInAnUnknownLayout()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, message);
        // The token still comes from call 1, so this page answers the first page request, and a
        // single unreadable page fails the whole collection.
        m_gh->answer(0, page);
        const EvidenceSourceResult result = source().collect(EvidenceSourceFixture::settings(), now);
        QVERIFY(!result);
        QCOMPARE(result.error().message(), message);
    }

    // Each row lays "changes" over the fixture's issue 7. An empty "detail" means that the item
    // must give no evidence at all.
    void itemsBecomeRows_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("repository");
        QTest::addColumn<QString>("detail");

        const QString plain =
            u"Issue #7 \u00b7 author @tavo-dev \u00b7 state open \u00b7 assignees: none. Authorship is not a claim of sole delivery."_s;
        QTest::newRow("issue") << QJsonObject() << u"pelmora-app"_s << plain;
        // The presence of the key decides, not its value: a null still makes the item a pull
        // request.
        QTest::newRow("pull request, even null")
            << QJsonObject{{u"pull_request"_s, QJsonValue::Null}} << u"pelmora-app"_s
            << u"Pull request #7 \u00b7 author @tavo-dev \u00b7 state open \u00b7 assignees: none. Authorship is not a claim of sole delivery."_s;
        // Logins match regardless of case, while the detail keeps the spelling that GitHub sent.
        QTest::newRow("login in other case")
            << QJsonObject{{u"user"_s, QJsonObject{{u"login"_s, u"Tavo-Dev"_s}}}} << u"pelmora-app"_s
            << u"Issue #7 \u00b7 author @Tavo-Dev \u00b7 state open \u00b7 assignees: none. Authorship is not a claim of sole delivery."_s;
        // The middle assignee has no login and is left out without leaving a gap in the list.
        QTest::newRow("no state, two assignees")
            << QJsonObject{{u"state"_s, QJsonValue::Null},
                           {u"assignees"_s, QJsonArray{QJsonObject{{u"login"_s, u"a"_s}}, QJsonObject{},
                                                       QJsonObject{{u"login"_s, u"b"_s}}}}}
            << u"pelmora-app"_s
            << u"Issue #7 \u00b7 author @tavo-dev \u00b7 state unknown \u00b7 assignees: a, b. Authorship is not a claim of sole delivery."_s;
        QTest::newRow("other author")
            << QJsonObject{{u"user"_s, QJsonObject{{u"login"_s, u"bot"_s}}}} << u"pelmora-app"_s << QString();
        // The item is asked for under pelmora-app but links to pelmora-site, so it must not be
        // credited to either.
        QTest::newRow("link into the other repository")
            << QJsonObject{{u"html_url"_s, u"https://github.com/Pelmora-Solutions/pelmora-site/issues/7"_s}}
            << u"pelmora-app"_s << QString();
        QTest::newRow("unknown repository") << QJsonObject() << u"pelmora-old"_s << QString();
        // A number sent as text is not converted, even though "7" would read as one.
        QTest::newRow("number not an integer")
            << QJsonObject{{u"number"_s, u"7"_s}} << u"pelmora-app"_s << QString();
        QTest::newRow("unreadable update time")
            << QJsonObject{{u"updated_at"_s, u"yesterday"_s}} << u"pelmora-app"_s << QString();
    }

    void itemsBecomeRows()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, repository);
        QFETCH(QString, detail);

        QJsonObject item = EvidenceSourceFixture::issue(7);
        for (auto change = changes.begin(); change != changes.end(); ++change)
            item.insert(change.key(), change.value());
        // JSON null serves as a marker here: for the state it means that the key is missing
        // altogether. The null of pull_request is left in place, because there the null itself is
        // what is tested.
        if (changes.contains(u"state"_s) && changes.value(u"state"_s).isNull())
            item.remove(u"state"_s);
        const QList<ContributionEvidence> rows =
            source().rows(QJsonArray{item}, repository, EvidenceSourceFixture::settings());
        if (detail.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().detail, detail);
        // The id depends on the link alone, so the same issue keeps its id when its title or state
        // changes.
        QCOMPARE(rows.first().id, ContributionEvidence::key(item.value(u"html_url"_s).toString()));
        QCOMPARE(rows.first().occurredAt, QDateTime(QDate(2026, 12, 10), QTime(10, 30), QTimeZone::utc()));
        QCOMPARE(rows.first().contributor, u"Tavo"_s);
        QVERIFY(rows.first().valid());
    }

    void longTitleIsCut()
    {
        QJsonObject item = EvidenceSourceFixture::issue(7);
        // Of 300 characters the first 240 remain, with no ellipsis added.
        item.insert(u"title"_s, QString(300, u'x'));
        const QList<ContributionEvidence> rows =
            source().rows(QJsonArray{item}, u"pelmora-app"_s, EvidenceSourceFixture::settings());
        QCOMPARE(rows.first().title, QString(240, u'x'));
    }

private:
    GitHubEvidenceSource source() const
    {
        // Builds a new source on each call, so nothing can carry over from one collection to the
        // next within a test.
        return GitHubEvidenceSource(EvidenceSourceFixture::configuration(m_home->path()));
    }

    // Declared before the tool so that it is destroyed after it; the tool lives inside this
    // directory.
    std::optional<QTemporaryDir> m_home;
    std::optional<FakeTool> m_gh;
};

PELM_TEST_CLASS(GitHubSourceTest)
#include "GitHubSourceTest.moc"
