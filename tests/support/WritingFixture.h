/*
 * Stands in for Notion while the service updates or creates pages, so the reads, the write and the
 * read back run without a network. A test describes a page as a Page, pageJson turns it into
 * Notion's JSON, and FakeWorkspaceTest registers that JSON under the helper arguments that
 * pageRead, patch and the like spell out. applied and pageOfDraft work out how the page should
 * look after the write, which is what the read back is given. setUpWorkspace has to come before
 * everything else in that class, since it makes the transport, and restoreBrand has to follow the
 * test.
 */
#pragma once

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/support/SupportDetails.h"
#include "support/FakeNotionTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Pages, schemas and helper runs of a small workspace for the guarded writes, answered in process.
namespace PelmTest::WritingFixture {

using namespace PelmCore;
using namespace Qt::StringLiterals;

// The ways a started write can fail: whatever the reason, the outcome is unknown.
inline void addFailedWriteRows()
{
    QTest::addColumn<FakeNotionTransport::Answer>("answer");

    QTest::newRow("helper timed out")
        << FakeNotionTransport::Answer(PelmDataError::sourceUnavailable(u"Notion did not answer in time."_s));
    QTest::newRow("helper failed") << FakeNotionTransport::Answer(PelmDataError::sourceUnavailable(
        u"Notion could not complete this request. Check your connection and sign-in."_s));
    QTest::newRow("answer too large")
        << FakeNotionTransport::Answer(PelmDataError::invalidResponse(u"Notion returned too much data."_s));
}

// The table behind dataSource is a static inside that function, so it is ready here whatever order
// the globals are initialised in.
inline const QString tasksSource = SeededWorkspace::dataSource(u"tasks"_s);

// The last digit of an identifier shows up in made-up names: projectPage(projectB, …) is titled
// "Project 2", and the owner alex is served as "Person 1".
inline const QString taskID = u"7a5c0000-0000-4000-8000-000000000001"_s;
inline const QString projectA = u"7a5c0000-0000-4000-8000-000000000101"_s;
inline const QString projectB = u"7a5c0000-0000-4000-8000-000000000102"_s;
inline const QString clientA = u"7a5c0000-0000-4000-8000-000000000201"_s;
inline const QString clientB = u"7a5c0000-0000-4000-8000-000000000202"_s;
inline const QString newPageID = u"7a5c0000-0000-4000-8000-000000000301"_s;
// Not the same identifier as SeededWorkspace::alex; setUpWorkspace signs in this one.
inline const QString alex = u"0e000000-0000-4000-8000-000000000001"_s;
inline const QString sam = u"0e000000-0000-4000-8000-000000000002"_s;

// Pages are served with seenEdit unless a test says otherwise, and applied() moves them to
// laterEdit, so the time tells a page before the write from the one after it.
inline const QString seenEdit = u"2026-11-20T14:05:00.000Z"_s;
inline const QString laterEdit = u"2026-11-21T09:00:00.000Z"_s;

// What outcome() gives for a success. The messages below are bare: a failure from outcome() has
// its kind in front, which invalidEdit() adds to an expected message.
inline const QString saved = u"saved"_s;
inline const QString saveUnknown = u"The save result is unknown. Check Notion before trying again."_s;
inline const QString completeDetails =
    u"Complete the structured support details before closing this request."_s;
inline const QString verificationMessage =
    u"Record how the result was verified before completing this support request."_s;
inline const QString partlyLoaded =
    u"This relation is only partly loaded. Open it in Notion before replacing its links."_s;
inline const QString supportPartlyLoaded =
    u"Support links are only partly loaded. Open them in Notion before changing client or project links."_s;

// One page as Notion serves it, from the fields the service reads.
struct Page {
    // A default Page is a task with a title and an edit time. Optional fields left unset are
    // missing from the JSON, not served as null.
    PelmCollection collection = PelmCollection::tasks;
    QString id = taskID;
    QString title = u"Fix the booking page"_s;
    std::optional<QString> status;
    std::optional<QString> priority;
    QStringList ownerIDs;
    std::optional<QString> dueDate;
    std::optional<QString> notes;
    QStringList projectIDs;
    QStringList clientIDs;
    std::optional<QString> workType;
    QJsonValue lastEdited = seenEdit; // undefined: no last_edited_time
    // Relation property name -> its "has_more" value.
    QHash<QString, QJsonValue> hasMore;
    // Property name -> the value that replaces it; an undefined value removes the property.
    QHash<QString, QJsonValue> replaced;
};

using PageEdit = std::function<void(Page &)>;

inline QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QJsonObject titleValue(const QString &text)
{
    return {{u"type"_s, u"title"_s}, {u"title"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

inline QJsonObject selectValue(const QString &name)
{
    return {{u"type"_s, u"select"_s}, {u"select"_s, QJsonObject{{u"name"_s, name}}}};
}

inline QJsonObject peopleValue(const QStringList &ids)
{
    QJsonArray people;
    for (const QString &id : ids)
        people.append(QJsonObject{
            {u"object"_s, u"user"_s}, {u"id"_s, id}, {u"name"_s, QString(u"Person "_s + id.right(1))}});
    return {{u"type"_s, u"people"_s}, {u"people"_s, people}};
}

// An undefined hasMore leaves "has_more" out; any other value is served as it is, even one of the
// wrong type, so a test can try a partly loaded relation or a malformed one.
inline QJsonObject relationValue(const QStringList &ids, const QJsonValue &hasMore)
{
    QJsonArray relation;
    for (const QString &id : ids)
        relation.append(QJsonObject{{u"id"_s, id}});
    QJsonObject value{{u"type"_s, u"relation"_s}, {u"relation"_s, relation}};
    if (!hasMore.isUndefined())
        value.insert(u"has_more"_s, hasMore);
    return value;
}

// Each relation pairs its property name with a pointer to the Page member holding its links, so
// pageJson can go through them without knowing the collection.
struct PropertyNames {
    QString title;
    QString owners;
    QString date;
    QList<std::pair<QString, QStringList Page::*>> relations;
};

// Anything but tasks and projects gets the names of a client page. Only tasks have both relations:
// the projectIDs of a project page, or the clientIDs of a client page, never reach the JSON.
inline PropertyNames namesOf(PelmCollection collection)
{
    if (collection == PelmCollection::tasks)
        return {u"Task"_s,
                u"Assignee"_s,
                u"Due Date"_s,
                {{u"Project Relation"_s, &Page::projectIDs}, {u"Client Relation"_s, &Page::clientIDs}}};
    if (collection == PelmCollection::projects)
        return {u"Project"_s, u"Owner"_s, u"Target Date"_s, {{u"Client"_s, &Page::clientIDs}}};
    return {u"Name"_s, u"Account Owner"_s, u"Next Review"_s, {{u"Projects"_s, &Page::projectIDs}}};
}

inline QJsonObject pageJson(const Page &page)
{
    const PropertyNames names = namesOf(page.collection);
    // Title and owners are served even when empty, as are the relations below, so an empty list
    // reads as "no links" and not as a missing property.
    QJsonObject properties{{names.title, titleValue(page.title)}, {names.owners, peopleValue(page.ownerIDs)}};
    if (page.status)
        properties.insert(u"Status"_s, selectValue(*page.status));
    if (page.priority)
        properties.insert(u"Priority"_s, selectValue(*page.priority));
    if (page.dueDate)
        properties.insert(names.date, QJsonObject{{u"type"_s, u"date"_s},
                                                  {u"date"_s, QJsonObject{{u"start"_s, *page.dueDate}}}});
    if (page.notes)
        properties.insert(u"Notes"_s, QJsonObject{{u"type"_s, u"rich_text"_s},
                                                  {u"rich_text"_s,
                                                   QJsonArray{QJsonObject{{u"plain_text"_s, *page.notes}}}}});
    for (const auto &[name, ids] : names.relations)
        properties.insert(name, relationValue(page.*ids, page.hasMore.value(name, QJsonValue::Undefined)));
    if (page.workType)
        properties.insert(u"Work Type"_s, selectValue(*page.workType));
    // Comes after all the regular properties, so that a replacement wins over the value built from
    // the page's fields and a removal finds something to remove.
    for (auto it = page.replaced.cbegin(); it != page.replaced.cend(); ++it) {
        if (it.value().isUndefined())
            properties.remove(it.key());
        else
            properties.insert(it.key(), it.value());
    }

    const QJsonObject parent{{u"type"_s, u"data_source_id"_s},
                             {u"data_source_id"_s, page.collection.dataSourceID()}};
    QJsonObject object{
        {u"object"_s, u"page"_s}, {u"id"_s, page.id}, {u"parent"_s, parent}, {u"properties"_s, properties}};
    if (!page.lastEdited.isUndefined())
        object.insert(u"last_edited_time"_s, page.lastEdited);
    return object;
}

// The page as Notion holds it once the change is written.
inline Page applied(Page page, const WorkChange &change)
{
    // Works on a copy of the page; a field the change leaves out keeps its present value.
    if (change.title)
        page.title = TextFolding::trimmed(*change.title);
    if (change.status)
        page.status = change.status;
    if (change.priority)
        page.priority = change.priority;
    if (change.ownerIDs)
        page.ownerIDs = *change.ownerIDs;
    // Clearing wins when a change asks for both a cleared and a new due date.
    if (change.clearDueDate)
        page.dueDate.reset();
    else if (change.dueDate)
        page.dueDate = change.dueDate;
    // A summary of blanks only removes the notes: "  " is trimmed to an empty text, the field
    // becomes absent, and pageJson leaves "Notes" out.
    if (change.summary) {
        const QString notes = TextFolding::trimmed(*change.summary);
        page.notes = notes.isEmpty() ? std::nullopt : std::optional(notes);
    }
    // Project links are taken over for tasks only; a page of another collection keeps those it
    // had.
    if (change.projectIDs && page.collection == PelmCollection::tasks)
        page.projectIDs = *change.projectIDs;
    if (change.clientIDs)
        page.clientIDs = *change.clientIDs;
    if (change.workType)
        page.workType = change.workType;
    // Moves even when the change sets no field at all.
    page.lastEdited = laterEdit;
    return page;
}

// The page a create should lead to, with title and summary trimmed as in applied(). Its edit time
// stays at the default, seenEdit, as nothing has edited it since.
inline Page pageOfDraft(const WorkDraft &draft, const QString &id)
{
    Page page;
    page.collection = draft.collection;
    page.id = id;
    page.title = TextFolding::trimmed(draft.title);
    page.status = draft.status;
    page.priority = draft.priority;
    page.ownerIDs = draft.ownerIDs;
    page.dueDate = draft.dueDate;
    if (draft.summary) {
        const QString notes = TextFolding::trimmed(*draft.summary);
        page.notes = notes.isEmpty() ? std::nullopt : std::optional(notes);
    }
    // For the other collections the draft's project links are dropped and the list stays empty.
    if (draft.collection == PelmCollection::tasks)
        page.projectIDs = draft.projectIDs;
    page.clientIDs = draft.clientIDs;
    page.workType = draft.workType;
    return page;
}

// The links agree with setUpWorkspace, where projectA belongs to clientA; a test of mismatched
// links has to change one side.
inline Page supportTask(const QString &status, const std::optional<QString> &notes)
{
    Page page;
    page.status = status;
    page.workType = u"Support"_s;
    page.notes = notes;
    page.projectIDs = {projectA};
    page.clientIDs = {clientA};
    return page;
}

inline Page projectPage(const QString &id, const QStringList &clientIDs)
{
    Page page;
    page.collection = PelmCollection::projects;
    page.id = id;
    page.title = u"Project "_s + id.right(1);
    page.clientIDs = clientIDs;
    return page;
}

inline Page clientPage(const QString &id)
{
    Page page;
    page.collection = PelmCollection::clients;
    page.id = id;
    page.title = u"Client "_s + id.right(1);
    return page;
}

// The report and the next action are fixed, so tests vary only the verification and the remedy;
// pass an empty string for one that is to be missing.
inline QString supportSummary(const QString &verification, const QString &remedy)
{
    SupportDetails details;
    details.report = u"The booking page shows the summer hours."_s;
    details.nextAction = u"Compare the booking settings with the calendar."_s;
    details.verification = verification;
    details.remedy = remedy;
    return details.summary();
}

// Lists the select options a collection offers. A test that writes a status, priority or work type
// has to pick from these names if the value is meant to be a known option; only tasks have a work
// type.
inline QJsonObject schemaJson(PelmCollection collection)
{
    const auto select = [](const QStringList &names) {
        QJsonArray options;
        for (const QString &name : names)
            options.append(QJsonObject{{u"name"_s, name}});
        return QJsonObject{{u"type"_s, u"select"_s}, {u"select"_s, QJsonObject{{u"options"_s, options}}}};
    };
    QJsonObject properties{
        {u"Status"_s, select({u"Inbox"_s, u"Doing"_s, u"Done"_s, u"Closed"_s, u"Resolved"_s})},
        {u"Priority"_s, select({u"P1"_s, u"P2"_s})}};
    if (collection == PelmCollection::tasks)
        properties.insert(u"Work Type"_s, select({u"Task"_s, u"Support"_s}));
    return {
        {u"object"_s, u"data_source"_s}, {u"id"_s, collection.dataSourceID()}, {u"properties"_s, properties}};
}

// This list and those below are the helper's command lines. They serve as the keys under which
// answers are registered, so they have to match what the service runs, argument by argument.
inline QStringList pageRead(const QString &id)
{
    return {u"api"_s, u"v1/pages/"_s + id};
}

inline QStringList schemaRead(PelmCollection collection)
{
    return {u"api"_s, u"v1/data_sources/"_s + collection.dataSourceID()};
}

inline QStringList usersMe()
{
    return {u"api"_s, u"v1/users/me"_s};
}

// The "-X" here and in post() is what wrote() looks for; the reads do without it.
inline QStringList patch(const QString &id)
{
    return {u"api"_s, u"-X"_s, u"PATCH"_s, u"v1/pages/"_s + id};
}

inline QStringList post()
{
    return {u"api"_s, u"-X"_s, u"POST"_s, u"v1/pages"_s};
}

// The error's kind is used as an index, so the names must stay in the order of the enum's values,
// and a new kind needs its name here. An error of kind 1 with the message "No title" becomes
// "invalidEdit: No title".
inline QString describe(const PelmDataError &error)
{
    static const QStringList kinds{u"invalidResponse"_s, u"invalidEdit"_s,    u"sourceUnavailable"_s,
                                   u"disconnected"_s,    u"readbackFailed"_s, u"conflict"_s};
    return kinds.at(int(error.kind())) + u": "_s + error.message();
}

// Folds the three possible endings into one string that a test can compare at once. An absent
// result means that awaitTask gave up waiting.
inline QString outcome(const std::optional<Result<WorkRecord, PelmDataError>> &result)
{
    if (!result)
        return u"still running"_s;
    return result->hasValue() ? saved : describe(result->error());
}

inline QString invalidEdit(const QString &message)
{
    return describe(PelmDataError::invalidEdit(message));
}

inline const QString conflict = describe(PelmDataError::conflict());
inline const QString readbackFailed = describe(PelmDataError::readbackFailed());

inline WorkChange taskChange()
{
    return WorkChange(PelmCollection::tasks, taskID, false);
}

// Only the collection and the title are filled in; the empty braces follow the order of
// WorkDraft's fields and have to change along with it.
inline WorkDraft taskDraft()
{
    WorkDraft draft{PelmCollection::tasks, u"New request"_s, {}, {}, {}, {}, {}, {}, {}, {}};
    return draft;
}

// The result of fromID is dereferenced unchecked, so the identifier must be one that it accepts.
inline NotionIdentity person(const QString &id)
{
    return *NotionIdentity::fromID(id, u"Someone"_s);
}

// Whom a write expects to find signed in before it writes: nobody named, the same person, another.
inline void addIdentityRows()
{
    // The column "asked" tells whether the run of usersMe() is expected. The fake workspace
    // answers that run with alex, so expecting sam ends as disconnected.
    QTest::addColumn<std::optional<NotionIdentity>>("expectedIdentity");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("asked");

    QTest::newRow("no expected identity: not asked") << std::optional<NotionIdentity>() << saved << false;
    QTest::newRow("still the expected identity") << std::optional(person(alex)) << saved << true;
    QTest::newRow("someone else signed in")
        << std::optional(person(sam)) << describe(PelmDataError::disconnected()) << true;
}

// The base of the write test classes: the brand's three sources, their schemas, the signed-in
// person and four linked pages, all answered by a fake transport that records every run.
class FakeWorkspaceTest : public QObject {
protected:
    // Saves the current brand before switching, so a second call without restoreBrand() in between
    // would save the test's brand and lose the real one. The new transport starts without answers
    // or calls from an earlier test.
    void setUpWorkspace()
    {
        m_savedBrand = Brand::current();
        Brand::use(SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s}));

        m_transport = std::make_shared<FakeNotionTransport>();
        // Schemas are registered for tasks and projects; there is none for clients here.
        m_transport->answer(schemaRead(PelmCollection::tasks), json(schemaJson(PelmCollection::tasks)));
        m_transport->answer(schemaRead(PelmCollection::projects), json(schemaJson(PelmCollection::projects)));
        m_transport->answer(usersMe(), json({{u"object"_s, u"user"_s},
                                             {u"type"_s, u"person"_s},
                                             {u"id"_s, alex},
                                             {u"name"_s, u"Alex"_s}}));
        serve(projectPage(projectA, {clientA}));
        serve(projectPage(projectB, {}));
        serve(clientPage(clientA));
        serve(clientPage(clientB));
    }
    // The brand is shared by the whole process, so without this the next test class would go on
    // with the small workspace's brand.
    void restoreBrand() { Brand::use(m_savedBrand); }

    // Makes a new service each time over the same transport, so the runs of several operations end
    // up in one record.
    NotionService service() const { return NotionService(m_transport, false); }
    std::optional<Result<WorkRecord, PelmDataError>>
    update(const WorkChange &change, const std::optional<NotionIdentity> &identity = std::nullopt) const
    {
        // The temporary service lives until the whole expression ends, which is after awaitTask
        // has returned.
        return awaitTask(service().update(change, identity));
    }
    std::optional<Result<WorkRecord, PelmDataError>>
    create(const WorkDraft &draft, const std::optional<NotionIdentity> &identity = std::nullopt) const
    {
        return awaitTask(service().create(draft, identity));
    }

    // Registers the answer under the page's own identifier, so the page must have the one the
    // service will ask for.
    void serve(const Page &page) { m_transport->answer(pageRead(page.id), json(pageJson(page))); }
    // The page as first read, then as read back after the write.
    void serveInTurn(const Page &before, const Page &after)
    {
        m_transport->answerInTurn(pageRead(before.id), {json(pageJson(before)), json(pageJson(after))});
    }
    // Everything a successful update of `current` by `change` needs: with an expected time the
    // page is read again, unchanged, right before the write.
    void serveUpdate(const Page &current, const WorkChange &change)
    {
        // Without an expected edit time the reads are the page before and after the write; with
        // one they are before, before, after.
        QList<FakeNotionTransport::Answer> reads{json(pageJson(current)),
                                                 json(pageJson(applied(current, change)))};
        if (change.expectedLastEditedAt)
            reads.prepend(reads.constFirst());
        m_transport->answerInTurn(pageRead(current.id), reads);
        // The write's own answer holds no page, so the updated fields can come only from the read
        // that follows.
        m_transport->answer(patch(current.id), QByteArray("{}"));
    }
    void serveCreate(const WorkDraft &draft)
    {
        // Answers with just the new identifier; the page itself is served under that identifier
        // for the read back.
        m_transport->answer(post(), json({{u"object"_s, u"page"_s}, {u"id"_s, newPageID}}));
        serve(pageOfDraft(draft, newPageID));
    }
    // Tells that a write was started, not that it succeeded: a PATCH or POST answered with an
    // error counts too.
    bool wrote() const
    {
        const QList<FakeNotionTransport::Call> &calls = m_transport->calls();
        return std::any_of(calls.cbegin(), calls.cend(), [](const FakeNotionTransport::Call &call) {
            return call.arguments.contains(u"-X"_s);
        });
    }
    // Each run as its arguments joined by spaces.
    QStringList calls() const
    {
        // The lines are in the order of the recorded runs; asking who is signed in, for one, reads
        // "api v1/users/me".
        QStringList lines;
        for (const FakeNotionTransport::Call &call : m_transport->calls())
            lines.append(call.arguments.join(u' '));
        return lines;
    }

    // Shared with every service made here and open to the derived classes, which can register
    // further answers on it.
    std::shared_ptr<FakeNotionTransport> m_transport;

private:
    BrandConfig m_savedBrand;
};

} // namespace PelmTest::WritingFixture

// Lets these types be columns of QTest data tables and be fetched from them. The macros have to
// stand outside any namespace, and a type may be declared only once in a source file, so a test
// including this header must not declare them again.
Q_DECLARE_METATYPE(PelmCore::WorkChange)
Q_DECLARE_METATYPE(PelmCore::WorkDraft)
Q_DECLARE_METATYPE(PelmTest::WritingFixture::Page)
Q_DECLARE_METATYPE(PelmTest::WritingFixture::PageEdit)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<PelmCore::NotionIdentity>)
Q_DECLARE_METATYPE(PelmTest::FakeNotionTransport::Answer)
