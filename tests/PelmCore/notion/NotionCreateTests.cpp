/*
 * Runs create() on drafts and checks each outcome as text, the requests the transport recorded, or
 * whether anything was written. Answers must be registered with the transport before create() is
 * called. In the table-driven tests a _data function fills the rows, and the test of the same name
 * fetches one row, sets up answers and compares. The tests together hold the order of a create:
 * checks on the draft, reads of the linked pages, one post, then a read of the new page.
 */
#include "support/TestRegistry.h"
#include "support/WritingFixture.h"

using namespace PelmCore;
using namespace PelmTest;
using namespace PelmTest::WritingFixture;
using namespace Qt::StringLiterals;

// Creates against an in-process transport, with the checks of linked pages that update and
// create share.
class NotionCreateTests final : public FakeWorkspaceTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row, not once per test function, so rows do not share a
    // workspace; cleanup() follows each row even when a check in it failed.
    void init() { setUpWorkspace(); }
    void cleanup() { restoreBrand(); }

    void refusedBeforeAnyRun();
    void createRunsItsStepsInOrder();
    void createdPageID_data();
    void createdPageID();
    void createReadBack_data();
    void createReadBack();
    void createRefusesClosingWithoutDetails_data();
    void createRefusesClosingWithoutDetails();
    void linkedPages_data();
    void linkedPages();
    void identityBeforeTheWrite_data();
    void identityBeforeTheWrite();
    void failedWriteIsUnknown_data();
    void failedWriteIsUnknown();
};

// A draft for the clients collection is refused on the draft alone. The empty call list shows that
// not even the schema was read.
void NotionCreateTests::refusedBeforeAnyRun()
{
    WorkDraft draft = taskDraft();
    draft.collection = PelmCollection::clients;
    QCOMPARE(outcome(create(draft)), invalidEdit(u"Only Pelm projects and work items can be edited here."_s));
    QCOMPARE(calls(), QStringList());
}

void NotionCreateTests::createRunsItsStepsInOrder()
{
    WorkDraft draft = taskDraft();
    // The spaces and the line break around the title must be gone from the saved value compared
    // below.
    draft.title = u" Call the clinic \n"_s;
    draft.status = u"Inbox"_s;
    draft.ownerIDs = {alex};
    draft.dueDate = u"2026-12-24"_s;
    draft.summary = u"Ask about the winter hours."_s;
    draft.projectIDs = {projectA};
    draft.clientIDs = {clientA};
    draft.workType = u"Support"_s;
    serveCreate(draft);

    const auto result = create(draft);
    QCOMPARE(outcome(result), saved);
    QCOMPARE(result->value().id, newPageID);
    QCOMPARE(result->value().title, u"Call the clinic"_s);
    // The linked pages are read before the post, so a bad link can still be refused with nothing
    // written. The new page is read last because its id is known only from the answer to the post.
    QCOMPARE(calls(),
             (QStringList{schemaRead(PelmCollection::tasks).join(u' '), pageRead(projectA).join(u' '),
                          pageRead(clientA).join(u' '), post().join(u' '), pageRead(newPageID).join(u' ')}));
    // Index 3 is the post: the schema read and the two linked pages come before it. A further read
    // ahead of the write would shift this index.
    const QJsonObject body = QJsonDocument::fromJson(*m_transport->calls().at(3).input).object();
    QCOMPARE(body.value(u"parent"_s).toObject(), (QJsonObject{{u"data_source_id"_s, tasksSource}}));
    // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order, not
    // in the order the draft was filled. The exact list also shows that no Priority is sent, a
    // field this test does not set.
    QCOMPARE(body.value(u"properties"_s).toObject().keys(),
             (QStringList{u"Assignee"_s, u"Client Relation"_s, u"Due Date"_s, u"Notes"_s,
                          u"Project Relation"_s, u"Status"_s, u"Task"_s, u"Work Type"_s}));
}

