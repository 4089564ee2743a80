/*
 * Sends edits of tasks and projects through the update path and checks the outcome, whether a
 * write took place and which helper runs were made. The path has a fixed order: read the page,
 * refuse what that page rules out, read the schema, read linked records for a support edit, check
 * the identity, read the page again, write, and read back. Most tests take a current page and a
 * WorkChange from their rows, have the fixture serve the pages, call update and compare the
 * outcome as text. A refusal must leave no write behind, whereas a read-back mismatch is reported
 * after the write has been made.
 */
#include "support/TestRegistry.h"
#include "support/WritingFixture.h"

using namespace PelmCore;
using namespace PelmTest;
using namespace PelmTest::WritingFixture;
using namespace Qt::StringLiterals;

// Updates against an in-process transport: every refusal before the write, the read-back
// comparison and the exact helper runs each step makes.
class NotionUpdateTests final : public FakeWorkspaceTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, not just once per slot, and cleanup
    // also runs after a failed check.
    void init() { setUpWorkspace(); }
    void cleanup() { restoreBrand(); }

    void refusedBeforeAnyRun_data();
    void refusedBeforeAnyRun();
    void updateRunsItsStepsInOrder();
    void lastEditedCheck_data();
    void lastEditedCheck();
    void partlyLoadedRelations_data();
    void partlyLoadedRelations();
    void supportCompletionRule_data();
    void supportCompletionRule();
    void nothingToChange_data();
    void nothingToChange();
    void writeBody_data();
    void writeBody();
    void updateReadBack_data();
    void updateReadBack();
    void supportEditChecksTheResultingLinks_data();
    void supportEditChecksTheResultingLinks();
    void identityBeforeTheWrite_data();
    void identityBeforeTheWrite();
    void failedWriteIsUnknown_data();
    void failedWriteIsUnknown();
};

// Each change sets a title, so it cannot be refused for having nothing to change. What is wrong is
// either the collection or the id.
void NotionUpdateTests::refusedBeforeAnyRun_data()
{
    QTest::addColumn<WorkChange>("change");

    WorkChange client(PelmCollection::clients, clientA, false);
    client.title = u"Renamed"_s;
    WorkChange shortID(PelmCollection::tasks, u"abc"_s, false);
    shortID.title = u"Renamed"_s;
    // The id becomes part of a helper command line, where a leading hyphen could be taken for an
    // option.
    WorkChange optionLike(PelmCollection::tasks, u"-x"_s, false);
    optionLike.title = u"Renamed"_s;

    QTest::newRow("a client") << client;
    QTest::newRow("a three-letter id") << shortID;
    QTest::newRow("an option-like id") << optionLike;
}

// No page is served here: the empty call list shows that the refusal comes from the change alone.
void NotionUpdateTests::refusedBeforeAnyRun()
{
    QFETCH(WorkChange, change);

    QCOMPARE(outcome(update(change)),
             invalidEdit(u"Only valid Pelm projects and work items can be edited here."_s));
    QCOMPARE(calls(), QStringList());
}

// Follows one successful edit from start to finish. It combines a support request, new client
// links, an expected edit time and an expected identity, so that the optional steps take part as
// well.
void NotionUpdateTests::updateRunsItsStepsInOrder()
{
    const Page current = supportTask(u"Doing"_s, u"Front desk report"_s);
    WorkChange change = taskChange();
    // The surrounding spaces and line break must be gone both from the body that is written and
    // from the record that is returned.
    change.title = u"  Fix the booking hours \n"_s;
    change.clientIDs = QStringList{clientA};
    change.expectedLastEditedAt = seenEdit;
    serveUpdate(current, change);

    // Passing an expected person is what brings in the users/me run, which comes after the linked
    // records and before the second page read.
    const auto result = update(change, person(alex));
    QCOMPARE(outcome(result), saved);
    // The result has to describe the page after the write: the change was based on seenEdit, yet
    // the returned record carries laterEdit.
    QCOMPARE(result->value().title, u"Fix the booking hours"_s);
    QCOMPARE(result->value().lastEditedAt, std::optional(laterEdit));

    // A support edit of the client links checks the project the request keeps against them.
    QCOMPARE(calls(), (QStringList{pageRead(taskID).join(u' '), schemaRead(PelmCollection::tasks).join(u' '),
                                   pageRead(projectA).join(u' '), pageRead(clientA).join(u' '),
                                   usersMe().join(u' '), pageRead(taskID).join(u' '),
                                   patch(taskID).join(u' '), pageRead(taskID).join(u' ')}));
    // Holds the two changed fields and nothing else. The expected edit time steers the update but
    // is not sent as a property.
    const QJsonObject properties{
        {u"Task"_s,
         QJsonObject{
             {u"title"_s, QJsonArray{QJsonObject{
                              {u"text"_s, QJsonObject{{u"content"_s, u"Fix the booking hours"_s}}}}}}}},
        {u"Client Relation"_s, QJsonObject{{u"relation"_s, QJsonArray{QJsonObject{{u"id"_s, clientA}}}}}}};
    // Index 6 is the write, after six reads. The seven other runs must carry no input.
    QCOMPARE(m_transport->calls().at(6).input, std::optional(json({{u"properties"_s, properties}})));
    for (const qsizetype read : {0, 1, 2, 3, 4, 5, 7})
        QVERIFY(!m_transport->calls().at(read).input);
}

