/*
 * Feeds NotionService prepared answers through a fake transport and checks what fetchContent makes
 * of them, which requests it sends and in what order. An answer is registered under the exact
 * argument list it belongs to, so the helpers that build request paths serve both as keys for
 * answers and as expected calls. A full read checks the account, reads the page, expands long
 * properties, reads the text and checks the account again; the data tables vary these steps. The
 * brand is global, so each test installs its own and cleanup restores the former one.
 */
#include "PelmCore/brand/Brand.h"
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
const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;
const QString contentTasksSource = u"1a2b3c4d-0000-4000-8000-00000000000a"_s;
const QString contentCommandCenterID = u"c0c0c0c0-1111-4111-8111-111111111111"_s;
const QString contentPlaybookID = u"c1c1c1c1-2222-4222-8222-222222222222"_s;
const QString taskID = u"7a5c0000-0000-4000-8000-000000000001"_s;
const QString secondTaskID = u"7a5c0000-0000-4000-8000-000000000002"_s;

const QString truncatedText = u"Page text was truncated by Notion or the app limit."_s;
const QString unknownBlocks = u"Some Notion blocks could not be represented."_s;
const QString unsupportedBlocks =
    u"Some unsupported or inaccessible Notion blocks appear in the page text."_s;
const QString outsideSource = u"This page is outside the requested Pelm source."_s;
const QString incompleteMetadata = u"Notion returned incomplete page content metadata."_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The helper's arguments for one request. The path has no leading slash here, and both answers and
// expected calls depend on this exact form.
QStringList api(const QString &path)
{
    return {u"api"_s, path};
}

QStringList usersMe()
{
    return api(u"v1/users/me"_s);
}

QByteArray person(const QString &id)
{
    return json({{u"object"_s, u"user"_s}, {u"type"_s, u"person"_s}, {u"id"_s, id}});
}

NotionIdentity alexIdentity()
{
    return *NotionIdentity::fromID(alex, std::nullopt);
}

QJsonObject title(const QString &text)
{
    QJsonArray pieces;
    // Empty text gives a title property that is present but holds no pieces, which is a different
    // case from a page without a title property.
    if (!text.isEmpty())
        pieces.append(QJsonObject{{u"type"_s, u"text"_s}, {u"plain_text"_s, text}});
    return {{u"id"_s, u"title"_s}, {u"type"_s, u"title"_s}, {u"title"_s, pieces}};
}

// Ids count up from first, padded to eight decimal digits, so an id tells its position:
// relationItems(20, 10) starts its ids with 00000020 to 00000029 and so continues relationItems(0,
// 20).
QJsonArray relationItems(int first, int count)
{
    QJsonArray items;
    for (int index = first; index < first + count; ++index)
        items.append(
            QJsonObject{{u"id"_s, u"%1-0000-4000-8000-000000000000"_s.arg(index, 8, 10, QLatin1Char('0'))}});
    return items;
}

// A relation as a page read shows it: the first 25 links and "has_more" when there are more.
QJsonObject relation(const QString &id, int count)
{
    // With a count of 30 the page shows 25 links and sets has_more; with exactly 25 the list is
    // whole and has_more is false.
    return {{u"id"_s, id},
            {u"type"_s, u"relation"_s},
            {u"relation"_s, relationItems(0, qMin(count, 25))},
            {u"has_more"_s, count > 25}};
}

QJsonObject taskParent()
{
    return {{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, contentTasksSource}};
}

QJsonObject page(const QString &id, const QJsonObject &parent, const QJsonObject &properties)
{
    return {{u"object"_s, u"page"_s}, {u"id"_s, id}, {u"parent"_s, parent}, {u"properties"_s, properties}};
}

QJsonObject taskPage(const QJsonObject &extraProperties = {})
{
    QJsonObject properties = extraProperties;
    // Inserted last, so the page keeps a readable title even if the extra properties also hold one
    // named Task.
    properties.insert(u"Task"_s, title(u"Call the clinic"_s));
    return page(taskID, taskParent(), properties);
}

QJsonObject markdown(const QString &id, const QString &text, bool truncated = false,
                     const QStringList &unknownBlockIDs = {})
{
    return {{u"object"_s, u"page_markdown"_s},
            {u"id"_s, id},
            {u"markdown"_s, text},
            {u"truncated"_s, truncated},
            {u"unknown_block_ids"_s, QJsonArray::fromStringList(unknownBlockIDs)}};
}

// Changes a copy of the object, so a table row can spoil one field of a valid answer. Undefined
// takes the key out, which is how rows describe a missing field.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// One answer of the page-property endpoint.
QByteArray itemPage(const QString &type, const QJsonArray &values, const QJsonValue &nextCursor = {})
{
    QJsonArray results;
    for (const QJsonValue &value : values)
        results.append(QJsonObject{{u"object"_s, u"property_item"_s}, {u"type"_s, type}, {type, value}});
    // has_more follows from the cursor being a string: the default null ends the list, while an
    // empty string still announces more items without a usable cursor.
    return json({{u"object"_s, u"list"_s},
                 {u"results"_s, results},
                 {u"has_more"_s, nextCursor.isString()},
                 {u"next_cursor"_s, nextCursor}});
}

