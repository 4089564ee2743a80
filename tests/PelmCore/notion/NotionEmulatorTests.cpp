/*
 * Runs the ntn helper as a child process against an emulator that lives in the test's own thread,
 * then compares exit codes, output and the requests the emulator recorded. The emulator and a
 * temporary home with the wrapper are set up once; the workspace, token, limits, faults and
 * request list are reset before each row. A test first adjusts the emulator, then calls ntn(), and
 * reads the requests afterwards, because all tests share the one emulator.
 */
#include "support/NotionEmulator.h"
#include "support/NtnWrapper.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// Writes the index as two lower-case hex digits at the end of the id: 1 gives 01 and 10 gives 0a.
// An index above 255 would need a third digit and make the id too long.
QString dataSourceID(int index)
{
    return QStringLiteral("2d000000-0000-4000-8000-0000000000%1").arg(index, 2, 16, QLatin1Char('0'));
}

// The page that the fault, write and relation tests read. The write test alters it, which is
// harmless to the others because init() reloads the workspace.
const QString projectID = QStringLiteral("6b000001-0000-4000-8000-000000000001");

struct Run {
    // Stays -1 when the helper did not start, did not end in time or crashed. A check for an exit
    // code above 0 therefore means that the helper ran and reported a failure itself.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
    // Output that is not a JSON object gives an empty object, so a bad answer shows up as a failed
    // comparison of its fields.
    QJsonObject json() const { return QJsonDocument::fromJson(output).object(); }
};

// Whether a run names the API version, as the application's transport does on every run.
enum class Version { named, unnamed };

} // namespace

// The emulator as the real ntn helper sees it, reached through the wrapper at the lookup place.
class NotionEmulatorTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void usersMeReportsEachIdentityKind_data();
    void usersMeReportsEachIdentityKind();
    void callerTokenWinsAndWrongTokenIsRefused();
    void searchListsTheTenBrandDataSources();
    void schemasHoldThePropertyNamesTheSystemReads_data();
    void schemasHoldThePropertyNamesTheSystemReads();
    void queryIsServedInSeveralPages();
    void wrapperPassesTheHelperItsOwnAnswers();
    void rateLimitRefusesTheFourthRequestOfAWindow();
    void faultsReplaceTheNextAnswer_data();
    void faultsReplaceTheNextAnswer();
    void delayedAnswerArrivesLate();
    void writesMoveLastEditedTime();
    void createdPageJoinsItsDataSource();
    void markdownCarriesTruncationAndUnknownBlocks_data();
    void markdownCarriesTruncationAndUnknownBlocks();
    void relationBeyondTwentyFiveItemsIsPagedByTheItemEndpoint();

private:
    // An empty explicitToken leaves the choice of the token to the wrapper. The result is a
    // default Run when the process cannot be started or runs longer than 30 seconds.
    Run ntn(const QStringList &arguments, const QByteArray &input = {},
            const QString &explicitToken = QString(), Version version = Version::named);

    // Serves as HOME for each run, so the helper finds the wrapper's files there and not those of
    // the person running the tests. The directory is deleted with the test object.
    QTemporaryDir m_home;
    // Shared by all tests, so a setting that a test changes here has to be restored in init().
    NotionEmulator m_emulator;
};

// The emulator has to be started first, because the wrapper is installed with its base URL and
// token. The wrapper keeps that token: a later setToken() changes only what the emulator accepts.
void NotionEmulatorTests::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(m_emulator.start(), qPrintable(m_emulator.errorString()));
    QString error;
    QVERIFY2(NtnWrapper::install(m_home.path(), m_emulator.baseUrl(), m_emulator.token(), &error),
             qPrintable(error));
}

// Reloading the fixture drops pages that earlier tests changed or created. Without it the query
// test could count 33 rows instead of 32, depending on which tests ran before.
void NotionEmulatorTests::init()
{
    QString error;
    QVERIFY2(m_emulator.workspace().loadFile(NotionEmulator::defaultFixturePath(), &error),
             qPrintable(error));
    m_emulator.setToken(NotionEmulator::defaultToken());
    // The query test lowers this cap to 12, while the search test needs its ten results on one
    // page.
    m_emulator.setPageSizeCap(100);
    m_emulator.setRateLimit(0);
    // A fault or delay left over from a failed test would otherwise hit the first matching request
    // of the next one.
    m_emulator.clearFaults();
    // Tests address the recorded requests by position and count, so each has to start with an
    // empty list.
    m_emulator.clearRequests();
}