// The expected time is compared as text, not as a point in time. Any difference counts as a
// conflict, and so does a missing or non-text value on the page.
void NotionUpdateTests::lastEditedCheck_data()
{
    QTest::addColumn<QJsonValue>("pageEdited");
    QTest::addColumn<std::optional<QString>>("expectedEdited");
    QTest::addColumn<QString>("expected");

    // Without an expected time there is no check, so a page that now carries laterEdit is still
    // written.
    QTest::newRow("no expected time: the page changed since is still written")
        << QJsonValue(laterEdit) << std::optional<QString>() << saved;
    QTest::newRow("unchanged since read") << QJsonValue(seenEdit) << std::optional(seenEdit) << saved;
    QTest::newRow("changed since read") << QJsonValue(laterEdit) << std::optional(seenEdit) << conflict;
    // Written without milliseconds, the time no longer equals the expected text, so the update is
    // refused although the instant is the same.
    QTest::newRow("same instant written another way")
        << QJsonValue(u"2026-11-20T14:05:00Z"_s) << std::optional(seenEdit) << conflict;
    QTest::newRow("no last_edited_time")
        << QJsonValue(QJsonValue::Undefined) << std::optional(seenEdit) << conflict;
    QTest::newRow("last_edited_time not a text") << QJsonValue(42) << std::optional(seenEdit) << conflict;
}

// The same page goes through with or without a conflict depending on the two times alone.
void NotionUpdateTests::lastEditedCheck()
{
    QFETCH(QJsonValue, pageEdited);
    QFETCH(std::optional<QString>, expectedEdited);
    QFETCH(QString, expected);

    Page current;
    current.lastEdited = pageEdited;
    WorkChange change = taskChange();
    change.title = u"Renamed"_s;
    change.expectedLastEditedAt = expectedEdited;
    serveUpdate(current, change);

    QCOMPARE(outcome(update(change)), expected);
    // A conflict must prevent the write. The single page read checked below also shows that it is
    // found before the schema is asked for.
    QCOMPARE(wrote(), expected == saved);
    if (expected == conflict)
        QCOMPARE(calls(), QStringList{pageRead(taskID).join(u' ')});
}

