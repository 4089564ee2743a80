#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "support/EmulatedNotion.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QTest>

#include <optional>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// The data sources of the emulator's seeded workspace.
using PelmTest::SeededWorkspace::peopleSource;
using PelmTest::SeededWorkspace::tasksSource;

const QString queryPattern = u"/v1/data_sources/*/query"_s;

QStringList idsOf(const QList<QJsonObject> &rows)
{
    QStringList ids;
    for (const QJsonObject &row : rows)
        ids.append(row.value(u"id"_s).toString());
    return ids;
}

QStringList recordIDs(const QList<WorkRecord> &records)
{
    QStringList ids;
    for (const WorkRecord &record : records)
        ids.append(record.id);
    return ids;
}

} // namespace

// Collection reads, schemas and members through the real ntn helper against the Notion emulator,
// which answers on this thread while the helper runs.
class NotionReadingHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fetchFollowsEveryCursor();
    void fetchWaitsOutTheRateLimit();
    void fetchRefusesARepeatedRow();
    void fetchDiscardsEverythingWhenAPageFails();
    void schemaOfTheSeededCollections();
    void membersOfTheSeededPeople();

private:
    QList<QJsonObject> seededTasks() { return m_emulator.workspace().rows(tasksSource).value(); }

    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
    NotionEmulator &m_emulator = m_notion.emulator();
};

void NotionReadingHelperTests::initTestCase()
{
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void NotionReadingHelperTests::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));

    m_savedBrand = Brand::current();
    BrandConfig brand =
        PelmTest::SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s});
    Brand::use(brand);
}

void NotionReadingHelperTests::cleanup()
{
    Brand::use(m_savedBrand);
}

