/*
 * Drives NotionService through a fake transport that returns prepared answers for exact helper
 * arguments and records each call. A test prepares the pages first, runs fetch(), schema() or
 * members() to its end with awaitTask(), then compares both the result and the calls made. The
 * builders below make Notion-shaped rows and pages whose numbers tie an answer to the request that
 * should fetch it. The collections' source ids come from the current Brand, which all tests share,
 * so init() installs a known one and cleanup() puts the old one back. Failed reads must give an
 * error and no partial data.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "support/FakeNotionTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

using Answer = FakeNotionTransport::Answer;
using Answers = QList<FakeNotionTransport::Answer>;

namespace {

using PelmTest::SeededWorkspace::peopleSource;
using PelmTest::SeededWorkspace::tasksSource;
// Well formed like the configured ids, so rows and schemas carrying it are refused for belonging
// elsewhere and not for their form.
const QString otherSource = u"2d000000-0000-4000-8000-0000000000ff"_s;

const QString helperFailed = u"Notion could not complete this request. Check your connection and sign-in."_s;
// One message covers several faults of a row: a repeated id, another or no parent source, and an
// id that is missing or malformed.
const QString duplicateOrForeign = u"The Pelm member source returned a duplicate or foreign record."_s;
const QString memberPagingStopped = u"The Pelm member source stopped before pagination completed."_s;
const QString memberSourceIncomplete = u"The Pelm member source is incomplete."_s;

// Pads n to twelve decimal digits, so rowID(7) ends in 000000000007 and the result has the form of
// a Notion id. Equal numbers give equal ids, which is how the tests make a repeated row.
QString rowID(int n)
{
    return u"7a5c0000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
}

// Has a different first group from rowID(), so an account and a row with the same number never
// share an id.
QString userID(int n)
{
    return u"0e000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
}

// Names the page it leads to: cursor(2) is handed out by page 1 and sent to get page 2.
QString cursor(int pageNumber)
{
    return u"cursor-%1"_s.arg(pageNumber);
}

// The full argument list the service is expected to pass to the helper. Page 1 has no cursor
// option; page 2 ends in "--start-cursor cursor-2". A difference in order or spelling makes it
// another request.
QStringList query(const QString &source, int pageNumber = 1)
{
    QStringList arguments{u"datasources"_s, u"query"_s, source, u"--limit"_s, u"100"_s, u"--json"_s};
    if (pageNumber > 1)
        arguments << u"--start-cursor"_s << cursor(pageNumber);
    return arguments;
}

// A schema is read through the helper's general `api` command, with the source id placed in the
// path as it is configured.
QStringList schemaRequest(const QString &source)
{
    return {u"api"_s, u"v1/data_sources/"_s + source};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An empty text still gives a well-formed title property, which lets a case have a row whose title
// is blank.
QJsonObject titled(const QString &text)
{
    return {{u"type"_s, u"title"_s}, {u"title"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

QJsonObject selected(const QString &name)
{
    return {{u"type"_s, u"select"_s}, {u"select"_s, QJsonObject{{u"name"_s, name}}}};
}

// An empty list gives a people property with nobody in it, not a row without the property.
QJsonObject accounts(const QList<TeamMember> &people)
{
    QJsonArray list;
    for (const TeamMember &person : people)
        list.append(QJsonObject{{u"object"_s, u"user"_s}, {u"id"_s, person.id}, {u"name"_s, person.name}});
    return {{u"type"_s, u"people"_s}, {u"people"_s, list}};
}

// The parent's data_source_id is what ties a row to its collection; changing only that makes a
// foreign row out of a good one.
QJsonObject row(const QJsonValue &id, const QString &source, const QJsonObject &properties)
{
    return {{u"object"_s, u"page"_s},
            {u"id"_s, id},
            {u"parent"_s, QJsonObject{{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, source}}},
            {u"properties"_s, properties}};
}

QJsonObject taskRow(int n, const QString &source = tasksSource)
{
    return row(rowID(n), source, {{u"Task"_s, titled(u"Task %1"_s.arg(n))}});
}

// Covers first to first + count - 1: taskRows(101, 100) gives tasks 101 to 200.
QJsonArray taskRows(int first, int count)
{
    QJsonArray rows;
    for (int n = first; n < first + count; ++n)
        rows.append(taskRow(n));
    return rows;
}

// An empty relationship leaves that property out altogether, while "Notion User" is present even
// with no accounts.
QJsonObject personRow(int n, const QString &name, const QString &status, const QString &relationship = {},
                      const QList<TeamMember> &notionUsers = {})
{
    QJsonObject properties{{u"Person"_s, titled(name)}, {u"Status"_s, selected(status)}};
    if (!relationship.isEmpty())
        properties.insert(u"Relationship Type"_s, selected(relationship));
    properties.insert(u"Notion User"_s, accounts(notionUsers));
    return row(rowID(n), peopleSource, properties);
}

QJsonObject assignedTask(int n, const QList<TeamMember> &assignees)
{
    return row(rowID(n), tasksSource,
               {{u"Task"_s, titled(u"Task %1"_s.arg(n))}, {u"Assignee"_s, accounts(assignees)}});
}

// One answer of a data-source query; an undefined `nextCursor` leaves the key out.
QByteArray page(const QJsonArray &rows, const QJsonValue &hasMore = false,
                const QJsonValue &nextCursor = QJsonValue::Null)
{
    // hasMore is any JSON value, so that a case can send the text "false" where a boolean belongs.
    QJsonObject answer{{u"object"_s, u"list"_s}, {u"results"_s, rows}, {u"has_more"_s, hasMore}};
    if (!nextCursor.isUndefined())
        answer.insert(u"next_cursor"_s, nextCursor);
    return json(answer);
}

// Page n of a query that goes on to page n + 1.
QByteArray pageWithMore(const QJsonArray &rows, int pageNumber)
{
    // pageWithMore(rows, 1) carries "cursor-2", the cursor that query(source, 2) sends, so answers
    // and requests link up by number.
    return page(rows, true, cursor(pageNumber + 1));
}

// The first answer serves the query's first page, the n-th the page that cursor(n) starts.
void answerPages(FakeNotionTransport &transport, const QString &source, const Answers &pages)
{
    // The list counts from 0 and pages from 1, hence the + 1. An empty list prepares nothing, for
    // sources that should not be read.
    for (int index = 0; index < pages.size(); ++index)
        transport.answer(query(source, index + 1), pages.at(index));
}

// A thousand pages of one row each, the last of them announcing more or not.
Answers thousandPages(bool lastHasMore, const std::function<QJsonObject(int)> &rowOf)
{
    Answers pages;
    for (int n = 1; n <= 1000; ++n) {
        const QJsonArray rows{rowOf(n)};
        // Page 1000 carries a fresh cursor in both variants, so has_more alone decides whether the
        // read may end there. With lastHasMore true the cursor is usable and only the page limit
        // can stop the read.
        pages.append(n < 1000 ? pageWithMore(rows, n) : page(rows, lastHasMore, cursor(1001)));
    }
    return pages;
}

// Everything but the collection and the error keeps its default, so comparing a whole snapshot
// with this also shows that no records or time were left in it.
CollectionSnapshot failedTasks(const QString &message)
{
    CollectionSnapshot snapshot;
    snapshot.collection = PelmCollection::tasks;
    snapshot.error = message;
    return snapshot;
}

QStringList idsOf(const QList<WorkRecord> &records)
{
    QStringList ids;
    for (const WorkRecord &record : records)
        ids.append(record.id);
    return ids;
}

QStringList namesOf(const QList<TeamMember> &members)
{
    QStringList names;
    for (const TeamMember &member : members)
        names.append(member.name);
    return names;
}

// Sorted, because members with the same name have no order the tests could rely on; namesOf()
// keeps the order and checks that part.
QStringList pairsOf(const QList<TeamMember> &members)
{
    QStringList pairs;
    for (const TeamMember &member : members)
        pairs.append(member.id + u' ' + member.name);
    pairs.sort();
    return pairs;
}

// Works on a copy of the current brand and then installs it. No id removes the entry, which
// differs from an entry with an empty id. Tests need not undo this, since cleanup() restores the
// saved brand.
void setDataSource(PelmCollection collection, const std::optional<QString> &id)
{
    BrandConfig brand = Brand::current();
    if (id)
        brand.notion.collections[collection.rawValue()].dataSourceID = *id;
    else
        brand.notion.collections.remove(collection.rawValue());
    Brand::use(brand);
}

// Made anew in each test, so recorded calls start from none. The transport is declared first
// because the service is built from it, and it is shared so that the test can prepare answers and
// read calls while the service uses it.
struct ServiceUnderTest {
    std::shared_ptr<FakeNotionTransport> transport = std::make_shared<FakeNotionTransport>();
    NotionService service{transport, false};
};

} // namespace

// Collection reads, schemas and the member list against an in-process transport.
class NotionReadingTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fetchReadsEveryPageInOrder();
    void fetchGoesThroughTheAPIWhenTheHelperLacksItsQuery();
    void fetchOfAnEmptyCollectionIsComplete();
    void fetchReadsWhatOnlyQtReads();
    void fetchFailsAsAWhole_data();
    void fetchFailsAsAWhole();
    void readsStopAfterAThousandPages_data();
    void readsStopAfterAThousandPages();
    void unusableDataSourceRunsNoHelper_data();
    void unusableDataSourceRunsNoHelper();

    void schemaReadsTypesAndSelectOptions();
    void schemaOfAnotherSourceIsRefused_data();
    void schemaOfAnotherSourceIsRefused();
    void schemaWithoutPropertiesIsEmpty_data();
    void schemaWithoutPropertiesIsEmpty();
    void schemaPassesHelperFailuresOn();

    void membersAreActivePeopleWithNotionAccounts();
    void membersFallBackToPartnerAssignees_data();
    void membersFallBackToPartnerAssignees();
    void memberSourceFailures_data();
    void memberSourceFailures();

private:
    // The brand that was current before the test; valid between init() and cleanup().
    BrandConfig m_savedBrand;
};

// Runs before every test and every data row. Only tasks and people are configured, and the company
// name is set to one the expected messages contain, such as "Sign in to Notion to load Acme work."
void NotionReadingTests::init()
{
    m_savedBrand = Brand::current();
    BrandConfig brand = BrandConfig::pelm();
    brand.companyName = u"Acme"_s;
    brand.notion.collections.clear();
    brand.notion.collections.insert(u"tasks"_s, {tasksSource, QString()});
    brand.notion.collections.insert(u"people"_s, {peopleSource, QString()});
    Brand::use(brand);
}

// Qt Test calls this after a failed test as well, so a changed data source does not reach the next
// one.
void NotionReadingTests::cleanup()
{
    Brand::use(m_savedBrand);
}

void NotionReadingTests::fetchReadsEveryPageInOrder()
{
    ServiceUnderTest fixture;
    // 100 + 100 + 7 rows: two full pages and a short one, 207 in all.
    answerPages(
        *fixture.transport, tasksSource,
        {pageWithMore(taskRows(1, 100), 1), pageWithMore(taskRows(101, 100), 2), page(taskRows(201, 7))});

    // Taken before the read, so that updatedAt can be held between this moment and the one after
    // it.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const std::optional<CollectionSnapshot> snapshot =
        awaitTask(fixture.service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QVERIFY(!snapshot->error);
    QVERIFY(snapshot->complete);
    QVERIFY(!snapshot->stale);
    QCOMPARE(snapshot->collection, PelmCollection::tasks);
    QStringList expected;
    for (int n = 1; n <= 207; ++n)
        expected.append(rowID(n));
    QCOMPARE(idsOf(snapshot->records), expected);
    QCOMPARE(snapshot->records.constLast().title, u"Task 207"_s);
    QVERIFY(snapshot->updatedAt && *snapshot->updatedAt >= before &&
            *snapshot->updatedAt <= QDateTime::currentDateTimeUtc());

    const QList<FakeNotionTransport::Call> &calls = fixture.transport->calls();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0).arguments, query(tasksSource));
    // Each later call must send the cursor that the page before it returned; all other arguments
    // stay the same.
    QCOMPARE(calls.at(1).arguments, query(tasksSource) << u"--start-cursor"_s << u"cursor-2"_s);
    QCOMPARE(calls.at(2).arguments, query(tasksSource) << u"--start-cursor"_s << u"cursor-3"_s);
    // The helper's own query takes everything as arguments, so nothing is passed as input.
    for (const FakeNotionTransport::Call &call : calls)
        QVERIFY(!call.input);
}

// The published helper has no `datasources`: the page that finds out is asked again at once as a
// call of the query endpoint, with the page size and cursor in the body, and every later page and
// read goes that way without asking the helper's command first.
void NotionReadingTests::fetchGoesThroughTheAPIWhenTheHelperLacksItsQuery()
{
    ServiceUnderTest fixture;
    fixture.transport->lackSubcommand(u"datasources"_s);
    const QStringList apiQuery{u"api"_s, u"-X"_s, u"POST"_s,
                               u"v1/data_sources/"_s + tasksSource + u"/query"_s};
    const QByteArray first = pageWithMore(taskRows(1, 100), 1);
    const QByteArray last = page(taskRows(101, 7));
    // Both pages use the same arguments here, because the cursor travels in the body. The answers
    // are therefore told apart by their turn: two pages for the first read, two for the second.
    fixture.transport->answerInTurn(apiQuery, {first, last, first, last});

    // Both reads use one service, since what the first learns about the helper has to last into
    // the second.
    for (int read = 0; read < 2; ++read) {
        const std::optional<CollectionSnapshot> snapshot =
            awaitTask(fixture.service.fetch(PelmCollection::tasks));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->error.value_or(QString()), QString());
        QVERIFY(snapshot->complete);
        QCOMPARE(snapshot->records.size(), 107);
    }

    const QList<FakeNotionTransport::Call> &calls = fixture.transport->calls();
    // One refused `datasources` run and two pages for each of two reads: 1 + 2 + 2. A service that
    // forgot the refusal would make a sixth call.
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls.at(0).arguments, query(tasksSource));
    QVERIFY(!calls.at(0).input);
    const QList<QByteArray> bodies{R"({"page_size":100})", R"({"page_size":100,"start_cursor":"cursor-2"})"};
    for (qsizetype index = 1; index < calls.size(); ++index) {
        QCOMPARE(calls.at(index).arguments, apiQuery);
        // Calls 1 to 4 take bodies 0, 1, 0, 1, so the second read starts again without a cursor.
        // The bodies are compared as bytes, which fixes key order and spacing too.
        QCOMPARE(calls.at(index).input, std::optional(bodies.at((index - 1) % 2)));
    }
}

// No rows is a result, not a failure: the snapshot is complete and dated, which sets it apart from
// a failed read with its equally empty records.
void NotionReadingTests::fetchOfAnEmptyCollectionIsComplete()
{
    ServiceUnderTest fixture;
    answerPages(*fixture.transport, tasksSource, {page({})});
    const std::optional<CollectionSnapshot> snapshot =
        awaitTask(fixture.service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QVERIFY(snapshot->complete);
    QVERIFY(snapshot->records.isEmpty());
    QVERIFY(snapshot->updatedAt);
    QVERIFY(!snapshot->error);
}

// Answers that are not strict JSON (a byte-order mark, a repeated key) read as Qt reads them.
void NotionReadingTests::fetchReadsWhatOnlyQtReads()
{
    ServiceUnderTest fixture;
    const QByteArray first = QByteArray("\xef\xbb\xbf").append(pageWithMore(taskRows(1, 1), 1));
    QByteArray second = page(taskRows(2, 1));
    // The key now appears twice, and Qt keeps the later value, false, so the read ends here.
    // Taking the earlier true would fail it, as this page's cursor is null.
    second.replace(R"("has_more":false)", R"("has_more":true,"has_more":false)");
    answerPages(*fixture.transport, tasksSource, {first, second});
    const std::optional<CollectionSnapshot> snapshot =
        awaitTask(fixture.service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QVERIFY(snapshot->complete);
    QCOMPARE(idsOf(snapshot->records), (QStringList{rowID(1), rowID(2)}));
    QCOMPARE(snapshot->records.constLast().title, u"Task 2"_s);
}

// Each case gives the answers in page order, how many calls are made before the read gives up, and
// the message. An answer may be bytes or an error of the helper. Most cases begin with a good
// page, so there are records to throw away.
void NotionReadingTests::fetchFailsAsAWhole_data()
{
    QTest::addColumn<Answers>("pages");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("message");

    const QString stopped = u"Notion pagination stopped before Tasks was complete."_s;
    const QString incomplete = u"Notion returned an incomplete Tasks page."_s;
    // Tasks 1 and 2, leading on to cursor-2. Later pages start at task 3 unless a repeat is
    // wanted.
    const QByteArray first = pageWithMore(taskRows(1, 2), 1);

    // These four announce more without a usable cursor: null, empty, absent, and a number. The
    // rows of such a page are good, but the read cannot go on, so it counts as stopped early.
    QTest::newRow("more, cursor null")
        << Answers{first, page(taskRows(3, 1), true, QJsonValue::Null)} << 2 << stopped;
    QTest::newRow("more, cursor empty") << Answers{first, page(taskRows(3, 1), true, u""_s)} << 2 << stopped;
    QTest::newRow("more, no cursor") << Answers{first, page(taskRows(3, 1), true, QJsonValue::Undefined)} << 2
                                     << stopped;
    QTest::newRow("more, cursor not text") << Answers{first, page(taskRows(3, 1), true, 3)} << 2 << stopped;
    // Page 2 leads to cursor-3, and page 3 points back to cursor-2. Following it would go round
    // forever, so cursors already used have to be remembered for the whole read.
    QTest::newRow("more, cursor used before")
        << Answers{first, pageWithMore(taskRows(3, 1), 2), page(taskRows(4, 1), true, cursor(2))} << 3
        << stopped;
    // Task 2 was on page 1 and comes back on page 3, with a page between them. Checking only
    // within a page or against the one before would miss it.
    QTest::newRow("row id on page 1 and page 3")
        << Answers{first, pageWithMore(taskRows(3, 1), 2), page(taskRows(4, 1) + taskRow(2))} << 3
        << u"Notion repeated a Tasks record."_s;
    QTest::newRow("row id twice on one page")
        << Answers{page(taskRows(1, 1) + taskRow(1))} << 1 << u"Notion repeated a Tasks record."_s;
    // The text "false" is not taken for the boolean; a page that does not say plainly whether more
    // follows is incomplete.
    QTest::newRow("has_more the text false")
        << Answers{first, page(taskRows(3, 1), u"false"_s)} << 2 << incomplete;
    QTest::newRow("has_more missing") << Answers{json({{u"results"_s, taskRows(1, 1)}})} << 1 << incomplete;
    QTest::newRow("results missing") << Answers{json({{u"has_more"_s, false}})} << 1 << incomplete;
    QTest::newRow("a result not an object")
        << Answers{page(taskRows(1, 1) + QJsonValue(u"row"_s))} << 1 << incomplete;
    // The row is good in all but its parent source, and one such row fails the whole read.
    QTest::newRow("row of another data source")
        << Answers{first, page(QJsonArray{taskRow(3, otherSource)})} << 2
        << u"Notion returned a record outside the Pelm Tasks source."_s;
    QTest::newRow("row without a title")
        << Answers{first, page(QJsonArray{row(rowID(3), tasksSource, {{u"Task"_s, titled(QString())}})})} << 2
        << u"Notion returned a record without an ID or title."_s;
    QTest::newRow("Notion error object") << Answers{first, json({{u"object"_s, u"error"_s}})} << 2
                                         << u"Notion returned an unreadable response."_s;
    // The last three characters close the row, the results array and the answer, so the text ends
    // inside an object. The parser's own words become the message.
    QTest::newRow("answer cut short")
        << Answers{first, page(taskRows(3, 1)).chopped(3)} << 2 << u"unterminated object"_s;
    // The helper's error text reaches the snapshot unchanged, even though page 1 was read.
    QTest::newRow("helper failed on page 2")
        << Answers{first, PelmDataError::sourceUnavailable(helperFailed)} << 2 << helperFailed;
    QTest::newRow("no helper") << Answers{PelmDataError::disconnected()} << 1
                               << u"Sign in to Notion to load Acme work."_s;
    QTest::newRow("too much output") << Answers{PelmDataError::invalidResponse(
                                            u"Notion returned more data than this app can safely read."_s)}
                                     << 1 << u"Notion returned more data than this app can safely read."_s;
}

void NotionReadingTests::fetchFailsAsAWhole()
{
    QFETCH(Answers, pages);
    QFETCH(int, runs);
    QFETCH(QString, message);

    ServiceUnderTest fixture;
    answerPages(*fixture.transport, tasksSource, pages);
    const std::optional<CollectionSnapshot> snapshot =
        awaitTask(fixture.service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QCOMPARE(snapshot->error.value_or(QString()), message);
    // Nothing read before the failure survives it.
    QVERIFY(*snapshot == failedTasks(message));
    // The count shows that the failing page is not asked for again and that no page after it is
    // requested.
    QCOMPARE(fixture.transport->calls().size(), runs);
}

// The limit is 1000 pages: a read that ends on the thousandth succeeds, and one that is told of a
// further page fails, with a separate message for records and for members.
void NotionReadingTests::readsStopAfterAThousandPages_data()
{
    QTest::addColumn<bool>("members"); // false: the tasks collection's record read
    QTest::addColumn<bool>("lastHasMore");
    QTest::addColumn<QString>("message"); // empty: the read succeeds

    QTest::newRow("records, thousandth page is the last") << false << false << QString();
    QTest::newRow("records, thousandth page announces more")
        << false << true << u"Notion returned too many Tasks pages to verify."_s;
    QTest::newRow("members, thousandth page is the last") << true << false << QString();
    QTest::newRow("members, thousandth page announces more")
        << true << true << u"The Pelm member source exceeded its safety limit."_s;
}

void NotionReadingTests::readsStopAfterAThousandPages()
{
    QFETCH(bool, members);
    QFETCH(bool, lastHasMore);
    QFETCH(QString, message);

    ServiceUnderTest fixture;
    if (!members) {
        answerPages(*fixture.transport, tasksSource,
                    thousandPages(lastHasMore, [](int n) { return taskRow(n); }));
        const std::optional<CollectionSnapshot> snapshot =
            awaitTask(fixture.service.fetch(PelmCollection::tasks));
        QVERIFY(snapshot);
        if (message.isEmpty()) {
            QVERIFY(snapshot->complete);
            QCOMPARE(snapshot->records.size(), 1000);
        } else {
            QVERIFY(*snapshot == failedTasks(message));
        }
    } else {
        // Each person has an account of their own, so 1000 rows give 1000 members, and nobody has
        // to be looked up in the tasks.
        const auto person = [](int n) {
            return personRow(n, u"Person %1"_s.arg(n), u"Active"_s, {}, {{userID(n), u"Account"_s}});
        };
        answerPages(*fixture.transport, peopleSource, thousandPages(lastHasMore, person));
        const auto found = awaitTask(fixture.service.members());
        QVERIFY(found);
        if (message.isEmpty()) {
            QVERIFY(found->hasValue());
            QCOMPARE(found->value().size(), 1000);
            // Digit runs compare by value.
            QCOMPARE(found->value().at(1).name, u"Person 2"_s);
            // As plain text "Person 999" would sort last and "Person 10" second.
            QCOMPARE(found->value().constLast().name, u"Person 1000"_s);
        } else {
            QVERIFY(!found->hasValue());
            QCOMPARE(found->error(), PelmDataError::invalidResponse(message));
        }
    }
    // Holds for all four cases: when more is announced, page 1001 is never requested.
    QCOMPARE(fixture.transport->calls().size(), 1000);
}

// An id becomes part of a helper argument or an API path, so its form is checked before use. After
// "v1/data_sources/", for example, "x/../../users/me" would lead to v1/users/me. The last case is
// one digit short of the 32 an id needs.
void NotionReadingTests::unusableDataSourceRunsNoHelper_data()
{
    QTest::addColumn<QVariant>("dataSourceID"); // null: the brand has no entry

    QTest::newRow("no entry") << QVariant();
    QTest::newRow("empty id") << QVariant(u""_s);
    QTest::newRow("an option") << QVariant(u"--json"_s);
    QTest::newRow("a path") << QVariant(u"x/../../users/me"_s);
    QTest::newRow("31 digits") << QVariant(u"2d000000-0000-4000-8000-00000000000"_s);
}

void NotionReadingTests::unusableDataSourceRunsNoHelper()
{
    QFETCH(QVariant, dataSourceID);
    // A null variant means no entry at all; an empty text is a value and stays an entry.
    const std::optional<QString> id =
        dataSourceID.isNull() ? std::nullopt : std::optional(dataSourceID.toString());
    setDataSource(PelmCollection::tasks, id);
    setDataSource(PelmCollection::people, id);
    // All three reads report the same problem in the same words, whatever is wrong with the id.
    const QString message = u"This collection is not configured for Acme."_s;

    ServiceUnderTest fixture;
    const std::optional<CollectionSnapshot> snapshot =
        awaitTask(fixture.service.fetch(PelmCollection::tasks));
    QVERIFY(snapshot);
    QVERIFY(*snapshot == failedTasks(message));

    const auto schema = awaitTask(fixture.service.schema(PelmCollection::tasks));
    QVERIFY(schema && !schema->hasValue());
    QCOMPARE(schema->error(), PelmDataError::sourceUnavailable(message));

    const auto members = awaitTask(fixture.service.members());
    QVERIFY(members && !members->hasValue());
    QCOMPARE(members->error(), PelmDataError::sourceUnavailable(message));

    // The refusal comes before any run of the helper, for each of the three reads.
    QVERIFY(fixture.transport->calls().isEmpty());
}

void NotionReadingTests::schemaReadsTypesAndSelectOptions()
{
    // Priority mixes named options with one that has no name and one whose name is a number; those
    // two are skipped and the rest keep their order. Work Type is a select without its settings
    // object. Status and Tags have options but are not selects, and Untyped has no type.
    const QJsonObject properties{
        {u"Task"_s, QJsonObject{{u"id"_s, u"title"_s}, {u"type"_s, u"title"_s}, {u"title"_s, QJsonObject()}}},
        {u"Status"_s,
         QJsonObject{
             {u"type"_s, u"status"_s},
             {u"status"_s, QJsonObject{{u"options"_s, QJsonArray{QJsonObject{{u"name"_s, u"Done"_s}}}}}}}},
        {u"Priority"_s, QJsonObject{{u"type"_s, u"select"_s},
                                    {u"select"_s, QJsonObject{{u"options"_s,
                                                               QJsonArray{
                                                                   QJsonObject{{u"name"_s, u"P2"_s}},
                                                                   QJsonObject{{u"name"_s, u"P0"_s}},
                                                                   QJsonObject{{u"color"_s, u"red"_s}},
                                                                   QJsonObject{{u"name"_s, 3}},
                                                                   QJsonObject{{u"name"_s, u"P1"_s}},
                                                               }}}}}},
        {u"Work Type"_s, QJsonObject{{u"type"_s, u"select"_s}}},
        {u"Tags"_s, QJsonObject{{u"type"_s, u"multi_select"_s},
                                {u"multi_select"_s,
                                 QJsonObject{{u"options"_s, QJsonArray{QJsonObject{{u"name"_s, u"A"_s}}}}}}}},
        {u"Untyped"_s, QJsonObject{{u"name"_s, u"Untyped"_s}}},
    };
    ServiceUnderTest fixture;
    fixture.transport->answer(
        schemaRequest(tasksSource),
        json({{u"object"_s, u"data_source"_s}, {u"id"_s, tasksSource}, {u"properties"_s, properties}}));

    const auto schema = awaitTask(fixture.service.schema(PelmCollection::tasks));
    QVERIFY(schema);
    QVERIFY(schema->hasValue());
    QCOMPARE(schema->value().collection, PelmCollection::tasks);
    const QMap<QString, QString> types{{u"Task"_s, u"title"_s},
                                       {u"Status"_s, u"status"_s},
                                       {u"Priority"_s, u"select"_s},
                                       {u"Work Type"_s, u"select"_s},
                                       {u"Tags"_s, u"multi_select"_s}};
    // Untyped is missing here: a property without a type is dropped on its own, and the others
    // stay.
    QCOMPARE(schema->value().properties, types);
    // Only select properties offer options, in Notion's order; a status property has none.
    const QMap<QString, QStringList> options{{u"Priority"_s, {u"P2"_s, u"P0"_s, u"P1"_s}},
                                             {u"Work Type"_s, {}}};
    QCOMPARE(schema->value().options, options);

    QCOMPARE(fixture.transport->calls().size(), 1);
    QCOMPARE(fixture.transport->calls().constFirst().arguments, schemaRequest(tasksSource));
    QVERIFY(!fixture.transport->calls().constFirst().input);
}

// `matches` tells whether the answer counts as the configured source. Letter case and hyphens make
// no difference between two ids; a different id, a missing one or one that is not text is refused.
void NotionReadingTests::schemaOfAnotherSourceIsRefused_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QJsonValue>("answeredID");
    QTest::addColumn<bool>("matches");

    QTest::newRow("answer in capitals, configured in lower case")
        << tasksSource << QJsonValue(tasksSource.toUpper()) << true;
    QTest::newRow("configured in capitals") << tasksSource.toUpper() << QJsonValue(tasksSource) << true;
    QTest::newRow("both in capitals") << tasksSource.toUpper() << QJsonValue(tasksSource.toUpper()) << true;
    QTest::newRow("configured without hyphens")
        << QString(tasksSource).remove(u'-') << QJsonValue(tasksSource) << true;
    QTest::newRow("another data source") << tasksSource << QJsonValue(otherSource) << false;
    QTest::newRow("no id") << tasksSource << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("id not text") << tasksSource << QJsonValue(2) << false;
}

void NotionReadingTests::schemaOfAnotherSourceIsRefused()
{
    QFETCH(QString, configured);
    QFETCH(QJsonValue, answeredID);
    QFETCH(bool, matches);

    setDataSource(PelmCollection::tasks, configured);
    // With no properties in the answer, the id alone decides between success and refusal.
    QJsonObject answer{{u"object"_s, u"data_source"_s}, {u"properties"_s, QJsonObject()}};
    if (!answeredID.isUndefined())
        answer.insert(u"id"_s, answeredID);
    ServiceUnderTest fixture;
    // The request must carry the id just as the brand spells it; only the comparison with the
    // answer ignores the spelling.
    fixture.transport->answer(schemaRequest(configured), json(answer));

    const auto schema = awaitTask(fixture.service.schema(PelmCollection::tasks));
    QVERIFY(schema);
    QCOMPARE(schema->hasValue(), matches);
    if (!matches)
        QCOMPARE(schema->error(),
                 PelmDataError::invalidResponse(u"The Tasks schema did not match the Acme source."_s));
}

// In the last case Task is a good property, yet it is lost too: one entry that is not an object
// makes the whole properties value unusable.
void NotionReadingTests::schemaWithoutPropertiesIsEmpty_data()
{
    QTest::addColumn<QJsonValue>("properties");

    QTest::newRow("no properties") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("properties an array") << QJsonValue(QJsonArray{titled(u"Task"_s)});
    QTest::newRow("one property not an object")
        << QJsonValue(QJsonObject{{u"Task"_s, titled(u"Task"_s)}, {u"Status"_s, u"select"_s}});
}

// The answer names the right source, so the read succeeds with an empty schema and reports no
// error.
void NotionReadingTests::schemaWithoutPropertiesIsEmpty()
{
    QFETCH(QJsonValue, properties);

    QJsonObject answer{{u"object"_s, u"data_source"_s}, {u"id"_s, tasksSource}};
    if (!properties.isUndefined())
        answer.insert(u"properties"_s, properties);
    ServiceUnderTest fixture;
    fixture.transport->answer(schemaRequest(tasksSource), json(answer));

    const auto schema = awaitTask(fixture.service.schema(PelmCollection::tasks));
    QVERIFY(schema);
    QVERIFY(schema->hasValue());
    QVERIFY(schema->value().properties.isEmpty());
    QVERIFY(schema->value().options.isEmpty());
}

void NotionReadingTests::schemaPassesHelperFailuresOn()
{
    ServiceUnderTest fixture;
    fixture.transport->answer(schemaRequest(tasksSource), PelmDataError::disconnected());
    const auto missing = awaitTask(fixture.service.schema(PelmCollection::tasks));
    QVERIFY(missing && !missing->hasValue());
    QCOMPARE(missing->error().message(), u"Sign in to Notion to load Acme work."_s);

    // The same service is asked again for the same schema and must return the new answer's error,
    // so the first failure is not kept for later calls.
    fixture.transport->answer(schemaRequest(tasksSource), json({{u"object"_s, u"error"_s}}));
    const auto unreadable = awaitTask(fixture.service.schema(PelmCollection::tasks));
    QVERIFY(unreadable && !unreadable->hasValue());
    QCOMPARE(unreadable->error(),
             PelmDataError::invalidResponse(u"Notion returned an unreadable response."_s));
}

// Rows that count are Active by a select property and have both a name and an account. The
// relationship plays no part while accounts are found: a contractor and people with no
// relationship are listed beside a partner.
void NotionReadingTests::membersAreActivePeopleWithNotionAccounts()
{
    // Two accounts of one person: they become two members, both called Alex.
    const TeamMember alexWork{userID(1), u"alex@work"_s};
    const TeamMember alexHome{userID(2), u"alex@home"_s};
    QJsonObject withoutProperties = personRow(9, u"Nobody"_s, u"Active"_s, {}, {{userID(9), u"Nobody"_s}});
    // The properties are a text here, not an object. The row is passed over, and the read does not
    // fail.
    withoutProperties.insert(u"properties"_s, u"none"_s);
    QJsonObject statusTyped = personRow(10, u"Status Typed"_s, u"Active"_s, {}, {{userID(10), u"Typed"_s}});
    QJsonObject statusProperties = statusTyped.value(u"properties"_s).toObject();
    // Says Active, but through a status property and not a select, so the person is not counted as
    // active.
    statusProperties.insert(u"Status"_s, QJsonObject{{u"type"_s, u"status"_s},
                                                     {u"status"_s, QJsonObject{{u"name"_s, u"Active"_s}}}});
    statusTyped.insert(u"properties"_s, statusProperties);

    ServiceUnderTest fixture;
    // Of ten rows, five add nobody: Ina is inactive, row 4 has no account, row 6 has no name, and
    // the two rows prepared above fall out. Alex gives two members, the two Zoes one each, and
    // Bo's two rows share one, which makes five.
    answerPages(
        *fixture.transport, peopleSource,
        {pageWithMore(QJsonArray{personRow(1, u"Alex"_s, u"Active"_s, u"Partner"_s, {alexWork, alexHome}),
                                 personRow(2, u"Ina"_s, u"Inactive"_s, u"Partner"_s, {{userID(3), u"Ina"_s}}),
                                 personRow(3, u"zoe 10"_s, u"Active"_s, {}, {{userID(4), u"Zoe"_s}}),
                                 personRow(4, u"Without account"_s, u"Active"_s)},
                      1),
         page(QJsonArray{personRow(5, u"Zoe 9"_s, u"Active"_s, {}, {{userID(5), u"Zoe"_s}}),
                         personRow(6, QString(), u"Active"_s, {}, {{userID(6), u"Nameless"_s}}),
                         personRow(7, u"bo"_s, u"Active"_s, u"Contractor"_s, {{userID(7), u"Bo"_s}}),
                         withoutProperties, statusTyped,
                         // A later row with the same account, its id in another form, names it.
                         personRow(11, u"Bo Renamed"_s, u"Active"_s, {},
                                   {{QString(userID(7)).remove(u'-').toUpper(), u"Bo"_s}})})});

    const auto found = awaitTask(fixture.service.members());
    QVERIFY(found);
    if (!found->hasValue())
        QFAIL(qPrintable(found->error().message()));
    // Case-insensitive, digit runs by value; the row's name, not the account's.
    QCOMPARE(namesOf(found->value()),
             (QStringList{u"Alex"_s, u"Alex"_s, u"Bo Renamed"_s, u"Zoe 9"_s, u"zoe 10"_s}));
    // For the shared account the later row wins entirely: its name and also its spelling of the
    // id, in capitals without hyphens.
    QCOMPARE(
        pairsOf(found->value()),
        (QStringList{QString(userID(7)).remove(u'-').toUpper() + u" Bo Renamed"_s, userID(1) + u" Alex"_s,
                     userID(2) + u" Alex"_s, userID(4) + u" zoe 10"_s, userID(5) + u" Zoe 9"_s}));
    // Members were found, so the tasks are never read.
    QCOMPARE(fixture.transport->calls().size(), 2);
}

// None of these people has an account, so members have to be found among the tasks' assignees. A
// match needs the name of an active partner: Ana qualifies, Cleo is inactive and Bo is a
// contractor.
void NotionReadingTests::membersFallBackToPartnerAssignees_data()
{
    QTest::addColumn<QJsonArray>("people");
    QTest::addColumn<bool>("largePages"); // task pages large enough to be taken off the GUI thread
    QTest::addColumn<QStringList>("expected");

    const QJsonObject ana = personRow(1, u"Ana"_s, u"Active"_s, u"Partner"_s);
    const QJsonObject inactivePartner = personRow(2, u"Cleo"_s, u"Inactive"_s, u"Partner"_s);
    const QJsonObject contractor = personRow(3, u"Bo"_s, u"Active"_s, u"Contractor"_s);

    QTest::newRow("an active partner")
        << QJsonArray{ana, inactivePartner, contractor} << false << QStringList{userID(1) + u" Ana"_s};
    QTest::newRow("an active partner, large task pages")
        << QJsonArray{ana, inactivePartner, contractor} << true << QStringList{userID(1) + u" Ana"_s};
    QTest::newRow("no partners") << QJsonArray{inactivePartner, contractor} << false << QStringList();
}

void NotionReadingTests::membersFallBackToPartnerAssignees()
{
    QFETCH(QJsonArray, people);
    QFETCH(bool, largePages);
    QFETCH(QStringList, expected);

    const auto task = [largePages](int n, const QList<TeamMember> &assignees) {
        QJsonObject task = assignedTask(n, assignees);
        if (largePages) {
            QJsonObject properties = task.value(u"properties"_s).toObject();
            // Adds 20,000 characters to each title, so a page of two tasks passes 40,000 bytes.
            // The outcome must be the same as for small pages.
            properties.insert(u"Task"_s, titled(u"Task %1 "_s.arg(n) + QString(20'000, u'x')));
            task.insert(u"properties"_s, properties);
        }
        return task;
    };
    ServiceUnderTest fixture;
    answerPages(*fixture.transport, peopleSource, {page(people)});
    // Ana is assigned only on the second page, so stopping after the first would find nobody. Bo
    // and Cleo are assigned on the first but must not be listed, and task 4 has no assignee.
    answerPages(
        *fixture.transport, tasksSource,
        {pageWithMore(QJsonArray{task(1, {{userID(2), u"Bo"_s}}), task(2, {{userID(3), u"Cleo"_s}})}, 1),
         page(QJsonArray{task(3, {{userID(1), u"Ana"_s}}), task(4, {})})});

    const auto found = awaitTask(fixture.service.members());
    QVERIFY(found);
    if (!found->hasValue())
        QFAIL(qPrintable(found->error().message()));
    QCOMPARE(pairsOf(found->value()), expected);
    // Every task page is read, even when no partner could match.
    QCOMPARE(fixture.transport->calls().size(), 3);
    QCOMPARE(fixture.transport->calls().constLast().arguments, query(tasksSource, 2));
}

// Where the people pages fail, the tasks list is empty: a failed people read must not go on to the
// tasks. The last two cases have an empty people page, which is no failure, and fail in the tasks.
void NotionReadingTests::memberSourceFailures_data()
{
    QTest::addColumn<Answers>("people");
    QTest::addColumn<Answers>("tasks"); // read only when the people yield nobody
    QTest::addColumn<PelmDataError>("error");

    // A complete member by itself, so cases that start with this row show that a later failure
    // discards members already found.
    const QJsonObject first = personRow(1, u"Ana"_s, u"Active"_s, u"Partner"_s, {{userID(1), u"Ana"_s}});
    const QByteArray firstPage = pageWithMore(QJsonArray{first}, 1);
    const auto foreign = PelmDataError::invalidResponse(duplicateOrForeign);
    QJsonObject withoutID = first;
    withoutID.remove(u"id"_s);

    QTest::newRow("last row repeats a row of page 1")
        << Answers{firstPage, page(QJsonArray{personRow(2, u"Bo"_s, u"Active"_s), first})} << Answers()
        << foreign;
    QTest::newRow("row of another data source")
        << Answers{firstPage, page(QJsonArray{row(rowID(2), otherSource, {})})} << Answers() << foreign;
    QTest::newRow("row without a parent data source")
        << Answers{page(QJsonArray{row(rowID(2), QString(), {})})} << Answers() << foreign;
    // The parent is the right source, so the form of the id is the only reason to refuse the row.
    QTest::newRow("row id not a Notion id")
        << Answers{page(QJsonArray{row(u"42"_s, peopleSource, {})})} << Answers() << foreign;
    QTest::newRow("row without an id") << Answers{page(QJsonArray{withoutID})} << Answers() << foreign;
    QTest::newRow("more, cursor null") << Answers{page(QJsonArray{first}, true, QJsonValue::Null)}
                                       << Answers() << PelmDataError::invalidResponse(memberPagingStopped);
    // Page 2 was fetched with cursor-2 and hands out cursor-2 again; an empty page does not excuse
    // it.
    QTest::newRow("more, cursor used before") << Answers{firstPage, page({}, true, cursor(2))} << Answers()
                                              << PelmDataError::invalidResponse(memberPagingStopped);
    QTest::newRow("has_more the text false") << Answers{page(QJsonArray{first}, u"false"_s)} << Answers()
                                             << PelmDataError::invalidResponse(memberSourceIncomplete);
    QTest::newRow("results missing") << Answers{json({{u"has_more"_s, false}})} << Answers()
                                     << PelmDataError::invalidResponse(memberSourceIncomplete);
    QTest::newRow("helper failed") << Answers{PelmDataError::sourceUnavailable(helperFailed)} << Answers()
                                   << PelmDataError::sourceUnavailable(helperFailed);
    // A repeated task row is reported in the same words as a repeated person, because both reads
    // belong to the member source.
    QTest::newRow("fallback task page repeats a row")
        << Answers{page({})}
        << Answers{pageWithMore(QJsonArray{assignedTask(1, {})}, 1), page(QJsonArray{assignedTask(1, {})})}
        << foreign;
    QTest::newRow("fallback helper missing")
        << Answers{page({})} << Answers{PelmDataError::disconnected()} << PelmDataError::disconnected();
}

void NotionReadingTests::memberSourceFailures()
{
    QFETCH(Answers, people);
    QFETCH(Answers, tasks);
    QFETCH(PelmDataError, error);

    ServiceUnderTest fixture;
    answerPages(*fixture.transport, peopleSource, people);
    answerPages(*fixture.transport, tasksSource, tasks);
    const auto found = awaitTask(fixture.service.members());
    QVERIFY(found);
    QVERIFY(!found->hasValue());
    QCOMPARE(found->error(), error);
    // Every prepared answer is used once, and nothing is requested beyond them.
    QCOMPARE(fixture.transport->calls().size(), people.size() + tasks.size());
}

PELM_TEST_CLASS(NotionReadingTests)
#include "NotionReadingTests.moc"