// Runs the wrapper the way the transport runs the helper: HOME set, NOTION_* and XDG_CONFIG_HOME
// cleared, the API version named, input written and closed. The emulator answers on this thread,
// so the wait spins the loop.
Run NotionEmulatorTests::ntn(const QStringList &arguments, const QByteArray &input,
                             const QString &explicitToken, Version version)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing variables inside the loop does not disturb the
    // iteration.
    for (const QString &name : environment.keys()) {
        // A token or setting from the developer's shell would change what the helper sends, and
        // XDG_CONFIG_HOME would lead it to a configuration outside the temporary home.
        if (name.startsWith(QLatin1String("NOTION_")) || name == QLatin1String("XDG_CONFIG_HOME"))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // This has to come after the loop above, which would remove the variable again because of its
    // prefix.
    if (version == Version::named)
        environment.insert(QStringLiteral("NOTION_API_VERSION"), NotionEmulator::apiVersion());
    if (!explicitToken.isEmpty()) {
        environment.insert(QStringLiteral("NOTION_API_TOKEN"), explicitToken);
        environment.insert(QStringLiteral("NOTION_KEYRING"), QStringLiteral("0"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    // Tests compare standard output exactly and search standard error for messages, so the two
    // must not be mixed.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Created before the start, so that the signal is already being watched when the process ends.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(NtnWrapper::scriptPath(m_home.path()), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Ends the helper's standard input, also when nothing was written. A helper that reads its
    // body up to the end of input would otherwise wait for more.
    process.closeWriteChannel();
    // QSignalSpy::wait() runs an event loop. QProcess::waitForFinished() would block this thread,
    // the emulator could not answer, and helper and test would wait for each other.
    if (!finished.wait(30000)) {
        process.kill();
        // Blocking is fine here, as no answer is needed any more. The killed child is collected
        // before the QProcess object goes out of scope.
        process.waitForFinished();
        return {};
    }
    // exitCode() has a meaning only after a normal exit, so a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// An empty text stands for a field that the answer must lack: a person has no owner type, and a
// bot owned by the workspace has no person behind it.
void NotionEmulatorTests::usersMeReportsEachIdentityKind_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("ownerType");
    QTest::addColumn<QString>("personID");

    const QString alex = QStringLiteral("a1e00000-0000-4000-8000-000000000001");
    QTest::newRow("person") << QStringLiteral("person") << QStringLiteral("person") << QString() << alex;
    QTest::newRow("person through a bot")
        << QStringLiteral("personBot") << QStringLiteral("bot") << QStringLiteral("user") << alex;
    QTest::newRow("workspace bot") << QStringLiteral("workspaceBot") << QStringLiteral("bot")
                                   << QStringLiteral("workspace") << QString();
}

void NotionEmulatorTests::usersMeReportsEachIdentityKind()
{
    QFETCH(QString, identity);
    QFETCH(QString, type);
    QFETCH(QString, ownerType);
    QFETCH(QString, personID);

    QVERIFY(m_emulator.signIn(identity));
    const Run run = ntn({QStringLiteral("api"), QStringLiteral("v1/users/me")});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject user = run.json();
    QCOMPARE(user.value(QLatin1String("object")).toString(), QStringLiteral("user"));
    QCOMPARE(user.value(QLatin1String("type")).toString(), type);
    // For a person there is no bot object. The lookups then give empty objects and the owner type
    // reads as an empty text, which is what that row expects.
    const QJsonObject bot = user.value(QLatin1String("bot")).toObject();
    const QJsonObject owner = bot.value(QLatin1String("owner")).toObject();
    QCOMPARE(owner.value(QLatin1String("type")).toString(), ownerType);
    if (type == QLatin1String("person")) {
        QCOMPARE(user.value(QLatin1String("id")).toString(), personID);
    } else {
        QVERIFY(!bot.value(QLatin1String("workspace_id")).toString().isEmpty());
        // A bot acting for a person names that person inside its owner. For a workspace bot this
        // object is empty, so its id equals the row's empty personID, and the workspace flag is
        // checked instead.
        const QJsonObject owningUser = owner.value(QLatin1String("user")).toObject();
        QCOMPARE(owningUser.value(QLatin1String("id")).toString(), personID);
        if (ownerType == QLatin1String("user"))
            QCOMPARE(owningUser.value(QLatin1String("type")).toString(), QStringLiteral("person"));
        else
            QCOMPARE(owner.value(QLatin1String("workspace")).toBool(), true);
    }

    // The count of one shows that with a named API version the helper sends nothing beyond the
    // request asked for.
    QCOMPARE(m_emulator.requests().size(), 1);
    const NotionRequestRecord &request = m_emulator.requests().constFirst();
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.path, QStringLiteral("/v1/users/me"));
    // No token was passed to this run, so the header shows the one the wrapper was installed with.
    QCOMPARE(request.authorization, QByteArrayLiteral("Bearer secret_pelm_emulator"));
    QCOMPARE(request.notionVersion, NotionEmulator::apiVersion().toUtf8());
}

void NotionEmulatorTests::callerTokenWinsAndWrongTokenIsRefused()
{
    // Only the emulator learns the new token. The first run still sends the installed one and is
    // refused; the second passes the new one in the environment, which takes precedence over the
    // wrapper's.
    m_emulator.setToken(QStringLiteral("secret_integration"));
    QVERIFY(ntn({QStringLiteral("api"), QStringLiteral("v1/users/me")}).exitCode > 0);
    const Run run =
        ntn({QStringLiteral("api"), QStringLiteral("v1/users/me")}, {}, QStringLiteral("secret_integration"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(m_emulator.requests().constLast().authorization, QByteArrayLiteral("Bearer secret_integration"));
}

void NotionEmulatorTests::searchListsTheTenBrandDataSources()
{
    const QByteArray body = R"({"filter":{"property":"object","value":"data_source"},"page_size":100})";
    const Run run = ntn(
        {QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("v1/search")},
        body);
    QCOMPARE(run.exitCode, 0);
    const QJsonArray results = run.json().value(QLatin1String("results")).toArray();
    QCOMPARE(results.size(), 10);
    // The order of the results is part of the check: position 0 must end in 01 and position 9 in
    // 0a, for the data source as well as for its parent database.
    for (int index = 0; index < 10; ++index) {
        const QJsonObject dataSource = results.at(index).toObject();
        QCOMPARE(dataSource.value(QLatin1String("object")).toString(), QStringLiteral("data_source"));
        QCOMPARE(dataSource.value(QLatin1String("id")).toString(), dataSourceID(index + 1));
        QCOMPARE(
            dataSource.value(QLatin1String("parent"))
                .toObject()
                .value(QLatin1String("database_id"))
                .toString(),
            QStringLiteral("3e000000-0000-4000-8000-0000000000%1").arg(index + 1, 2, 16, QLatin1Char('0')));
    }
    // The default of true makes a missing has_more fail; with the usual default of false it would
    // look like a correct answer.
    QCOMPARE(run.json().value(QLatin1String("has_more")).toBool(true), false);
    // Compared as parsed objects, so spacing and key order in the body do not matter.
    QCOMPARE(m_emulator.requests().constFirst().jsonBody(), QJsonDocument::fromJson(body).object());
}

// Each row lists names that must be present in the data source with that number. Additional
// properties in the schema do not fail the test, but a renamed or removed one does.
void NotionEmulatorTests::schemasHoldThePropertyNamesTheSystemReads_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("projects") << 1 << QStringList{u"Project"_s,     u"Status"_s, u"Priority"_s, u"Owner"_s,
                                                  u"Target Date"_s, u"Client"_s, u"Notes"_s};
    QTest::newRow("tasks") << 2
                           << QStringList{u"Task"_s,
                                          u"Status"_s,
                                          u"Priority"_s,
                                          u"Assignee"_s,
                                          u"Due Date"_s,
                                          u"Project Relation"_s,
                                          u"Client Relation"_s,
                                          u"Work Type"_s,
                                          u"Meeting"_s,
                                          u"Notes"_s};
    QTest::newRow("clients") << 3
                             << QStringList{u"Status"_s, u"Account Owner"_s, u"Next Review"_s, u"Projects"_s,
                                            u"Notes"_s};
    QTest::newRow("people") << 4
                            << QStringList{u"Person"_s, u"Status"_s, u"Relationship Type"_s,
                                           u"Notion User"_s};
    QTest::newRow("meetings") << 5
                              << QStringList{u"Meeting"_s,
                                             u"Date"_s,
                                             u"Status"_s,
                                             u"Owner"_s,
                                             u"Project Relation"_s,
                                             u"Client Relation"_s,
                                             u"Type"_s,
                                             u"Recording or Notes"_s,
                                             u"Next Action"_s};
    QTest::newRow("decisions") << 6
                               << QStringList{u"Decision"_s,   u"Decision Date"_s,    u"Status"_s,
                                              u"Owner"_s,      u"Project Relation"_s, u"Client Relation"_s,
                                              u"Area"_s,       u"Rationale"_s,        u"Review Date"_s,
                                              u"Source Link"_s};
    QTest::newRow("documents") << 7 << QStringList{u"Owner"_s, u"Review Date"_s};
    QTest::newRow("knowledge") << 8
                               << QStringList{u"Owner"_s, u"Review Date"_s, u"Project Relation"_s,
                                              u"Notes"_s};
    QTest::newRow("migration") << 9 << QStringList{u"Owner"_s, u"Review Date"_s, u"Status"_s};
    QTest::newRow("finance") << 10 << QStringList{u"Owner"_s, u"Review Date"_s, u"Client Relation"_s};
}

void NotionEmulatorTests::schemasHoldThePropertyNamesTheSystemReads()
{
    QFETCH(int, index);
    QFETCH(QStringList, names);

    const Run run = ntn({QStringLiteral("api"), QStringLiteral("v1/data_sources/") + dataSourceID(index)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.json().value(QLatin1String("id")).toString(), dataSourceID(index));
    const QJsonObject properties = run.json().value(QLatin1String("properties")).toObject();
    for (const QString &name : names)
        QVERIFY2(properties.contains(name), qPrintable(name));
    // The title property is recognized by its type, whatever its name, so a row does not have to
    // list it. Each data source must have exactly one.
    int titles = 0;
    for (const QJsonValue &property : properties) {
        const QString type = property.toObject().value(QLatin1String("type")).toString();
        titles += type == QLatin1String("title");
        // A Notion property keeps its settings under a key named after its type: a property of
        // type select has a select key.
        QVERIFY(property.toObject().contains(type));
    }
    QCOMPARE(titles, 1);
}

// The body asks for 100 rows, but the cap of 12 wins, so the 32 tasks arrive as 12, 12 and 8.
void NotionEmulatorTests::queryIsServedInSeveralPages()
{
    m_emulator.setPageSizeCap(12);
    const QStringList query{u"api"_s, u"-X"_s, u"POST"_s,
                            u"v1/data_sources/"_s + dataSourceID(2) + u"/query"_s};
    QStringList ids;
    QString cursor;
    int pages = 0;
    // The bound of ten pages ends the loop if has_more never turns false; the count of three below
    // then fails the test.
    for (bool more = true; more && pages < 10; ++pages) {
        QJsonObject body{{u"page_size"_s, 100}};
        // The first request must not carry a cursor at all; its body is compared exactly further
        // down.
        if (!cursor.isEmpty())
            body.insert(u"start_cursor"_s, cursor);
        const Run run = ntn(query, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QCOMPARE(run.exitCode, 0);
        const QJsonObject page = run.json();
        for (const QJsonValue &row : page.value(QLatin1String("results")).toArray()) {
            QCOMPARE(row.toObject()
                         .value(QLatin1String("parent"))
                         .toObject()
                         .value(QLatin1String("data_source_id")),
                     QJsonValue(dataSourceID(2)));
            ids.append(row.toObject().value(QLatin1String("id")).toString());
        }
        more = page.value(QLatin1String("has_more")).toBool();
        cursor = page.value(QLatin1String("next_cursor")).toString();
        // A cursor has to be present exactly when more rows are announced. One without the other
        // would make a client stop early or have nothing to continue with.
        QCOMPARE(cursor.isEmpty(), !more);
    }
    QCOMPARE(pages, 3);
    QCOMPARE(ids.size(), 32);
    // The set drops duplicates, so 32 here as well shows that no row was served on two pages.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 32);
    QCOMPARE(ids.constFirst(), QStringLiteral("6b000002-0000-4000-8000-000000000001"));

    const QList<NotionRequestRecord> &requests = m_emulator.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(0).method, QStringLiteral("POST"));
    QCOMPARE(requests.at(0).path,
             QStringLiteral("/v1/data_sources/") + dataSourceID(2) + QStringLiteral("/query"));
    QCOMPARE(requests.at(0).jsonBody(), (QJsonObject{{QStringLiteral("page_size"), 100}}));
    // Two pages of 12 cover the positions 0 to 23, so the third starts at position 24. The
    // emulator's cursor is the id of the first row of the page it leads to.
    QCOMPARE(requests.at(2).jsonBody().value(QLatin1String("start_cursor")).toString(), ids.at(24));
}

// The wrapper rewrites nothing: the published helper's own refusals come through, and without a
// named API version it looks the latest one up (here at the emulator, which has no API description)
// and fails, as it does offline.
void NotionEmulatorTests::wrapperPassesTheHelperItsOwnAnswers()
{
    const Run query =
        ntn({u"datasources"_s, u"query"_s, dataSourceID(2), u"--limit"_s, u"100"_s, u"--json"_s});
    QCOMPARE(query.exitCode, 2);
    QVERIFY2(query.errors.contains("unrecognized subcommand 'datasources'"), query.errors.constData());
    // The helper rejects the unknown subcommand while reading its arguments, before it contacts
    // the emulator.
    QVERIFY(m_emulator.requests().isEmpty());

    const Run unversioned = ntn({u"api"_s, u"v1/users/me"_s}, {}, QString(), Version::unnamed);
    QCOMPARE(unversioned.exitCode, 5);
    QVERIFY2(unversioned.errors.contains("Notion-Version"), unversioned.errors.constData());
    // The lookup of a version may leave requests of its own in the list, so the list is not
    // expected to be empty. What matters is that the actual request was not sent without a
    // version.
    for (const NotionRequestRecord &request : m_emulator.requests())
        QVERIFY2(request.path != u"/v1/users/me"_s, qPrintable(request.path));
}

// Three requests a window are answered; the fourth is refused with the seconds to wait, and the
// helper says so on its standard error when it is verbose. A long window keeps a slow machine's
// runs inside it.
void NotionEmulatorTests::rateLimitRefusesTheFourthRequestOfAWindow()
{
    m_emulator.setRateLimit(3, std::chrono::minutes(1));
    for (int request = 0; request < 3; ++request)
        QCOMPARE(ntn({u"api"_s, u"v1/users/me"_s}).exitCode, 0);
    // The -v option is needed here, since the status line and the retry-after header are searched
    // for in the verbose standard error.
    const Run refused = ntn({u"-v"_s, u"api"_s, u"v1/users/me"_s});
    QVERIFY(refused.exitCode != 0);
    QVERIFY2(refused.errors.contains("429 Too Many Requests"), refused.errors.constData());
    const QRegularExpressionMatch wait =
        QRegularExpression(u"retry-after: (\\d+)"_s).match(QString::fromUtf8(refused.errors));
    QVERIFY2(wait.hasMatch(), refused.errors.constData());
    // The wait is at least one second, so that a client does not retry at once, and at most the 60
    // seconds of the window.
    QVERIFY(wait.captured(1).toInt() >= 1 && wait.captured(1).toInt() <= 60);
    // A count of one shows that the helper did not repeat the refused request by itself.
    QCOMPARE(m_emulator.rateLimitedCount(), 1);
}

// The rows show that the helper goes by the HTTP status alone. An error object or an HTML page
// with status 200 exits with 0 and is passed on unchanged, so a caller has to examine the body as
// well as the exit code.
void NotionEmulatorTests::faultsReplaceTheNextAnswer_data()
{
    QTest::addColumn<NotionReply>("reply");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("error object with its status")
        << NotionReply::error(404, QStringLiteral("object_not_found"), QStringLiteral("Gone.")) << false
        << QByteArray();
    QTest::newRow("error object with status 200")
        << NotionReply::json({{QStringLiteral("object"), QStringLiteral("error")}}) << true
        << QByteArrayLiteral(R"({"object":"error"})");
    QTest::newRow("body that is not JSON") << NotionReply{200, "<html>maintenance</html>"} << true
                                           << QByteArrayLiteral("<html>maintenance</html>");
    QTest::newRow("bare status") << NotionReply{503, {}} << false << QByteArray();
}

void NotionEmulatorTests::faultsReplaceTheNextAnswer()
{
    QFETCH(NotionReply, reply);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, output);

    // The prepared reply waits for the first GET that matches the path pattern and is used once.
    m_emulator.answerNext(QStringLiteral("GET"), QStringLiteral("/v1/pages/*"), reply);
    const QStringList read{QStringLiteral("api"), QStringLiteral("v1/pages/") + projectID};
    // This request does not match the pattern, so it is answered normally and leaves the fault in
    // place for the next run.
    QCOMPARE(ntn({QStringLiteral("api"), QStringLiteral("v1/users/me")}).exitCode, 0);
    const Run faulty = ntn(read);
    // Without this check a helper that never ran would count as not succeeding and let the failing
    // rows pass.
    QVERIFY(faulty.exitCode >= 0);
    QCOMPARE(faulty.exitCode == 0, succeeds);
    // Trimmed so that a line break at the end of the output does not count as a difference.
    QCOMPARE(faulty.output.trimmed(), output);
    // The same read now returns the page, which shows that the fault was used up by one answer.
    const Run normal = ntn(read);
    QCOMPARE(normal.exitCode, 0);
    QCOMPARE(normal.json().value(QLatin1String("id")).toString(), projectID);
}

void NotionEmulatorTests::delayedAnswerArrivesLate()
{
    // The empty method does not keep the delay from applying to this GET.
    m_emulator.delayNext(QString(), QStringLiteral("/v1/users/me"), 700);
    QElapsedTimer timer;
    timer.start();
    const Run run = ntn({QStringLiteral("api"), QStringLiteral("v1/users/me")});
    QCOMPARE(run.exitCode, 0);
    // Only the lower bound is checked, because starting the helper on a slow machine can add any
    // amount of time.
    QVERIFY(timer.elapsed() >= 700);
    QCOMPARE(run.json().value(QLatin1String("object")).toString(), QStringLiteral("user"));
}

void NotionEmulatorTests::writesMoveLastEditedTime()
{
    const QStringList read{QStringLiteral("api"), QStringLiteral("v1/pages/") + projectID};
    const QString before = ntn(read).json().value(QLatin1String("last_edited_time")).toString();
    QVERIFY(!before.isEmpty());

    // Sets one property and clears another. In a Notion update an explicit null empties a value,
    // while a property left out keeps its own.
    const QByteArray patch =
        R"({"properties":{"Status":{"select":{"name":"Waiting"}},"Target Date":{"date":null}}})";
    const Run written = ntn({QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("PATCH"),
                             QStringLiteral("v1/pages/") + projectID},
                            patch);
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(m_emulator.requests().constLast().method, QStringLiteral("PATCH"));
    // The bytes must arrive as they were written, so the helper neither reformats nor completes
    // the body.
    QCOMPARE(m_emulator.requests().constLast().body, patch);

    const QJsonObject page = ntn(read).json();
    const QJsonObject properties = page.value(QLatin1String("properties")).toObject();
    QCOMPARE(properties.value(QLatin1String("Status"))
                 .toObject()
                 .value(QLatin1String("select"))
                 .toObject()
                 .value(QLatin1String("name")),
             QJsonValue(QStringLiteral("Waiting")));
    QVERIFY(properties.value(QLatin1String("Target Date")).toObject().value(QLatin1String("date")).isNull());
    const QString afterWrite = page.value(QLatin1String("last_edited_time")).toString();
    // The times are texts of one format with the largest unit first, so comparing them as texts
    // gives their order in time. An unchanged time fails, as it would hide the edit from a client
    // that looks for changes.
    QVERIFY2(afterWrite > before, qPrintable(afterWrite));

    // Changes the page directly in the emulator, without a request, like an edit made by somebody
    // else in Notion. It must move the time just as a write through the API does.
    QVERIFY(m_emulator.changePage(
        projectID, {{QStringLiteral("Notes"), QJsonObject{{QStringLiteral("rich_text"), QJsonArray()}}}}));
    const QString afterChange = ntn(read).json().value(QLatin1String("last_edited_time")).toString();
    QVERIFY2(afterChange > afterWrite, qPrintable(afterChange));

    // The projects have no property named Colour. The write has to be refused as a whole, and the
    // unchanged time shows that it left no trace on the page.
    const Run refused = ntn({QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("PATCH"),
                             QStringLiteral("v1/pages/") + projectID},
                            R"({"properties":{"Colour":{"select":{"name":"Red"}}}})");
    QVERIFY(refused.exitCode > 0);
    QCOMPARE(ntn(read).json().value(QLatin1String("last_edited_time")).toString(), afterChange);
}

void NotionEmulatorTests::createdPageJoinsItsDataSource()
{
    // The body is joined from raw literals around the data source id. It gives only a title and
    // the id of one assignee, so whatever else the answer holds was added by the emulator.
    const QByteArray body =
        QByteArrayLiteral(R"({"parent":{"data_source_id":")") + dataSourceID(2).toUtf8() +
        R"("},"properties":{"Task":{"title":[{"text":{"content":"Call the printer vendor"}}]},)"
        R"("Assignee":{"people":[{"id":"5a300000-0000-4000-8000-000000000002"}]}}})";
    const Run created =
        ntn({QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("v1/pages")},
            body);
    QCOMPARE(created.exitCode, 0);
    const QString id = created.json().value(QLatin1String("id")).toString();
    // A non-empty normalized form means that the new id is a well-formed one.
    QVERIFY(!NotionWorkspaceStore::normalizedID(id).isEmpty());
    const QJsonObject properties = created.json().value(QLatin1String("properties")).toObject();
    // The name was not part of the request, so the emulator must have looked the person up by id.
    QCOMPARE(properties.value(QLatin1String("Assignee"))
                 .toObject()
                 .value(QLatin1String("people"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QLatin1String("name")),
             QJsonValue(QStringLiteral("Sam Okafor")));
    // Due Date was not sent either. A created page answers with properties that the write left
    // out, so a client can read them without a special case.
    QVERIFY(properties.contains(QLatin1String("Due Date")));

    const std::optional<QList<QJsonObject>> rows = m_emulator.workspace().rows(dataSourceID(2));
    // The fixture holds 32 tasks and the new one makes 33. It goes to the end, so the existing
    // rows keep their positions.
    QCOMPARE(rows->size(), 33);
    QCOMPARE(rows->constLast().value(QLatin1String("id")).toString(), id);
}

// Truncation and unknown blocks are separate signs of an incomplete text. Two of the rows set one
// without the other, so a client has to look at both.
void NotionEmulatorTests::markdownCarriesTruncationAndUnknownBlocks_data()
{
    QTest::addColumn<QString>("pageID");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<int>("unknownBlocks");

    QTest::newRow("whole text") << QStringLiteral("1c000000-0000-4000-8000-000000000001") << false << 0;
    QTest::newRow("truncated by Notion")
        << QStringLiteral("1c000000-0000-4000-8000-000000000002") << true << 0;
    QTest::newRow("unknown block") << QStringLiteral("1c000000-0000-4000-8000-000000000003") << false << 1;
    QTest::newRow("page without text")
        << QStringLiteral("6b000002-0000-4000-8000-000000000002") << false << 0;
}

void NotionEmulatorTests::markdownCarriesTruncationAndUnknownBlocks()
{
    QFETCH(QString, pageID);
    QFETCH(bool, truncated);
    QFETCH(int, unknownBlocks);

    const Run run =
        ntn({QStringLiteral("api"), QStringLiteral("v1/pages/") + pageID + QStringLiteral("/markdown")});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject text = run.json();
    QCOMPARE(text.value(QLatin1String("object")).toString(), QStringLiteral("page_markdown"));
    QCOMPARE(text.value(QLatin1String("id")).toString(), pageID);
    // This holds for the page without text too: its markdown must be a text, not null and not
    // absent.
    QVERIFY(text.value(QLatin1String("markdown")).isString());
    // Comparing QJsonValue objects also checks the type. A missing field is undefined and differs
    // from false, whereas toBool() would turn it into false and let it pass.
    QCOMPARE(text.value(QLatin1String("truncated")), QJsonValue(truncated));
    QCOMPARE(text.value(QLatin1String("unknown_block_ids")).toArray().size(), unknownBlocks);
}

void NotionEmulatorTests::relationBeyondTwentyFiveItemsIsPagedByTheItemEndpoint()
{
    const QJsonObject page = ntn({QStringLiteral("api"), QStringLiteral("v1/pages/") + projectID}).json();
    const QJsonObject tasks =
        page.value(QLatin1String("properties")).toObject().value(QLatin1String("Tasks")).toObject();
    // The project has 31 tasks, but the page itself carries the first 25 and says that there are
    // more. The full list has to come from the property endpoint.
    QCOMPARE(tasks.value(QLatin1String("relation")).toArray().size(), 25);
    QCOMPARE(tasks.value(QLatin1String("has_more")), QJsonValue(true));
    const QString propertyID = tasks.value(QLatin1String("id")).toString();
    QVERIFY(!propertyID.isEmpty());

    // The client sends the property id as Notion gave it (already encoded) and encodes the cursor.
    const QString base = QStringLiteral("v1/pages/") + projectID + QStringLiteral("/properties/") +
                         propertyID + QStringLiteral("?page_size=10");
    QStringList ids;
    QString cursor;
    int requests = 0;
    // With ten items a request, 31 tasks need four requests: 10, 10, 10 and 1. The bound of ten
    // ends the loop if the list never does.
    for (bool more = true; more && requests < 10; ++requests) {
        // The cursor becomes part of a query string, so characters such as & or = in it would be
        // taken as separators if they were not encoded.
        const QString path = cursor.isEmpty() ? base
                                              : base + QStringLiteral("&start_cursor=") +
                                                    QString::fromLatin1(QUrl::toPercentEncoding(cursor));
        const Run run = ntn({QStringLiteral("api"), path});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject list = run.json();
        QCOMPARE(list.value(QLatin1String("object")).toString(), QStringLiteral("list"));
        for (const QJsonValue &item : list.value(QLatin1String("results")).toArray()) {
            QCOMPARE(item.toObject().value(QLatin1String("type")).toString(), QStringLiteral("relation"));
            ids.append(item.toObject()
                           .value(QLatin1String("relation"))
                           .toObject()
                           .value(QLatin1String("id"))
                           .toString());
        }
        more = list.value(QLatin1String("has_more")).toBool();
        cursor = list.value(QLatin1String("next_cursor")).toString();
    }
    QCOMPARE(requests, 4);
    QCOMPARE(ids.size(), 31);
    // The first 25 paged ids must equal those on the page, in the same order. A client can then
    // replace the short list by the full one without the entries moving.
    QCOMPARE(ids.mid(0, 25), [&tasks] {
        QStringList first;
        for (const QJsonValue &item : tasks.value(QLatin1String("relation")).toArray())
            first.append(item.toObject().value(QLatin1String("id")).toString());
        return first;
    }());
    QCOMPARE(ids.constLast(), QStringLiteral("6b000002-0000-4000-8000-000000000020"));
}

PELM_TEST_CLASS(NotionEmulatorTests)

#include "NotionEmulatorTests.moc"