// An empty readID means that no page can be read back after the post.
void NotionCreateTests::createdPageID_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("readID");
    QTest::addColumn<QString>("expected");

    const QString plain = QString(newPageID).remove(u'-');
    QTest::newRow("id without hyphens")
        << json({{u"object"_s, u"page"_s}, {u"id"_s, plain}}) << plain << saved;
    // One digit too few. The post itself was answered, so the failure is reported as one of the
    // read-back and not as a refused edit.
    QTest::newRow("31 digits") << json({{u"object"_s, u"page"_s}, {u"id"_s, plain.left(31)}}) << QString()
                               << readbackFailed;
    QTest::newRow("no id") << json({{u"object"_s, u"page"_s}}) << QString() << readbackFailed;
    QTest::newRow("id not a text") << json({{u"object"_s, u"page"_s}, {u"id"_s, 7}}) << QString()
                                   << readbackFailed;
    // An array instead of an object is an unreadable response, which has its own error, unlike an
    // object whose id is missing or unusable.
    QTest::newRow("answer not an object")
        << QByteArray("[]") << QString()
        << describe(PelmDataError::invalidResponse(u"Notion returned an unreadable response."_s));
}

void NotionCreateTests::createdPageID()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, readID);
    QFETCH(QString, expected);

    const WorkDraft draft = taskDraft();
    m_transport->answer(post(), answer);
    if (!readID.isEmpty())
        serve(pageOfDraft(draft, readID));

    const auto result = create(draft);
    QCOMPARE(outcome(result), expected);
    if (readID.isEmpty()) {
        // With the post as the last call, no page was requested under an unusable id.
        QCOMPARE(calls().constLast(), post().join(u' '));
    } else {
        QCOMPARE(calls().constLast(), pageRead(readID).join(u' '));
        // The id is kept in the form the answer gave it, here without hyphens.
        QCOMPARE(result->value().id, readID);
    }
}

// Each row pairs a draft with an edit of the page that the read-back will return. The edits are
// wrapped in PageEdit because a QTest row accepts a value only when its type is exactly that of
// the column; a bare lambda would not match.
void NotionCreateTests::createReadBack_data()
{
    QTest::addColumn<WorkDraft>("draft");
    QTest::addColumn<PageEdit>("readBack");
    QTest::addColumn<QString>("expected");

    // Sets every field that the rows below alter, so each of those rows differs from the draft in
    // one place. The white space around the title and the notes must not count as a difference.
    WorkDraft full = taskDraft();
    full.title = u"  Call the clinic "_s;
    full.status = u"Inbox"_s;
    full.priority = u"P1"_s;
    full.ownerIDs = {alex, sam};
    full.dueDate = u"2026-12-24"_s;
    full.summary = u" Ask about the winter hours.\n"_s;
    full.projectIDs = {projectA};
    full.clientIDs = {clientA};
    full.workType = u"Task"_s;
    // Notes that hold only a line break count as no notes.
    WorkDraft blank = taskDraft();
    blank.summary = u"\n"_s;
    // The values are positional, so a field added to WorkDraft ahead of others would shift them.
    WorkDraft project{PelmCollection::projects, u"Winter hours"_s, {}, {}, {}, {}, {}, {}, {}, {}};
    project.projectIDs = {projectB};
    const PageEdit asWritten = [](Page &) {};

    QTest::newRow("everything as written") << full << asWritten << saved;
    QTest::newRow("title differs") << full << PageEdit([](Page &p) { p.title = u"Call the clinic!"_s; })
                                   << readbackFailed;
    QTest::newRow("status missing") << full << PageEdit([](Page &p) { p.status.reset(); }) << readbackFailed;
    QTest::newRow("priority differs")
        << full << PageEdit([](Page &p) { p.priority = u"P2"_s; }) << readbackFailed;
    // Owners are compared without regard to order: alex, sam written and sam, alex returned is
    // still saved.
    QTest::newRow("owners in another order") << full << PageEdit([](Page &p) {
        p.ownerIDs = {sam, alex};
    }) << saved;
    // An empty owner list is compared too, so an owner nobody wrote is a mismatch. A status that
    // was not written is treated differently, as the last row shows.
    QTest::newRow("no owners written, one back")
        << taskDraft() << PageEdit([](Page &p) { p.ownerIDs = {alex}; }) << readbackFailed;
    QTest::newRow("due date missing")
        << full << PageEdit([](Page &p) { p.dueDate.reset(); }) << readbackFailed;
    QTest::newRow("notes differ") << full << PageEdit([](Page &p) { p.notes = u"Ask."_s; }) << readbackFailed;
    QTest::newRow("blank notes back as none") << blank << asWritten << saved;
    QTest::newRow("project links missing")
        << full << PageEdit([](Page &p) { p.projectIDs.clear(); }) << readbackFailed;
    // The draft links projectB and the page comes back with projectA, yet the result is saved,
    // because this relation is compared for work items but not for projects.
    QTest::newRow("project's project links are not compared") << project << PageEdit([](Page &p) {
        p.replaced.insert(u"Projects"_s, relationValue({projectA}, QJsonValue::Undefined));
    }) << saved;
    QTest::newRow("client links missing")
        << full << PageEdit([](Page &p) { p.clientIDs.clear(); }) << readbackFailed;
    QTest::newRow("work type differs")
        << full << PageEdit([](Page &p) { p.workType = u"Support"_s; }) << readbackFailed;
    QTest::newRow("unwritten field present")
        << taskDraft() << PageEdit([](Page &p) { p.status = u"Inbox"_s; }) << saved;
}