void NotionReadingHelperTests::fetchFollowsEveryCursor()
{
    const QList<QJsonObject> rows = seededTasks();
    QCOMPARE(rows.size(), 32);
    m_emulator.setPageSizeCap(10);

    const NotionService service(std::nullopt);
    const std::optional<CollectionSnapshot> snapshot = awaitTask(service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QCOMPARE(snapshot->error.value_or(QString()), QString());
    QVERIFY(snapshot->complete);
    QCOMPARE(recordIDs(snapshot->records), idsOf(rows));

    // Four pages of at most ten; each after the first starts where the page before ended. The
    // published helper has no `datasources`: the read learnt that from one refused run, which never
    // reached Notion, and every request names the API version the answers are decoded for.
    const QList<NotionRequestRecord> &requests = m_emulator.requests();
    QCOMPARE(requests.size(), 4);
    QCOMPARE(service.transport()->runsStarted(), std::optional<quint64>(5));
    for (qsizetype index = 0; index < requests.size(); ++index) {
        const NotionRequestRecord &request = requests.at(index);
        QCOMPARE(request.notionVersion, NotionEmulator::apiVersion().toUtf8());
        QCOMPARE(request.method, u"POST"_s);
        QCOMPARE(request.path, u"/v1/data_sources/"_s + tasksSource + u"/query"_s);
        QCOMPARE(request.jsonBody().value(u"page_size"_s).toInt(), 100);
        const QJsonValue cursor = request.jsonBody().value(u"start_cursor"_s);
        if (index == 0)
            QVERIFY(cursor.isUndefined());
        else
            QCOMPARE(cursor.toString(), rows.at(index * 10).value(u"id"_s).toString());
    }
    // A second read asks the query endpoint at once.
    m_emulator.clearRequests();
    QVERIFY(awaitTask(service.fetch(PelmCollection::tasks)).value_or(CollectionSnapshot()).complete);
    QCOMPARE(m_emulator.requests().size(), 4);
    QCOMPARE(service.transport()->runsStarted(), std::optional<quint64>(9));
}

// Notion refuses what goes past its rate limit and says how long to wait: the read waits and asks
// again, and the refusal never shows as the source's failure. The window is long enough that the
// first three requests fall in it on any machine, so the fourth is refused.
void NotionReadingHelperTests::fetchWaitsOutTheRateLimit()
{
    m_emulator.setPageSizeCap(10);
    m_emulator.setRateLimit(3, std::chrono::seconds(2));

    const NotionService service(std::nullopt);
    const std::optional<CollectionSnapshot> snapshot = awaitTask(service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QCOMPARE(snapshot->error.value_or(QString()), QString());
    QVERIFY(snapshot->complete);
    QCOMPARE(recordIDs(snapshot->records), idsOf(seededTasks()));
    QVERIFY(m_emulator.rateLimitedCount() >= 1);
    // One refused `datasources` and four pages: a wait is part of its run.
    QCOMPARE(service.transport()->runsStarted(), std::optional<quint64>(5));
}

void NotionReadingHelperTests::fetchRefusesARepeatedRow()
{
    m_emulator.setPageSizeCap(10);
    // The second page brings back the first row of the first page.
    const QJsonObject repeated{{u"object"_s, u"list"_s},
                               {u"results"_s, QJsonArray{seededTasks().constFirst()}},
                               {u"has_more"_s, false},
                               {u"next_cursor"_s, QJsonValue::Null}};
    m_emulator.addFault(
        {.method = u"POST"_s, .pathPattern = queryPattern, .reply = NotionReply::json(repeated), .skip = 1});

    const NotionService service(std::nullopt);
    const std::optional<CollectionSnapshot> snapshot = awaitTask(service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QCOMPARE(snapshot->error.value_or(QString()), u"Notion repeated a Tasks record."_s);
    QVERIFY(snapshot->records.isEmpty());
    QVERIFY(!snapshot->complete);
    QVERIFY(!snapshot->updatedAt);
    QCOMPARE(m_emulator.requests().size(), 2);
}

void NotionReadingHelperTests::fetchDiscardsEverythingWhenAPageFails()
{
    m_emulator.setPageSizeCap(10);
    m_emulator.addFault(
        {.method = u"POST"_s,
         .pathPattern = queryPattern,
         .reply = NotionReply::error(400, u"validation_error"_s, u"start_cursor is invalid."_s),
         .skip = 2});

    const NotionService service(std::nullopt);
    const std::optional<CollectionSnapshot> snapshot = awaitTask(service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QCOMPARE(snapshot->error.value_or(QString()),
             u"Notion could not complete this request. Check your connection and sign-in."_s);
    QVERIFY(snapshot->records.isEmpty());
    QVERIFY(!snapshot->complete);
    QVERIFY(!snapshot->updatedAt);
    // Nothing is retried and nothing follows the failed page.
    QCOMPARE(m_emulator.requests().size(), 3);
}

void NotionReadingHelperTests::schemaOfTheSeededCollections()
{
    const NotionService service(std::nullopt);
    const auto tasks = awaitTask(service.schema(PelmCollection::tasks));
    QVERIFY(tasks);
    if (!tasks->hasValue())
        QFAIL(qPrintable(tasks->error().message()));
    const CollectionSchema &schema = tasks->value();
    QCOMPARE(schema.properties.value(u"Task"_s), u"title"_s);
    QCOMPARE(schema.properties.value(u"Assignee"_s), u"people"_s);
    QCOMPARE(schema.properties.value(u"Due Date"_s), u"date"_s);
    QCOMPARE(schema.properties.value(u"Project Relation"_s), u"relation"_s);
    QCOMPARE(schema.options.value(u"Status"_s),
             (QStringList{u"Inbox"_s, u"Next"_s, u"Doing"_s, u"Waiting"_s, u"Blocked"_s, u"Done"_s,
                          u"Archived"_s, u"Active"_s}));
    QCOMPARE(schema.options.value(u"Work Type"_s), (QStringList{u"Task"_s, u"Support"_s, u"Internal"_s}));
    QCOMPARE(schema.options.keys(), (QStringList{u"Priority"_s, u"Status"_s, u"Work Type"_s}));
    QCOMPARE(m_emulator.requests().size(), 1);
    QCOMPARE(m_emulator.requests().constFirst().method, u"GET"_s);
    QCOMPARE(m_emulator.requests().constFirst().path, u"/v1/data_sources/"_s + tasksSource);

    // The clients' "Status" is a status property: a type, but no options.
    const auto clients = awaitTask(service.schema(PelmCollection::clients));
    QVERIFY(clients && clients->hasValue());
    QCOMPARE(clients->value().properties.value(u"Status"_s), u"status"_s);
    QVERIFY(!clients->value().options.contains(u"Status"_s));
}

void NotionReadingHelperTests::membersOfTheSeededPeople()
{
    m_emulator.setPageSizeCap(2);
    const NotionService service(std::nullopt);
    const auto found = awaitTask(service.members());
    QVERIFY(found);
    if (!found->hasValue())
        QFAIL(qPrintable(found->error().message()));
    const QList<TeamMember> expected{{u"a1e00000-0000-4000-8000-000000000001"_s, u"Alex Rivera"_s},
                                     {u"0a000000-0000-4000-8000-000000000003"_s, u"Morgan Lee"_s},
                                     {u"5a300000-0000-4000-8000-000000000002"_s, u"Sam Okafor"_s}};
    QCOMPARE(found->value(), expected);
    // Two pages of the people collection; the tasks are not needed.
    QCOMPARE(m_emulator.requests().size(), 2);
    for (const NotionRequestRecord &request : m_emulator.requests())
        QCOMPARE(request.path, u"/v1/data_sources/"_s + peopleSource + u"/query"_s);
}

PELM_TEST_CLASS(NotionReadingHelperTests)
#include "NotionReadingHelperTests.moc"