// Covers pages whose relation has more links than were read. A relation is written as a complete
// list, so replacing one that was read in part could drop links nobody has seen.
void NotionUpdateTests::partlyLoadedRelations_data()
{
    QTest::addColumn<Page>("current");
    QTest::addColumn<WorkChange>("change");
    QTest::addColumn<QString>("expected");

    // Takes the page by value, so the shared pages stay unchanged from row to row. The flag is set
    // for one named property.
    const auto withMore = [](Page page, const QString &property, const QJsonValue &hasMore) {
        page.hasMore.insert(property, hasMore);
        return page;
    };
    Page task;
    task.workType = u"Task"_s;
    task.projectIDs = {projectA};
    task.clientIDs = {clientA};
    Page support = task;
    support.workType = u"Support"_s;
    // Uses taskID as the project's id because the projectClients change below addresses the same
    // id.
    Page project = projectPage(taskID, {clientA});

    WorkChange clients = taskChange();
    clients.clientIDs = QStringList{clientA, clientB};
    WorkChange projects = taskChange();
    projects.projectIDs = QStringList{projectA};
    WorkChange emptyClients = taskChange();
    // An empty list is a real change that removes all links. Leaving clientIDs unset would mean
    // keeping them.
    emptyClients.clientIDs = QStringList();
    WorkChange title = taskChange();
    title.title = u"Renamed"_s;
    WorkChange projectClients(PelmCollection::projects, taskID, false);
    projectClients.clientIDs = QStringList{clientA};
    // Starts from the change of client links and adds the work type, so the row tests the type the
    // page will have after the edit.
    WorkChange becomesSupport = clients;
    becomesSupport.workType = u"Support"_s;

    QTest::newRow("replaced client links partly loaded")
        << withMore(task, u"Client Relation"_s, true) << clients << invalidEdit(partlyLoaded);
    QTest::newRow("emptying partly loaded client links")
        << withMore(task, u"Client Relation"_s, true) << emptyClients << invalidEdit(partlyLoaded);
    // The project links are neither written nor checked for an ordinary task, so having read them
    // in part does no harm.
    QTest::newRow("kept project links partly loaded")
        << withMore(task, u"Project Relation"_s, true) << clients << saved;
    // A support request checks its projects against its clients, so links that are kept must be
    // fully known as well.
    QTest::newRow("support request: kept project links partly loaded")
        << withMore(support, u"Project Relation"_s, true) << clients << invalidEdit(supportPartlyLoaded);
    // The page is still a task, but the resulting work type decides, so the stricter rule already
    // applies.
    QTest::newRow("becoming support: kept project links partly loaded")
        << withMore(task, u"Project Relation"_s, true) << becomesSupport << invalidEdit(supportPartlyLoaded);
    // Both rules would refuse this edit. The message about the replaced relation wins over the one
    // for support requests.
    QTest::newRow("support request: replaced links come first")
        << withMore(support, u"Project Relation"_s, true) << projects << invalidEdit(partlyLoaded);
    // A change of title touches no links, so even a support request is not held back by a relation
    // read in part.
    QTest::newRow("support request: links untouched")
        << withMore(support, u"Project Relation"_s, true) << title << saved;
    QTest::newRow("project's client links partly loaded")
        << withMore(project, u"Client"_s, true) << projectClients << invalidEdit(partlyLoaded);
    QTest::newRow("has_more false") << withMore(task, u"Client Relation"_s, false) << clients << saved;
    // Just the JSON value true counts as more links to come; the text "true" does not.
    QTest::newRow("has_more not a Boolean")
        << withMore(task, u"Client Relation"_s, u"true"_s) << clients << saved;
}

void NotionUpdateTests::partlyLoadedRelations()
{
    QFETCH(Page, current);
    QFETCH(WorkChange, change);
    QFETCH(QString, expected);

    serveUpdate(current, change);
    QCOMPARE(outcome(update(change)), expected);
    QCOMPARE(wrote(), expected == saved);
}