void NotionCreateTests::createReadBack()
{
    QFETCH(WorkDraft, draft);
    QFETCH(PageEdit, readBack);
    QFETCH(QString, expected);

    // The page starts as an exact image of the draft, so the row's edit is the only difference.
    Page page = pageOfDraft(draft, newPageID);
    readBack(page);
    // The answer to the post holds just the object type and the id, so the comparison has to use
    // the page read afterwards.
    m_transport->answer(post(), json({{u"object"_s, u"page"_s}, {u"id"_s, newPageID}}));
    serve(page);
    QCOMPARE(outcome(create(draft)), expected);
}

// Closing needs full details only when both conditions hold: the work type is Support and the
// status is a closing one. The refusals go through Done, Resolved and Closed; the last two saved
// rows each drop one condition.
void NotionCreateTests::createRefusesClosingWithoutDetails_data()
{
    QTest::addColumn<std::optional<QString>>("workType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QString>>("summary");
    QTest::addColumn<QString>("expected");

    const std::optional<QString> support = u"Support"_s;
    const std::optional<QString> plain = u"Fixed the hours."_s;
    QTest::newRow("support closed with plain notes")
        << support << u"Done"_s << plain << invalidEdit(completeDetails);
    QTest::newRow("support closed without notes")
        << support << u"Resolved"_s << std::optional<QString>() << invalidEdit(completeDetails);
    // A verification of a single space counts as missing and gets its own message.
    QTest::newRow("support closed without verification")
        << support << u"Closed"_s << std::optional(supportSummary(u" "_s, u"Updated the hours."_s))
        << invalidEdit(verificationMessage);
    QTest::newRow("support closed with complete details")
        << support << u"Done"_s << std::optional(supportSummary(u"Checked."_s, u"Updated."_s)) << saved;
    QTest::newRow("support opened with plain notes") << support << u"Inbox"_s << plain << saved;
    QTest::newRow("task closed with plain notes")
        << std::optional<QString>(u"Task"_s) << u"Done"_s << plain << saved;
}

void NotionCreateTests::createRefusesClosingWithoutDetails()
{
    QFETCH(std::optional<QString>, workType);
    QFETCH(QString, status);
    QFETCH(std::optional<QString>, summary);
    QFETCH(QString, expected);

    WorkDraft draft = taskDraft();
    draft.workType = workType;
    draft.status = status;
    draft.summary = summary;
    // Answers for a complete create are set up for the refused rows as well, so a missing write
    // comes from the check and not from a missing answer.
    serveCreate(draft);
    QCOMPARE(outcome(create(draft)), expected);
    QCOMPARE(wrote(), expected == saved);
}

void NotionCreateTests::linkedPages_data()
{
    QTest::addColumn<std::optional<QString>>("workType");
    QTest::addColumn<QStringList>("clientIDs");
    QTest::addColumn<Page>("project");
    QTest::addColumn<QString>("expected");

    const std::optional<QString> support = u"Support"_s;
    const std::optional<QString> task = u"Task"_s;
    // Builds a project whose Client property is replaced by raw JSON, to give it shapes that a
    // list of ids cannot express. An undefined value stands for a page without the property.
    const auto withClient = [](const QJsonValue &client) {
        Page project = projectPage(projectA, {clientA});
        project.replaced.insert(u"Client"_s, client);
        return project;
    };
    // One client is visible and more are said to exist, so neither a match nor a mismatch with
    // clientB can be established.
    Page partly = projectPage(projectA, {clientA});
    partly.hasMore.insert(u"Client"_s, true);
    const QString otherClient =
        invalidEdit(u"A selected project belongs to a different client. Check the client "
                    u"and project links before saving."_s);
    const QString unchecked =
        invalidEdit(u"The project's client links could not be checked. Refresh the project "
                    u"in Notion before linking support."_s);

    // Support needs one client in common: {A} against {B} is refused, {A, B} against {B} passes,
    // and a project without clients contradicts nothing and passes.
    QTest::newRow("support: project of another client")
        << support << QStringList{clientB} << projectPage(projectA, {clientA}) << otherClient;
    QTest::newRow("support: project shares one client")
        << support << QStringList{clientB} << projectPage(projectA, {clientA, clientB}) << saved;
    QTest::newRow("support: project without clients")
        << support << QStringList{clientB} << projectPage(projectA, {}) << saved;
    QTest::newRow("support: client links partly loaded")
        << support << QStringList{clientB} << partly
        << invalidEdit(
               u"A project's client links are only partly loaded. Check them in Notion before linking "
               u"support."_s);
    QTest::newRow("support: no Client property")
        << support << QStringList{clientB} << withClient(QJsonValue::Undefined) << unchecked;
    QTest::newRow("support: Client not a relation")
        << support << QStringList{clientB} << withClient(QJsonObject{{u"type"_s, u"rich_text"_s}})
        << unchecked;
    QTest::newRow("support: relation list holds a text")
        << support << QStringList{clientB}
        << withClient(QJsonObject{{u"type"_s, u"relation"_s}, {u"relation"_s, QJsonArray{clientB}}})
        << unchecked;
    // The property is as unreadable as in the refused row above, but with no chosen client there
    // is nothing to compare it with.
    QTest::newRow("support without chosen clients: no client check")
        << support << QStringList() << withClient(QJsonValue::Undefined) << saved;
    QTest::newRow("task: no client check")
        << task << QStringList{clientB} << projectPage(projectA, {clientA}) << saved;
    // The page has the project's id but lies in the tasks source. This membership check holds for
    // a plain task too, unlike the comparison of clients.
    Page foreign = projectPage(projectA, {});
    foreign.collection = PelmCollection::tasks;
    QTest::newRow("project id of a task page")
        << task << QStringList() << foreign
        << invalidEdit(u"This record is outside the Pelm Projects source."_s);
    QTest::newRow("client id of a project page")
        << task << QStringList{projectB} << projectPage(projectA, {})
        << invalidEdit(u"This record is outside the Pelm Clients source."_s);
}

void NotionCreateTests::linkedPages()
{
    QFETCH(std::optional<QString>, workType);
    QFETCH(QStringList, clientIDs);
    QFETCH(Page, project);
    QFETCH(QString, expected);

    serve(project);
    WorkDraft draft = taskDraft();
    draft.workType = workType;
    draft.projectIDs = {projectA};
    draft.clientIDs = clientIDs;
    serveCreate(draft);
    QCOMPARE(outcome(create(draft)), expected);
    QCOMPARE(wrote(), expected == saved);
}

// The shared helper must add the columns expectedIdentity, expected and asked, since QFETCH looks
// a column up by name and needs its exact type.
void NotionCreateTests::identityBeforeTheWrite_data()
{
    addIdentityRows();
}

void NotionCreateTests::identityBeforeTheWrite()
{
    QFETCH(std::optional<NotionIdentity>, expectedIdentity);
    QFETCH(QString, expected);
    QFETCH(bool, asked);

    const WorkDraft draft = taskDraft();
    serveCreate(draft);
    QCOMPARE(outcome(create(draft, expectedIdentity)), expected);
    // Some rows are decided with a request for the current user and others without one; asked says
    // which.
    QCOMPARE(calls().contains(usersMe().join(u' ')), asked);
    QCOMPARE(wrote(), expected == saved);
}

void NotionCreateTests::failedWriteIsUnknown_data()
{
    addFailedWriteRows();
}

// After a failed answer the page may or may not exist in Notion, so the error says that the result
// is unknown instead of claiming that nothing was saved. No read-back follows, as there is no id
// to read.
void NotionCreateTests::failedWriteIsUnknown()
{
    QFETCH(FakeNotionTransport::Answer, answer);

    m_transport->answer(post(), answer);
    QCOMPARE(outcome(create(taskDraft())), describe(PelmDataError::sourceUnavailable(saveUnknown)));
    QCOMPARE(calls().constLast(), post().join(u' '));
}

// The class is declared in a .cpp file, so its moc output has to be included after the
// declaration.
PELM_TEST_CLASS(NotionCreateTests)
#include "NotionCreateTests.moc"