// Id and cursor go in already percent-encoded, so the tests spell out the encoding they expect
// instead of computing it.
QStringList propertyRequest(const QString &pageID, const QString &encodedID,
                            const QString &encodedCursor = {})
{
    QString path = u"v1/pages/"_s + pageID + u"/properties/"_s + encodedID + u"?page_size=100"_s;
    if (!encodedCursor.isEmpty())
        path += u"&start_cursor="_s + encodedCursor;
    return api(path);
}

// The fake helper behind a transport that other readers share: while the `otherDuring`-th request
// runs, someone else's run starts; a transport that does not count hides the count.
class SharedTransport final : public NotionTransport {
public:
    SharedTransport(std::shared_ptr<FakeNotionTransport> fake, bool counts)
        : m_fake(std::move(fake))
        , m_counts(counts)
    {}

    // Requests are counted from 1, so the initial 0 stands for no other run.
    void startOtherRunDuring(int request) { m_otherDuring = request; }

    QCoro::Task<FakeNotionTransport::Answer> run(QStringList arguments,
                                                 std::optional<QByteArray> input) const override
    {
        // The fake is called first and the other run is counted before its answer is awaited, so
        // that run falls inside this request.
        QCoro::Task<FakeNotionTransport::Answer> pending =
            m_fake->run(std::move(arguments), std::move(input));
        if (++m_requests == m_otherDuring)
            ++m_others;
        co_return co_await pending;
    }
    std::optional<quint64> runsStarted() const override
    {
        // No count is a different answer from a count that did not change: the service then has
        // nothing to prove that no other run took place.
        if (!m_counts)
            return std::nullopt;
        return *m_fake->runsStarted() + m_others;
    }

private:
    std::shared_ptr<FakeNotionTransport> m_fake;
    bool m_counts = true;
    int m_otherDuring = 0;
    mutable int m_requests = 0;
    mutable quint64 m_others = 0;
};

// One service on one fake transport. The transport must be declared before the service, which is
// built from it; the tests go on using the same fake to register answers and read the calls.
struct ServiceUnderTest {
    std::shared_ptr<FakeNotionTransport> transport = std::make_shared<FakeNotionTransport>();
    NotionService service{transport, false};

    // Signs alex in by default. Both account checks of a read get this answer unless a test
    // registers others for users/me.
    ServiceUnderTest() { transport->answer(usersMe(), person(alex)); }

    void answerPage(const QString &requestedID, const QJsonObject &answer)
    {
        transport->answer(api(u"v1/pages/"_s + requestedID), json(answer));
    }
    void answerText(const QString &requestedID, const QJsonObject &answer)
    {
        transport->answer(api(u"v1/pages/"_s + requestedID + u"/markdown"_s), json(answer));
    }

    std::optional<Result<PageContentRead, PelmDataError>>
    read(const QString &pageID, const NotionPageSource &source, const std::optional<IdentityCheck> &previous)
    {
        return awaitTask(service.fetchContent(pageID, source, alexIdentity(), previous));
    }

    // A read that checks the account first.
    std::optional<Result<NotionPageContent, PelmDataError>> fetch(const QString &pageID,
                                                                  const NotionPageSource &source)
    {
        const std::optional<Result<PageContentRead, PelmDataError>> done = read(pageID, source, std::nullopt);
        if (!done)
            return std::nullopt;
        if (!*done)
            return done->error();
        return done->value().content;
    }

    QList<QStringList> arguments() const
    {
        QList<QStringList> all;
        for (const FakeNotionTransport::Call &call : transport->calls())
            all.append(call.arguments);
        return all;
    }
};

// Lets the tables name a source as text: "page:commandCenter" loses its five-character prefix and
// gives a workspace page, while "tasks" gives a collection. The lookups are dereferenced
// unchecked, so rows may use only names the two types know.
NotionPageSource sourceNamed(const QString &name)
{
    if (name.startsWith(u"page:"_s))
        return *PelmWorkspacePage::fromRawValue(name.mid(5));
    return *PelmCollection::fromRawValue(name);
}

QStringList propertyNames(const NotionPageContent &content)
{
    QStringList names;
    for (const NotionField &field : content.properties)
        names.append(field.name);
    return names;
}

} // namespace

// One page's text and properties read through a fake helper: the checks that prove the page is
// the one asked for, the expansion of long properties, the text's limits and the warnings.
class PageContentTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { Brand::use(m_savedBrand); }

    void pageIDForms_data();
    void pageIDForms();
    void refusedPages_data();
    void refusedPages();
    void workspacePageTitle_data();
    void workspacePageTitle();
    void longRelationIsReadInFull();
    void propertyExpansion_data();
    void propertyExpansion();
    void pageText_data();
    void pageText();
    void warningsKeepReadingOrder();
    void identityMustHoldThroughout_data();
    void identityMustHoldThroughout();
    void lastCheckStandsOnlyWhenNothingRanSince_data();
    void lastCheckStandsOnlyWhenNothingRanSince();
    void editTimeIsKeptOnlyWhenTheReadProvesIt_data();
    void editTimeIsKeptOnlyWhenTheReadProvesIt();

private:
    BrandConfig m_savedBrand;
};