// A support request needs complete details when it is closed. The rows show what sets the check
// off: moving to another closed status, turning a closed task into a support request, or replacing
// details that were complete. Other edits of an already closed request pass.
void NotionUpdateTests::supportCompletionRule_data()
{
    QTest::addColumn<Page>("current");
    QTest::addColumn<WorkChange>("change");
    QTest::addColumn<QString>("expected");

    const QString plainNotes = u"The front desk reported the wrong hours."_s;
    const QString complete = supportSummary(u"Checked the page."_s, u"Updated the hours."_s);
    // The first part, on how the fix was checked, is left empty, so the details are incomplete in
    // that one respect and get their own message.
    const QString unverified = supportSummary(QString(), u"Updated the hours."_s);
    // Has a closed status and plain notes but is not a support request yet, so nothing has checked
    // its details so far.
    Page formerTask = supportTask(u"Resolved"_s, plainNotes);
    formerTask.workType = u"Task"_s;
    Page openTask = formerTask;
    openTask.status = u"Doing"_s;
    Page noStatus = supportTask(u"Doing"_s, plainNotes);
    noStatus.status.reset();

    const auto change = [](const std::function<void(WorkChange &)> &edit) {
        WorkChange result = taskChange();
        edit(result);
        return result;
    };
    const WorkChange retitle = change([](WorkChange &c) { c.title = u"Renamed"_s; });
    const WorkChange close = change([](WorkChange &c) { c.status = u"Closed"_s; });
    const WorkChange reopen = change([](WorkChange &c) { c.status = u"Doing"_s; });
    // Sets the status the page already has, Done, which must not count as closing the request
    // again.
    const WorkChange sameStatus = change([](WorkChange &c) { c.status = u"Done"_s; });
    const WorkChange toSupport = change([](WorkChange &c) { c.workType = u"Support"_s; });
    const WorkChange unverify = change([&](WorkChange &c) { c.summary = unverified; });
    const WorkChange plainSummary = change([](WorkChange &c) { c.summary = u"Fixed it."_s; });

    QTest::newRow("closed request retitled: rule not run")
        << supportTask(u"Done"_s, plainNotes) << retitle << saved;
    // Done and Closed both end a request, yet moving from one to the other runs the check again.
    QTest::newRow("closed request set to Closed")
        << supportTask(u"Done"_s, plainNotes) << close << invalidEdit(completeDetails);
    QTest::newRow("closed request given its own status")
        << supportTask(u"Done"_s, plainNotes) << sameStatus << saved;
    QTest::newRow("open request closed without details")
        << supportTask(u"Doing"_s, plainNotes) << close << invalidEdit(completeDetails);
    QTest::newRow("open request closed without notes")
        << supportTask(u"Doing"_s, std::nullopt) << close << invalidEdit(completeDetails);
    // A page without a status is treated as open, so closing it needs the details too.
    QTest::newRow("request without status closed") << noStatus << close << invalidEdit(completeDetails);
    QTest::newRow("open request closed with complete details")
        << supportTask(u"Doing"_s, complete) << close << saved;
    QTest::newRow("closed request reopened") << supportTask(u"Done"_s, plainNotes) << reopen << saved;
    QTest::newRow("resolved task becomes a support request")
        << formerTask << toSupport << invalidEdit(completeDetails);
    QTest::newRow("open task becomes a support request") << openTask << toSupport << saved;
    // The status stays Done, but the edit would remove the check from complete details, so it is
    // refused.
    QTest::newRow("closed request's details lose their verification")
        << supportTask(u"Done"_s, complete) << unverify << invalidEdit(verificationMessage);
    // There were no complete details to lose, so replacing plain notes with other plain notes is
    // allowed.
    QTest::newRow("closed request's plain notes rewritten: rule not run")
        << supportTask(u"Done"_s, plainNotes) << plainSummary << saved;
    QTest::newRow("closed request's details replaced by plain notes")
        << supportTask(u"Done"_s, complete) << plainSummary << invalidEdit(completeDetails);
}

// Refused rows are served like the accepted ones, so a refusal stems from the rule and not from an
// unanswered run.
void NotionUpdateTests::supportCompletionRule()
{
    QFETCH(Page, current);
    QFETCH(WorkChange, change);
    QFETCH(QString, expected);

    serveUpdate(current, change);
    QCOMPARE(outcome(update(change)), expected);
    // The rule runs on the page as read, before the schema is asked.
    if (expected != saved)
        QCOMPARE(calls(), QStringList{pageRead(taskID).join(u' ')});
}

// Both changes set something, but neither leads to a property that could be written.
void NotionUpdateTests::nothingToChange_data()
{
    QTest::addColumn<Page>("current");
    QTest::addColumn<WorkChange>("change");

    WorkChange onlyTime = taskChange();
    // The expected edit time is a condition for the update, not a field, so on its own it changes
    // nothing.
    onlyTime.expectedLastEditedAt = seenEdit;
    WorkChange noProjects(PelmCollection::projects, projectA, false);
    // A project has no project links of its own, so the empty list has no property to go to.
    noProjects.projectIDs = QStringList();

    QTest::newRow("only the expected edit time") << Page() << onlyTime;
    QTest::newRow("a project's empty project links") << projectPage(projectA, {clientA}) << noProjects;
}

