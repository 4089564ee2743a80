/*
 * Pages through the emulator's task list by cursor and checks each answer against the order the
 * store itself reports. init() fills the store afresh before every data row and records the ids in
 * order; the tests then send query() bodies straight to the router, with no socket or helper
 * between. Following next_cursor from page to page must rebuild that list exactly, and a cursor
 * that is no row of the queried source must bring a 400.
 */
#include "support/NotionApiRouter.h"
#include "support/NotionEmulator.h"
#include "support/NotionRequestRecord.h"
#include "support/NotionWorkspaceStore.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

const QString projectsSource = u"2d000000-0000-4000-8000-000000000001"_s;
const QString tasksSource = u"2d000000-0000-4000-8000-000000000002"_s;
// With the created rows this makes 32 + 218 = 250 tasks, so pages of 100 come as 100, 100 and 50.
constexpr int seededTasks = 32;
constexpr int createdTasks = 218;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The emulator's data-source query paged by cursor, answered in process: each page is served from
// where its cursor stands, rows created after the fixture included.
class NotionQueryPagingTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cursorsServeEveryRowOnceInOrder_data();
    void cursorsServeEveryRowOnceInOrder();
    void cursorOutsideTheDataSourceIsRefused_data();
    void cursorOutsideTheDataSourceIsRefused();

private:
    NotionReply query(const QString &dataSourceID, const QJsonObject &body);

    // Must stay declared before m_router, which is built from it; members are initialised in
    // declaration order.
    NotionWorkspaceStore m_store;
    NotionApiRouter m_router{m_store};
    // The tasks' ids in the workspace's order.
    QStringList m_taskIDs;
};

// The seeded tasks and more created through the API, with a refused create among them: the
// refused row must leave no place behind.
void NotionQueryPagingTests::init()
{
    QString error;
    QVERIFY2(m_store.loadFile(NotionEmulator::defaultFixturePath(), &error), qPrintable(error));
    for (int n = 0; n < createdTasks; ++n) {
        const QJsonObject title{
            {u"title"_s,
             QJsonArray{QJsonObject{{u"text"_s, QJsonObject{{u"content"_s, u"Task %1"_s.arg(n)}}}}}}};
        QJsonObject created;
        // True once, at n = 109. create() yields something true when it refuses, so this call has
        // to fail, and the valid create below still runs for the same n; the total stays 218.
        if (n == createdTasks / 2) {
            QVERIFY(m_store.create({{u"parent"_s, QJsonObject{{u"data_source_id"_s, tasksSource}}},
                                    {u"properties"_s, QJsonObject{{u"No such property"_s, title}}}},
                                   &created));
        }
        QVERIFY(!m_store.create({{u"parent"_s, QJsonObject{{u"data_source_id"_s, tasksSource}}},
                                 {u"properties"_s, QJsonObject{{u"Task"_s, title}}}},
                                &created));
    }
    // The same test object serves every data row, so ids from the run before have to go first.
    m_taskIDs.clear();
    const QList<QJsonObject> rows = m_store.rows(tasksSource).value();
    for (const QJsonObject &row : rows)
        m_taskIDs.append(row.value(u"id"_s).toString());
    // Fails if the refused create left a row, or if loading the fixture kept rows of an earlier
    // run.
    QCOMPARE(m_taskIDs.size(), seededTasks + createdTasks);
}

NotionReply NotionQueryPagingTests::query(const QString &dataSourceID, const QJsonObject &body)
{
    NotionRequestRecord request;
    request.method = u"POST"_s;
    request.path = u"/v1/data_sources/"_s + dataSourceID + u"/query"_s;
    request.body = compact(body);
    return m_router.route(request);
}

void NotionQueryPagingTests::cursorsServeEveryRowOnceInOrder_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("cap");

    // Over 250 rows the four cases give 250 pages of one; 35 pages of seven and a last one of 5; 8
    // pages of thirty and a last one of 10; and 100, 100, 50.
    QTest::newRow("one row a page") << 1 << 100;
    QTest::newRow("seven a page, the last one short") << 7 << 100;
    QTest::newRow("a hundred asked, thirty served") << 100 << 30;
    QTest::newRow("every row in three pages") << 100 << 100;
}

void NotionQueryPagingTests::cursorsServeEveryRowOnceInOrder()
{
    QFETCH(int, pageSize);
    QFETCH(int, cap);
    m_router.setPageSizeCap(cap);
    // The smaller of the two limits sets a full page: 100 asked under a cap of 30 serves 30.
    const int served = qMin(pageSize, cap);

    QStringList ids;
    QString cursor;
    // The first request carries no cursor; each later one sends back the next_cursor of the page
    // before.
    for (bool more = true; more;) {
        QJsonObject body{{u"page_size"_s, pageSize}};
        if (!cursor.isEmpty())
            body.insert(u"start_cursor"_s, cursor);
        const NotionReply reply = query(tasksSource, body);
        QCOMPARE(reply.status, 200);
        const QJsonObject page = QJsonDocument::fromJson(reply.body).object();
        const QJsonArray results = page.value(u"results"_s).toArray();
        more = page.value(u"has_more"_s).toBool();
        // A page that announces more must be full; the last holds exactly what is left. At seven a
        // page, the 36th finds 245 ids collected and must bring 5.
        QCOMPARE(results.size(), more ? qsizetype(served) : m_taskIDs.size() - ids.size());
        for (const QJsonValue &row : results)
            ids.append(row.toObject().value(u"id"_s).toString());
        cursor = page.value(u"next_cursor"_s).toString();
        // The cursor is the id of the first row not yet served. On the last page it is null, which
        // reads as an empty string.
        QCOMPARE(cursor, more ? m_taskIDs.value(ids.size()) : QString());
        // Ends the loop if has_more never turns false, since the ids would then outgrow the list.
        QVERIFY(ids.size() <= m_taskIDs.size());
    }
    QCOMPARE(ids, m_taskIDs);
}

void NotionQueryPagingTests::cursorOutsideTheDataSourceIsRefused_data()
{
    QTest::addColumn<QString>("dataSourceID");
    QTest::addColumn<QString>("cursor");

    // The first two cases use an id of the other source, so existing somewhere in the workspace is
    // not enough. The third shows that a cursor must be spelt with its hyphens, as the query hands
    // it out.
    QTest::newRow("a project's id in the tasks") << tasksSource << u"6b000001-0000-4000-8000-000000000001"_s;
    QTest::newRow("a task's id in the projects")
        << projectsSource << u"6b000002-0000-4000-8000-000000000001"_s;
    QTest::newRow("a task's id spelt without hyphens")
        << tasksSource << u"6b000002000040008000000000000001"_s;
    QTest::newRow("no page's id") << tasksSource << u"6b000002-0000-4000-8000-00000000ffff"_s;
}

void NotionQueryPagingTests::cursorOutsideTheDataSourceIsRefused()
{
    QFETCH(QString, dataSourceID);
    QFETCH(QString, cursor);

    const NotionReply reply = query(dataSourceID, {{u"page_size"_s, 10}, {u"start_cursor"_s, cursor}});
    QCOMPARE(reply.status, 400);
    const QJsonObject error = QJsonDocument::fromJson(reply.body).object();
    QCOMPARE(error.value(u"code"_s).toString(), u"validation_error"_s);
    // The refusal repeats the cursor exactly as it was sent.
    QCOMPARE(error.value(u"message"_s).toString(), u"start_cursor provided is invalid: "_s + cursor);
}

PELM_TEST_CLASS(NotionQueryPagingTests)

#include "NotionQueryPagingTests.moc"