void PageContentTest::init()
{
    m_savedBrand = Brand::current();
    BrandConfig brand = BrandConfig::pelm();
    // The company name turns up in the sign-in message that identityMustHoldThroughout compares.
    brand.companyName = u"Acme"_s;
    brand.notion.collections.clear();
    // tasks is the one collection configured; refusedPages relies on finance having no entry.
    brand.notion.collections.insert(u"tasks"_s, {contentTasksSource, u"db-tasks"_s});
    brand.notion.workspacePages.clear();
    brand.notion.workspacePages.insert(u"commandCenter"_s,
                                       {contentCommandCenterID, u"Acme Command Center"_s});
    brand.notion.workspacePages.insert(u"operatingPlaybook"_s, {contentPlaybookID, u"Acme Playbook"_s});
    Brand::use(brand);
}

void PageContentTest::pageIDForms_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("hyphenated") << taskID << true;
    QTest::newRow("without hyphens") << QString(taskID).remove(u'-') << true;
    QTest::newRow("in capitals") << taskID.toUpper() << true;
    QTest::newRow("four digits") << u"1234"_s << false;
    // Starts with the 32 digits of a valid id. Put into a request path unchecked, the rest would
    // lead away from the page to users/me.
    QTest::newRow("a path in disguise") << u"7a5c0000000040008000000000000001/../../users/me"_s << false;
}