// No write may happen. The reads made before the refusal are not fixed here.
void NotionUpdateTests::nothingToChange()
{
    QFETCH(Page, current);
    QFETCH(WorkChange, change);

    serveUpdate(current, change);
    QCOMPARE(outcome(update(change)), invalidEdit(u"Select at least one field to change."_s));
    QVERIFY(!wrote());
}

void NotionUpdateTests::writeBody_data()
{
    QTest::addColumn<WorkChange>("change");
    QTest::addColumn<QByteArray>("body");

    Page current;
    WorkChange clear = taskChange();
    // Clearing has its own flag because an unset dueDate means that the date is left alone.
    clear.clearDueDate = true;
    WorkChange blank = taskChange();
    // Trimming leaves nothing, and the notes are then written as an empty list rather than as one
    // item with empty text.
    blank.summary = u" \n\t "_s;

    QTest::newRow("cleared due date") << clear << QByteArray(R"({"properties":{"Due Date":{"date":null}}})");
    QTest::newRow("blank summary") << blank << QByteArray(R"({"properties":{"Notes":{"rich_text":[]}}})");
}

// The body goes on standard input, compact, and holds only what the change sets.
void NotionUpdateTests::writeBody()
{
    QFETCH(WorkChange, change);
    QFETCH(QByteArray, body);

    // The page starts with a date and notes, so both edits have something to remove.
    Page current;
    current.dueDate = u"2026-12-01"_s;
    current.notes = u"Old notes"_s;
    serveUpdate(current, change);

    QCOMPARE(outcome(update(change)), saved);
    const QList<FakeNotionTransport::Call> &calls = m_transport->calls();
    // Finds the write by its arguments, so the test does not depend on how many reads come before
    // it.
    const auto write = std::find_if(calls.cbegin(), calls.cend(), [](const FakeNotionTransport::Call &call) {
        return call.arguments == patch(taskID);
    });
    // Must come before the dereference below, which would be invalid if no write was made.
    QVERIFY(write != calls.cend());
    // Compares bytes, so added whitespace or an extra property would fail the test.
    QCOMPARE(write->input, std::optional(body));
}

// Each row makes one change and then alters the page that is read back. The rows fix how strictly
// each field is compared: texts exactly after trimming, people and links as sets, and untouched
// fields not at all.
void NotionUpdateTests::updateReadBack_data()
{
    QTest::addColumn<WorkChange>("change");
    QTest::addColumn<PageEdit>("readBack");
    QTest::addColumn<QString>("expected");

    const auto change = [](const std::function<void(WorkChange &)> &edit) {
        WorkChange result = taskChange();
        edit(result);
        return result;
    };
    // Leaves the page as the change made it, which stands for a write that Notion applied in full.
    const PageEdit asWritten = [](Page &) {};
    const WorkChange title = change([](WorkChange &c) { c.title = u"  Renamed \n"_s; });
    const WorkChange status = change([](WorkChange &c) { c.status = u"Doing"_s; });
    const WorkChange priority = change([](WorkChange &c) { c.priority = u"P1"_s; });
    const WorkChange owners = change([](WorkChange &c) { c.ownerIDs = QStringList{alex, sam}; });
    const WorkChange due = change([](WorkChange &c) { c.dueDate = u"2026-12-24"_s; });
    const WorkChange clear = change([](WorkChange &c) { c.clearDueDate = true; });
    const WorkChange notes = change([](WorkChange &c) { c.summary = u"\n Checked with the clinic. "_s; });
    const WorkChange blank = change([](WorkChange &c) { c.summary = u"   "_s; });
    const WorkChange projects = change([](WorkChange &c) { c.projectIDs = QStringList{projectA, projectB}; });
    const WorkChange clients = change([](WorkChange &c) { c.clientIDs = QStringList{clientB}; });
    const WorkChange workType = change([](WorkChange &c) { c.workType = u"Support"_s; });

    QTest::newRow("title written trimmed") << title << asWritten << saved;
    // The page holds the untrimmed text from the change. That is still a mismatch, because the
    // trimmed title is what was sent.
    QTest::newRow("title differs") << title << PageEdit([](Page &p) { p.title = u"  Renamed \n"_s; })
                                   << readbackFailed;
    QTest::newRow("status missing") << status << PageEdit([](Page &p) { p.status.reset(); })
                                    << readbackFailed;
    QTest::newRow("status in another case")
        << status << PageEdit([](Page &p) { p.status = u"doing"_s; }) << readbackFailed;
    QTest::newRow("priority differs")
        << priority << PageEdit([](Page &p) { p.priority = u"P2"_s; }) << readbackFailed;
    QTest::newRow("owners in another order") << owners << PageEdit([](Page &p) {
        p.ownerIDs = {sam, alex};
    }) << saved;
    // A repeated id does not matter: alex, sam, alex equals alex, sam.
    QTest::newRow("owners with a repeat") << owners << PageEdit([](Page &p) {
        p.ownerIDs = {alex, sam, alex};
    }) << saved;
    QTest::newRow("owner missing") << owners << PageEdit([](Page &p) { p.ownerIDs = {alex}; })
                                   << readbackFailed;
    // Ids are compared by value, so upper case without hyphens still matches alex.
    QTest::newRow("owner id read back in another form") << owners << PageEdit([](Page &p) {
        p.ownerIDs = {QString(alex).remove(u'-').toUpper(), sam};
    }) << saved;
    QTest::newRow("due day written") << due << asWritten << saved;
    // The day is the same, but a time was added, so the value is not the one that was written.
    QTest::newRow("due day back with a time")
        << due << PageEdit([](Page &p) { p.dueDate = u"2026-12-24T09:00:00.000+01:00"_s; }) << readbackFailed;
    QTest::newRow("cleared due date gone") << clear << asWritten << saved;
    QTest::newRow("cleared due date still there")
        << clear << PageEdit([](Page &p) { p.dueDate = u"2026-12-01"_s; }) << readbackFailed;
    QTest::newRow("notes written trimmed") << notes << asWritten << saved;
    QTest::newRow("notes back untrimmed")
        << notes << PageEdit([](Page &p) { p.notes = u"\n Checked with the clinic. "_s; }) << readbackFailed;
    // A blank summary clears the notes, so finding no notes is the expected result.
    QTest::newRow("blank notes back as none") << blank << asWritten << saved;
    QTest::newRow("blank notes, old notes still there")
        << blank << PageEdit([](Page &p) { p.notes = u"Old notes"_s; }) << readbackFailed;
    QTest::newRow("project links in another order") << projects << PageEdit([](Page &p) {
        p.projectIDs = {projectB, projectA};
    }) << saved;
    QTest::newRow("project link missing")
        << projects << PageEdit([](Page &p) { p.projectIDs = {projectA}; }) << readbackFailed;
    QTest::newRow("client links differ")
        << clients << PageEdit([](Page &p) { p.clientIDs = {clientA}; }) << readbackFailed;
    QTest::newRow("work type differs")
        << workType << PageEdit([](Page &p) { p.workType = u"Task"_s; }) << readbackFailed;
    // The status differs from the page before the write, but the change set just the title, so
    // someone else's edit is not reported as a failed save.
    QTest::newRow("a field the change leaves may differ")
        << title << PageEdit([](Page &p) { p.status = u"Blocked"_s; }) << saved;
    // The page is checked as a record before its fields are compared, so this row and the next get
    // that check's error instead of the mismatch message.
    QTest::newRow("read-back outside the source")
        << title << PageEdit([](Page &p) { p.collection = PelmCollection::projects; })
        << invalidEdit(u"This record is outside the Pelm Tasks source."_s);
    QTest::newRow("read-back without a title")
        << title << PageEdit([](Page &p) { p.title.clear(); })
        << describe(PelmDataError::invalidResponse(u"Notion returned a record without an ID or title."_s));
}

void NotionUpdateTests::updateReadBack()
{
    QFETCH(WorkChange, change);
    QFETCH(PageEdit, readBack);
    QFETCH(QString, expected);

    // These values differ from what the changes set, such as Inbox against Doing and P2 against
    // P1, so an edit that had no effect could not pass as saved.
    Page current;
    current.status = u"Inbox"_s;
    current.priority = u"P2"_s;
    current.ownerIDs = {alex};
    current.dueDate = u"2026-12-01"_s;
    current.notes = u"Old notes"_s;
    current.projectIDs = {projectA};
    current.clientIDs = {clientA};
    current.workType = u"Task"_s;
    // The change is applied first and the row's alteration second. In the other order the change
    // could overwrite the difference the row is meant to show.
    Page after = applied(current, change);
    readBack(after);
    serveInTurn(current, after);
    // The write's own answer is an empty object, so the returned record cannot have come from it.
    m_transport->answer(patch(taskID), QByteArray("{}"));

    const auto result = update(change);
    QCOMPARE(outcome(result), expected);
    // Holds for failing rows too: a mismatch is noticed after Notion has been written to.
    QVERIFY(wrote());
    if (expected == saved)
        QCOMPARE(result->value().id, taskID);
}