void PageContentTest::pageIDForms()
{
    QFETCH(QString, requested);
    QFETCH(bool, accepted);

    ServiceUnderTest notion;
    notion.answerPage(requested, taskPage());
    // The text answer carries the hyphenated id in every row, so the service has to accept it for
    // a request written without hyphens or in capitals.
    notion.answerText(requested, markdown(taskID, u"Call before noon."_s));
    const auto content = notion.fetch(requested, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);

    if (!accepted) {
        QVERIFY(!content->hasValue());
        QCOMPARE(content->error(), PelmDataError::invalidResponse(u"Invalid Notion page ID."_s));
        // A malformed id is refused before the first account check, so not a single call is
        // recorded.
        QVERIFY(notion.transport->calls().isEmpty());
        return;
    }
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    // The caller's id goes into the requests; the result carries the page's own id.
    QCOMPARE(notion.arguments(),
             (QList<QStringList>{usersMe(), api(u"v1/pages/"_s + requested),
                                 api(u"v1/pages/"_s + requested + u"/markdown"_s), usersMe()}));
    QCOMPARE(content->value().id, taskID);
    QCOMPARE(content->value().title, u"Call the clinic"_s);
    QCOMPARE(content->value().markdown, u"Call before noon."_s);
    QVERIFY(content->value().complete);
    QVERIFY(content->value().warnings.isEmpty());
    QVERIFY(qAbs(content->value().checkedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

// The rows down to the playbook fail to prove that the page is the one asked for in its configured
// place. The rest pass that test but lack readable properties or a title.
void PageContentTest::refusedPages_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("message");

    const QString otherTask = u"7a5c0000-0000-4000-8000-000000000002"_s;
    const QJsonObject workspaceParent{{u"type"_s, u"workspace"_s}, {u"workspace"_s, true}};
    const QJsonObject underCommandCenter{{u"type"_s, u"page_id"_s}, {u"page_id"_s, contentCommandCenterID}};
    const QJsonObject titled{{u"title"_s, title(u"Home"_s)}};

    QTest::newRow("another page's id, right parent")
        << u"tasks"_s << taskID << with(taskPage(), u"id"_s, otherTask) << outsideSource;
    QTest::newRow("not a page") << u"tasks"_s << taskID << with(taskPage(), u"object"_s, u"database"_s)
                                << outsideSource;
    QTest::newRow("id not text") << u"tasks"_s << taskID << with(taskPage(), u"id"_s, 7) << outsideSource;
    QTest::newRow("no parent") << u"tasks"_s << taskID << with(taskPage(), u"parent"_s, QJsonValue::Undefined)
                               << outsideSource;
    QTest::newRow("another data source")
        << u"tasks"_s << taskID
        << with(taskPage(), u"parent"_s,
                QJsonObject{{u"type"_s, u"data_source_id"_s},
                            {u"data_source_id"_s, u"1a2b3c4d-0000-4000-8000-00000000000b"_s}})
        << outsideSource;
    // The page itself is valid; it is refused because the brand has no data source to compare its
    // parent with.
    QTest::newRow("a collection nobody configured") << u"finance"_s << taskID << taskPage() << outsideSource;
    // Here the id is right and only the parent is wrong: workspacePageTitle expects the page to be
    // accepted directly below the workspace.
    QTest::newRow("command centre below another page")
        << u"page:commandCenter"_s << contentCommandCenterID
        << page(contentCommandCenterID, underCommandCenter, titled) << outsideSource;
    QTest::newRow("another page posing as the playbook")
        << u"page:operatingPlaybook"_s << taskID << page(taskID, underCommandCenter, titled) << outsideSource;
    QTest::newRow("no properties") << u"tasks"_s << taskID
                                   << with(taskPage(), u"properties"_s, QJsonValue::Undefined)
                                   << u"Notion returned a page without readable properties."_s;
    QTest::newRow("a property that is not an object")
        << u"tasks"_s << taskID << taskPage({{u"Notes"_s, u"plain"_s}})
        << u"Notion returned a page without readable properties."_s;
    // An empty title ends the read for a collection page; for a workspace page the configured
    // title takes its place, as workspacePageTitle shows.
    QTest::newRow("collection page with an empty title")
        << u"tasks"_s << taskID << page(taskID, taskParent(), {{u"Task"_s, title(QString())}})
        << u"Notion returned a collection page without a readable title."_s;
    QTest::newRow("collection page without a title property")
        << u"tasks"_s << taskID
        << page(taskID, taskParent(), {{u"Notes"_s, QJsonObject{{u"type"_s, u"rich_text"_s}}}})
        << u"Notion returned a collection page without a readable title."_s;
}

void PageContentTest::refusedPages()
{
    QFETCH(QString, source);
    QFETCH(QString, requested);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, message);

    ServiceUnderTest notion;
    notion.answerPage(requested, answer);
    // Registered although it must not be used: a service that reads on would get a good answer,
    // and the extra call would show in the list below.
    notion.answerText(requested, markdown(requested, u"text"_s));
    const auto content = notion.fetch(requested, sourceNamed(source));
    QVERIFY(content);
    QVERIFY(!content->hasValue());
    QCOMPARE(content->error(), PelmDataError::invalidResponse(message));
    // Nothing is read past a refused page.
    QCOMPARE(notion.arguments(), (QList<QStringList>{usersMe(), api(u"v1/pages/"_s + requested)}));
}

void PageContentTest::workspacePageTitle_data()
{
    QTest::addColumn<QJsonObject>("properties");
    QTest::addColumn<QString>("title");

    QTest::newRow("Notion's title") << QJsonObject{{u"title"_s, title(u"Home base"_s)}} << u"Home base"_s;
    QTest::newRow("empty title") << QJsonObject{{u"title"_s, title(QString())}} << u"Acme Command Center"_s;
    QTest::newRow("no title property") << QJsonObject{} << u"Acme Command Center"_s;
}

void PageContentTest::workspacePageTitle()
{
    QFETCH(QJsonObject, properties);
    QFETCH(QString, title);

    ServiceUnderTest notion;
    const QJsonObject topLevel{{u"type"_s, u"workspace"_s}, {u"workspace"_s, true}};
    notion.answerPage(contentCommandCenterID, page(contentCommandCenterID, topLevel, properties));
    notion.answerText(contentCommandCenterID, markdown(contentCommandCenterID, u"# Start here"_s));
    const auto content =
        notion.fetch(contentCommandCenterID, PelmWorkspacePage(PelmWorkspacePage::commandCenter));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    QCOMPARE(content->value().title, title);
    QVERIFY(content->value().complete);
}

void PageContentTest::longRelationIsReadInFull()
{
    ServiceUnderTest notion;
    // The colon in the property's id is expected in escaped form, x:y becoming x%3Ay. Only the
    // escaped request has an answer, so sending the id raw would leave the relation incomplete.
    notion.answerPage(taskID, taskPage({{u"Linked"_s, relation(u"x:y"_s, 30)}}));
    notion.transport->answer(propertyRequest(taskID, u"x%3Ay"_s),
                             itemPage(u"relation"_s, relationItems(0, 30)));
    // Empty page text is valid: the read below is still complete and has no warnings.
    notion.answerText(taskID, markdown(taskID, QString()));

    const auto content = notion.fetch(taskID, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    QCOMPARE(notion.arguments().count(propertyRequest(taskID, u"x%3Ay"_s)), 1);
    QCOMPARE(notion.arguments().size(), 5);
    const NotionField &linked = content->value().properties.constFirst();
    QCOMPARE(linked.name, u"Linked"_s);
    QCOMPARE(linked.relatedPageIDs.size(), 30);
    QCOMPARE(linked.relatedPageIDs.constLast(), u"00000029-0000-4000-8000-000000000000"_s);
    QVERIFY(linked.complete);
    QVERIFY(content->value().complete);
    QVERIFY(content->value().warnings.isEmpty());
}

// The warnings differ in what happened. "Could not be fully loaded" means the item list broke off
// or could not be requested, "only partly available" that the items arrived but the field could
// not take them all in, and "only partly represented in this read" that the property was unfit for
// an item request.
void PageContentTest::propertyExpansion_data()
{
    QTest::addColumn<QJsonObject>("property");
    // Successive answers of the item endpoint; request n + 1 starts at cursors[n - 1].
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<QStringList>("cursors");
    QTest::addColumn<QString>("warning"); // empty: none

    const QString relationType = u"relation"_s;
    // Builds answers of 100 items each for a relation of total links, together with the cursors
    // that the second and later requests start at. For 10,000 links and 100 answers the cursors
    // are c1 to c99; the last answer starts at 9,900, and since 9,900 + 100 is not below 10,000 it
    // carries no cursor.
    const auto pagesOf = [&](int total, int answered) {
        QByteArrayList answers;
        QStringList cursors;
        for (int index = 0; index < answered; ++index) {
            const int first = index * 100;
            const bool more = first + 100 < total;
            answers.append(itemPage(relationType, relationItems(first, qMin(100, total - first)),
                                    more ? QJsonValue(u"c%1"_s.arg(index + 1)) : QJsonValue()));
            if (index > 0)
                cursors.append(u"c%1"_s.arg(index));
        }
        return std::pair(answers, cursors);
    };

    const auto [tenThousand, tenThousandCursors] = pagesOf(10'000, 100);
    // Read in full, but 10,000 links are longer than one field's display text may be.
    QTest::newRow("10,000 links in the last allowed request")
        << relation(u"rel"_s, 10'000) << tenThousand << tenThousandCursors
        << u"Linked is only partly available."_s;
    // The hundredth answer still announces more with c100. No 101st request is expected, so the
    // reader has to stop there and report that links are missing.
    const auto [tooMany, tooManyCursors] = pagesOf(10'050, 100);
    QTest::newRow("10,050 links") << relation(u"rel"_s, 10'050) << tooMany << tooManyCursors
                                  << u"Linked could not be fully loaded."_s;
    // The limit holds for items as well as for requests: a single answer with 10,001 links is over
    // it.
    QTest::newRow("more than 10,000 items at once")
        << relation(u"rel"_s, 10'001) << QByteArrayList{itemPage(relationType, relationItems(0, 10'001))}
        << QStringList() << u"Linked could not be fully loaded."_s;
    // Sent as it is, this cursor would break up the query string, because & begins a new
    // parameter. The expected request holds it fully escaped, and 20 + 10 items complete the
    // relation.
    QTest::newRow("cursor with reserved characters")
        << relation(u"rel"_s, 30)
        << QByteArrayList{itemPage(relationType, relationItems(0, 20), u"a b&c=d/%"_s),
                          itemPage(relationType, relationItems(20, 10))}
        << QStringList{u"a%20b%26c%3Dd%2F%25"_s} << QString();
    // The second answer points back to the cursor it was fetched with. Following it again could go
    // on forever, so the read stops after two requests.
    QTest::newRow("repeated cursor") << relation(u"rel"_s, 30)
                                     << QByteArrayList{itemPage(relationType, relationItems(0, 10), u"c1"_s),
                                                       itemPage(relationType, relationItems(10, 10), u"c1"_s)}
                                     << QStringList{u"c1"_s} << u"Linked could not be fully loaded."_s;
    // An empty cursor gives no place to go on from, so this is a failure and not the end of the
    // list.
    QTest::newRow("more announced without a cursor")
        << relation(u"rel"_s, 30) << QByteArrayList{itemPage(relationType, relationItems(0, 10), u""_s)}
        << QStringList() << u"Linked could not be fully loaded."_s;
    QTest::newRow("item page without has_more")
        << relation(u"rel"_s, 30)
        << QByteArrayList{json({{u"object"_s, u"list"_s}, {u"results"_s, QJsonArray()}})} << QStringList()
        << u"Linked could not be fully loaded."_s;
    // The items arrive, but as people; they are not taken as links even though each has an id.
    QTest::newRow("item the relation cannot hold")
        << relation(u"rel"_s, 30) << QByteArrayList{itemPage(u"people"_s, relationItems(0, 30))}
        << QStringList() << u"Linked is only partly available."_s;
    // An array rollup is expanded although it has no has_more flag. Its one item names the type
    // number but holds none, so the value stays partial.
    QTest::newRow("rollup of many values")
        << QJsonObject{{u"id"_s, u"rol"_s},
                       {u"type"_s, u"rollup"_s},
                       {u"rollup"_s, QJsonObject{{u"type"_s, u"array"_s}, {u"array"_s, QJsonArray()}}}}
        << QByteArrayList{itemPage(u"rollup"_s, QJsonArray{QJsonObject{{u"type"_s, u"number"_s}}})}
        << QStringList() << u"Linked is only partly available."_s;
    QTest::newRow("formula of the wrong shape")
        << QJsonObject{{u"id"_s, u"for"_s}, {u"type"_s, u"formula"_s}, {u"formula"_s, 3}} << QByteArrayList()
        << QStringList() << u"Linked is only partly represented in this read."_s;
    // Without an id there is no path to ask for the items, so no request is expected even though
    // has_more is set.
    QTest::newRow("relation without an id")
        << with(relation(u"rel"_s, 30), u"id"_s, QJsonValue::Undefined) << QByteArrayList() << QStringList()
        << u"Linked is only partly represented in this read."_s;
    // As a path segment, two dots would turn the request away from the page's properties, so the
    // id is refused before it is sent.
    QTest::newRow("property id climbing the path") << relation(u".."_s, 30) << QByteArrayList()
                                                   << QStringList() << u"Linked could not be fully loaded."_s;
}

void PageContentTest::propertyExpansion()
{
    QFETCH(QJsonObject, property);
    QFETCH(QByteArrayList, answers);
    QFETCH(QStringList, cursors);
    QFETCH(QString, warning);

    ServiceUnderTest notion;
    notion.answerPage(taskID, taskPage({{u"Linked"_s, property}}));
    notion.answerText(taskID, markdown(taskID, u"text"_s));
    // Used unescaped, so the ids of rows with answers must need no percent-encoding.
    const QString encodedID = property.value(u"id"_s).toString();
    QList<QStringList> expected;
    for (qsizetype index = 0; index < answers.size(); ++index) {
        // A row with answers needs at least one cursor less than it has answers, or at() here
        // would run out of range.
        expected.append(propertyRequest(taskID, encodedID, index == 0 ? QString() : cursors.at(index - 1)));
        notion.transport->answer(expected.constLast(), answers.at(index));
    }

    const auto content = notion.fetch(taskID, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    const QList<QStringList> all = notion.arguments();
    // Cuts off the account check and the page request in front and the text and the closing check
    // behind. With one item request there are five calls and mid(2, 1) remains; with none, four
    // calls leave an empty list.
    QCOMPARE(all.mid(2, all.size() - 4), expected);
    QCOMPARE(content->value().warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(content->value().complete, warning.isEmpty());
    QCOMPARE(content->value().properties.constFirst().complete, warning.isEmpty());
}

// Malformed answers end the read with one common error, while content that is merely missing or
// unsupported lets it succeed with a warning. The empty list and the differently written id show
// which variations are accepted without either.
void PageContentTest::pageText_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("error"); // empty: the read succeeds
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("markdown"); // null: as Notion sent it

    const QJsonObject plain = markdown(taskID, u"Plain text."_s);
    const QString blockID = u"7f000000-0000-4000-8000-000000000001"_s;

    QTest::newRow("no unknown block list") << with(plain, u"unknown_block_ids"_s, QJsonValue::Undefined)
                                           << incompleteMetadata << QStringList() << QString();
    QTest::newRow("empty unknown block list") << plain << QString() << QStringList() << QString();
    QTest::newRow("unknown block id that is not an id")
        << with(plain, u"unknown_block_ids"_s, QJsonArray{u"block"_s}) << incompleteMetadata << QStringList()
        << QString();
    QTest::newRow("truncation as text")
        << with(plain, u"truncated"_s, u"false"_s) << incompleteMetadata << QStringList() << QString();
    QTest::newRow("no text") << with(plain, u"markdown"_s, QJsonValue::Undefined) << incompleteMetadata
                             << QStringList() << QString();
    QTest::newRow("another page's text") << with(plain, u"id"_s, u"7a5c0000-0000-4000-8000-000000000002"_s)
                                         << incompleteMetadata << QStringList() << QString();
    QTest::newRow("not page text") << with(plain, u"object"_s, u"page"_s) << incompleteMetadata
                                   << QStringList() << QString();
    QTest::newRow("the page's id without hyphens, in capitals")
        << with(plain, u"id"_s, QString(taskID).remove(u'-').toUpper()) << QString() << QStringList()
        << QString();

    QTest::newRow("truncated by Notion")
        << with(plain, u"truncated"_s, true) << QString() << QStringList{truncatedText} << QString();
    QTest::newRow("unknown blocks listed") << with(plain, u"unknown_block_ids"_s, QJsonArray{blockID})
                                           << QString() << QStringList{unknownBlocks} << QString();
    // The warning comes from the text alone here, since the answer lists no unknown blocks.
    // Attributes make the difference: the bare tag in the next row is left as ordinary text.
    QTest::newRow("unknown block tag with attributes")
        << markdown(taskID, u"Before <unknown url=\"x\" alt=\"synced_block\"/> after"_s) << QString()
        << QStringList{unsupportedBlocks} << QString();
    QTest::newRow("bare unknown tag")
        << markdown(taskID, u"Before <unknown/> after"_s) << QString() << QStringList() << QString();

    // A text exactly at the limit passes unchanged; one more character is cut off and reported
    // with the same warning as a truncation by Notion.
    const QString atLimit(1'000'000, u'a');
    QTest::newRow("exactly 1,000,000 characters")
        << markdown(taskID, atLimit) << QString() << QStringList() << QString();
    QTest::newRow("1,000,001 characters")
        << markdown(taskID, atLimit + u"b"_s) << QString() << QStringList{truncatedText} << atLimit;
    // Characters are what a reader sees: a letter with its accent counts once and is never split.
    const QString accented = u"e\u0301"_s.repeated(1'000'000);
    // Each letter here takes two UTF-16 units, so the text has 2,000,000 of them and is still
    // within the limit. A cut by QString length would lose half of it.
    QTest::newRow("1,000,000 accented letters")
        << markdown(taskID, accented) << QString() << QStringList() << QString();
    QTest::newRow("1,000,001 accented letters")
        << markdown(taskID, accented + u"e\u0301"_s) << QString() << QStringList{truncatedText} << accented;
    // The text is short, so it comes back unchanged although the answer is flagged as truncated.
    // The warnings stand in the order flag, block list, text.
    QTest::newRow("every text warning, in order")
        << markdown(taskID, u"<unknown alt=\"x\"/>"_s, true, {blockID}) << QString()
        << QStringList{truncatedText, unknownBlocks, unsupportedBlocks} << QString();
}

void PageContentTest::pageText()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, error);
    QFETCH(QStringList, warnings);
    QFETCH(QString, markdown);

    ServiceUnderTest notion;
    notion.answerPage(taskID, taskPage());
    notion.answerText(taskID, answer);
    const auto content = notion.fetch(taskID, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);
    if (!error.isEmpty()) {
        QVERIFY(!content->hasValue());
        QCOMPARE(content->error(), PelmDataError::invalidResponse(error));
        return;
    }
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    QCOMPARE(content->value().warnings, warnings);
    QCOMPARE(content->value().complete, warnings.isEmpty());
    QVERIFY(content->value().markdown ==
            (markdown.isNull() ? answer.value(u"markdown"_s).toString() : markdown));
}

void PageContentTest::warningsKeepReadingOrder()
{
    ServiceUnderTest notion;
    const QJsonObject badFormula{{u"id"_s, u"f"_s}, {u"type"_s, u"formula"_s}, {u"formula"_s, 3}};
    // QJsonObject keeps its keys sorted by their characters, whatever the order here: Item 10,
    // Item 9, Task, alpha, since 1 sorts before 9 and capitals before small letters. This is why
    // the warnings below name Item 10 first while the property list puts Item 9 before it. alpha
    // has no id and still raises no warning, since a checkbox needs no expansion.
    notion.answerPage(
        taskID, taskPage({{u"Item 9"_s, badFormula},
                          {u"Item 10"_s, relation(u"r10"_s, 30)},
                          {u"alpha"_s, QJsonObject{{u"type"_s, u"checkbox"_s}, {u"checkbox"_s, true}}}}));
    // No answer for the relation's items: its expansion fails.
    notion.answerText(taskID, markdown(taskID, u"<unknown alt=\"x\"/>"_s, true));

    const auto content = notion.fetch(taskID, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    // Property warnings in the order the page's properties were read, then the text's.
    QCOMPARE(content->value().warnings, (QStringList{u"Item 10 could not be fully loaded."_s,
                                                     u"Item 9 is only partly represented in this read."_s,
                                                     truncatedText, unsupportedBlocks}));
    QVERIFY(!content->value().complete);
    // The properties themselves are listed by name, digits by their value.
    QCOMPARE(propertyNames(content->value()),
             (QStringList{u"alpha"_s, u"Item 9"_s, u"Item 10"_s, u"Task"_s}));
}

// runs shows how far the read got: the wrong account at the first check stops it after one call,
// while a change found by the closing check comes after four and still discards the page and text
// already read.
void PageContentTest::identityMustHoldThroughout_data()
{
    QTest::addColumn<QByteArrayList>("identities"); // the successive answers of users/me
    QTest::addColumn<int>("runs");

    QTest::newRow("another account from the start") << QByteArrayList{person(sam)} << 1;
    QTest::newRow("account switched during the read") << QByteArrayList{person(alex), person(sam)} << 4;
    QTest::newRow("signed out during the read")
        << QByteArrayList{person(alex), json({{u"object"_s, u"error"_s}})} << 4;
}

void PageContentTest::identityMustHoldThroughout()
{
    QFETCH(QByteArrayList, identities);
    QFETCH(int, runs);

    ServiceUnderTest notion;
    QList<FakeNotionTransport::Answer> answers;
    for (const QByteArray &identity : identities)
        answers.append(identity);
    // The first answer goes to the opening check and the second to the closing one, in place of
    // the default that ServiceUnderTest registered.
    notion.transport->answerInTurn(usersMe(), answers);
    notion.answerPage(taskID, taskPage());
    notion.answerText(taskID, markdown(taskID, u"text"_s));

    const auto content = notion.fetch(taskID, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);
    QVERIFY(!content->hasValue());
    QCOMPARE(content->error(), PelmDataError::disconnected());
    QCOMPARE(content->error().message(), u"Sign in to Notion to load Acme work."_s);
    QCOMPARE(notion.transport->calls().size(), runs);
}

// A read that is given an earlier check may leave out its own first check. The rows break one by
// one the conditions for that: the same account, the same transport, and a run count that is known
// and has not moved.
void PageContentTest::lastCheckStandsOnlyWhenNothingRanSince_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("checksFirst");

    QTest::newRow("nothing ran since") << u"nothing"_s << false;
    QTest::newRow("a run started between the reads") << u"run"_s << true;
    QTest::newRow("a run started while the last check ran") << u"during check"_s << true;
    // Two missing counts must not be taken for two equal ones.
    QTest::newRow("a transport that cannot count") << u"uncounted"_s << true;
    QTest::newRow("a check of another account") << u"account"_s << true;
    QTest::newRow("a check on another transport") << u"transport"_s << true;
}

void PageContentTest::lastCheckStandsOnlyWhenNothingRanSince()
{
    QFETCH(QString, between);
    QFETCH(bool, checksFirst);

    ServiceUnderTest notion;
    notion.answerPage(taskID, taskPage());
    notion.answerText(taskID, markdown(taskID, u"First"_s));
    notion.answerPage(secondTaskID, with(taskPage(), u"id"_s, secondTaskID));
    notion.answerText(secondTaskID, markdown(secondTaskID, u"Second"_s));
    // Wraps the same fake: answers and recorded calls stay in notion.transport, while the count
    // comes through the wrapper.
    const auto shared = std::make_shared<SharedTransport>(notion.transport, between != u"uncounted"_s);
    // The first read makes four requests, and the fourth is its closing check. A run starting
    // during it could have changed the account unnoticed, so lastCheck must not stand.
    if (between == u"during check"_s)
        shared->startOtherRunDuring(4);
    // notion.service is left aside here, because it talks to the fake directly and not through the
    // wrapper.
    const NotionService service(shared, false);
    const NotionPageSource tasks = PelmCollection(PelmCollection::tasks);

    const auto first = awaitTask(service.fetchContent(taskID, tasks, alexIdentity(), std::nullopt));
    QVERIFY(first);
    if (!first->hasValue())
        QFAIL(qPrintable(first->error().message()));
    QCOMPARE(notion.transport->calls().size(), 4);
    std::optional<IdentityCheck> previous = first->value().lastCheck;
    // The account and transport cases pass the current run count, so the count alone would still
    // speak for the old check and only the changed account or transport can overturn it.
    if (between == u"run"_s)
        QVERIFY(awaitTask(shared->run(api(u"v1/pages/"_s + secondTaskID), std::nullopt)));
    else if (between == u"account"_s)
        previous = IdentityCheck(*NotionIdentity::fromID(sam, std::nullopt), shared, shared->runsStarted());
    else if (between == u"transport"_s)
        previous =
            IdentityCheck(alexIdentity(), std::make_shared<FakeNotionTransport>(), shared->runsStarted());

    notion.transport->clearCalls();
    const auto second = awaitTask(service.fetchContent(secondTaskID, tasks, alexIdentity(), previous));
    QVERIFY(second);
    if (!second->hasValue())
        QFAIL(qPrintable(second->error().message()));
    QCOMPARE(second->value().content.markdown, u"Second"_s);
    // The closing check is expected in every row; only the opening one can be left out.
    QList<QStringList> expected{api(u"v1/pages/"_s + secondTaskID),
                                api(u"v1/pages/"_s + secondTaskID + u"/markdown"_s), usersMe()};
    if (checksFirst)
        expected.prepend(usersMe());
    QCOMPARE(notion.arguments(), expected);
}

// A kept edit time serves later as proof that the text is still current, so it must lie well
// before the read, and nothing in the read may be likely to come out fuller next time. The rows
// place the limit between 30 and 120 seconds.
void PageContentTest::editTimeIsKeptOnlyWhenTheReadProvesIt_data()
{
    QTest::addColumn<QJsonValue>("editTime"); // undefined: no last_edited_time
    QTest::addColumn<QJsonObject>("extraProperties");
    QTest::addColumn<bool>("kept");

    // Taken once, before the rows run. Time passing until a read only makes the edits older: 120
    // seconds stay old enough, while the 30-second row has about half a minute before it would
    // count as old.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonValue minutesAgo = now.addSecs(-120).toString(Qt::ISODateWithMs);
    const QJsonObject badFormula{{u"id"_s, u"f"_s}, {u"type"_s, u"formula"_s}, {u"formula"_s, 3}};

    QTest::newRow("edited two minutes before the read") << minutesAgo << QJsonObject() << true;
    QTest::newRow("edited within the minute before the read")
        << QJsonValue(now.addSecs(-30).toString(Qt::ISODateWithMs)) << QJsonObject() << false;
    QTest::newRow("edited after the read began, by this clock")
        << QJsonValue(now.addSecs(120).toString(Qt::ISODateWithMs)) << QJsonObject() << false;
    QTest::newRow("no edit time") << QJsonValue(QJsonValue::Undefined) << QJsonObject() << false;
    QTest::newRow("an edit time that is no time") << QJsonValue(u"yesterday"_s) << QJsonObject() << false;
    QTest::newRow("an edit time that is a number") << QJsonValue(1'700'000'000) << QJsonObject() << false;
    // Its item list has no answer: the next read may well read it whole.
    QTest::newRow("a property that could not be read whole")
        << minutesAgo << QJsonObject{{u"Linked"_s, relation(u"rel"_s, 30)}} << false;
    // The content is incomplete here too, but rereading the unchanged page would meet the same
    // formula, so the edit time still stands for it.
    QTest::newRow("a property this read cannot represent")
        << minutesAgo << QJsonObject{{u"Formula"_s, badFormula}} << true;
}

void PageContentTest::editTimeIsKeptOnlyWhenTheReadProvesIt()
{
    QFETCH(QJsonValue, editTime);
    QFETCH(QJsonObject, extraProperties);
    QFETCH(bool, kept);

    ServiceUnderTest notion;
    // with removes the key when editTime is undefined, which makes the row without an edit time.
    notion.answerPage(taskID, with(taskPage(extraProperties), u"last_edited_time"_s, editTime));
    notion.answerText(taskID, markdown(taskID, u"text"_s));
    const auto content = notion.fetch(taskID, PelmCollection(PelmCollection::tasks));
    QVERIFY(content);
    if (!content->hasValue())
        QFAIL(qPrintable(content->error().message()));
    QCOMPARE(content->value().lastEditedAt, kept ? std::optional(editTime.toString()) : std::nullopt);
    // Kept, it proves the text current for a later read that lists the same edit time, and only that.
    QCOMPARE(content->value().isCurrentFor(editTime.toString()), kept);
    QVERIFY(!content->value().isCurrentFor(u"2099-01-01T00:00:00.000Z"_s));
}

PELM_TEST_CLASS(PageContentTest)
#include "PageContentTest.moc"