// The check uses the links the request would have after the edit: replaced links from the change
// and kept ones from the page. The last column lists the linked records read, projects before
// clients.
void NotionUpdateTests::supportEditChecksTheResultingLinks_data()
{
    QTest::addColumn<WorkChange>("change");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("linkedReads");

    const QString otherClient =
        invalidEdit(u"A selected project belongs to a different client. Check the client "
                    u"and project links before saving."_s);
    WorkChange clients = taskChange();
    clients.clientIDs = QStringList{clientB};
    WorkChange projects = taskChange();
    projects.projectIDs = QStringList{projectB};
    WorkChange both = clients;
    both.projectIDs = QStringList{projectB};

    // The request links project A (client A) and client A.
    QTest::newRow("new client against the kept project") << clients << otherClient << QStringList{projectA};
    // The kept client is read as well, although the change does not mention it.
    QTest::newRow("new project against the kept client")
        << projects << saved << QStringList{projectB, clientA};
    QTest::newRow("both replaced") << both << saved << QStringList{projectB, clientB};
}

void NotionUpdateTests::supportEditChecksTheResultingLinks()
{
    QFETCH(WorkChange, change);
    QFETCH(QString, expected);
    QFETCH(QStringList, linkedReads);

    // The open status keeps the completion rule out of the way, so missing notes do not matter
    // here.
    serveUpdate(supportTask(u"Doing"_s, std::nullopt), change);
    QCOMPARE(outcome(update(change)), expected);
    QStringList expectedCalls{pageRead(taskID).join(u' '), schemaRead(PelmCollection::tasks).join(u' ')};
    for (const QString &id : linkedReads)
        expectedCalls.append(pageRead(id).join(u' '));
    // Compares just the start of the call list, because a saved row goes on with the later steps
    // of the update.
    QCOMPARE(calls().mid(0, expectedCalls.size()), expectedCalls);
}

void NotionUpdateTests::identityBeforeTheWrite_data()
{
    // The helper has to add the columns expectedIdentity, expected and asked, since QFETCH looks
    // them up by name.
    addIdentityRows();
}

void NotionUpdateTests::identityBeforeTheWrite()
{
    QFETCH(std::optional<NotionIdentity>, expectedIdentity);
    QFETCH(QString, expected);
    QFETCH(bool, asked);

    WorkChange change = taskChange();
    change.title = u"Renamed"_s;
    serveUpdate(Page(), change);
    QCOMPARE(outcome(update(change, expectedIdentity)), expected);
    // Checks whether the account was asked for at all, separately from the outcome, so a skipped
    // identity check cannot go unnoticed.
    QCOMPARE(calls().contains(usersMe().join(u' ')), asked);
    QCOMPARE(wrote(), expected == saved);
}

void NotionUpdateTests::failedWriteIsUnknown_data()
{
    // The shared rows must provide a column named answer, which holds what the write gets back.
    addFailedWriteRows();
}

// Once the write has started, a failure cannot say whether Notion applied it; nothing is read back.
void NotionUpdateTests::failedWriteIsUnknown()
{
    QFETCH(FakeNotionTransport::Answer, answer);

    WorkChange change = taskChange();
    change.title = u"Renamed"_s;
    serveUpdate(Page(), change);
    // Set after serveUpdate so that the row's answer is the one the write receives.
    m_transport->answer(patch(taskID), answer);
    // Whatever the answer was, the caller gets the same message that the result of the save is
    // unknown, not the underlying error.
    QCOMPARE(outcome(update(change)), describe(PelmDataError::sourceUnavailable(saveUnknown)));
    QCOMPARE(calls().constLast(), patch(taskID).join(u' '));
}

PELM_TEST_CLASS(NotionUpdateTests)
#include "NotionUpdateTests.moc"
