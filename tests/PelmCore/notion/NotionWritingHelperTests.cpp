/*
 * Drives NotionService updates and creates against the emulated workspace and checks both what the
 * caller gets back and the exact requests that were sent. Each test starts from a reset emulator,
 * builds a change or draft, may disturb the page, the identity or a reply, then waits for the
 * task. Successful writes are compared with the properties WriteProperties builds from the same
 * schema. Refused ones must show an error and no PATCH, while a failed read-back must show that
 * the PATCH did go out. The request log is shared state, so setup calls that talk to the emulator
 * have to clear it before the call under test.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/codec/WriteProperties.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/support/SupportDetails.h"
#include "support/EmulatedNotion.h"
#include "support/HelperRunLog.h"
#include "support/HelperService.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <algorithm>
#include <optional>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

// The emulator's seeded workspace.
const QString seededTasksSource = PelmTest::SeededWorkspace::dataSource(u"tasks"_s);
const QString onboarding = u"6b000001-0000-4000-8000-000000000001"_s;
const QString northstar = u"6b000003-0000-4000-8000-000000000001"_s;
const QString seededAlex = u"a1e00000-0000-4000-8000-000000000001"_s;
const QString seededSam = u"5a300000-0000-4000-8000-000000000002"_s;
// "Write the kickoff agenda": Next, P0, Alex, due 2026-11-13, in the onboarding project.
const QString kickoff = u"6b000002-0000-4000-8000-000000000004"_s;
// The edit time the caller believes the kickoff page has. Updates carry it as their expected
// value, so an edit made in between counts as a conflict, and a successful write must return a
// different time.
const QString kickoffEdited = u"2026-11-05T10:04:00.000Z"_s;
// "Booking page shows the wrong opening hours": a support request in the Inbox.
const QString bookingRequest = u"6b000002-0000-4000-8000-00000000001f"_s;

// An update reads the page, the schema, a linked page and the identity, reads the page again,
// writes it and reads it back: seven helper runs at most, one after another.
const int writeWait = HelperService::worstCaseMilliseconds(7);

QString pagePath(const QString &id)
{
    return u"/v1/pages/"_s + id;
}

// One change shared by the update tests. The spaces and newlines around the title and after the
// summary are deliberate: "  Write the kickoff agenda v2 \n" has to come back as "Write the
// kickoff agenda v2". The owners are listed Sam first because the result is compared in order. No
// project is set, which lets the update test check that the page's existing project survives.
WorkChange kickoffChange()
{
    WorkChange change(PelmCollection::tasks, kickoff, false);
    change.title = u"  Write the kickoff agenda v2 \n"_s;
    change.status = u"Doing"_s;
    change.priority = u"P1"_s;
    change.ownerIDs = QStringList{seededSam, seededAlex};
    change.dueDate = u"2026-11-20"_s;
    change.summary = u"Agenda drafted with the client.\n"_s;
    change.clientIDs = QStringList{northstar};
    change.expectedLastEditedAt = kickoffEdited;
    return change;
}

} // namespace

// The guarded writes through the real ntn helper against the Notion emulator, which answers on
// this thread while the helper runs and records what the helper sent.
class NotionWritingHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void updateWritesWhatTheBuildersMake();
    void pageChangedSinceItWasRead();
    void pageChangedDuringTheChecks();
    void readBackThatDiffers();
    void identitySwitchedBeforeTheWrite();
    void supportRequestClosedWithoutVerification();
    void createIsReadBack();

private:
    NotionIdentity signedInIdentity();
    CollectionSchema tasksSchema();
    // Each request the emulator received, as "METHOD path".
    QStringList requests() const;
    // A new service for each use: the helper is looked up under the test HOME.
    NotionService service() const { return HelperService::make(std::nullopt, m_runs); }
    // True when the log holds a PATCH, the method updates write with. A create goes out as POST
    // and is not counted.
    bool patched() const;

    // The brand is global to the process, so init() keeps the previous one here and cleanup() puts
    // it back for whatever runs next.
    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
    // Refers into m_notion, so it must stay declared after it: members are initialised in
    // declaration order.
    NotionEmulator &m_emulator = m_notion.emulator();
    // Handed to each service that service() makes. Those services are temporaries, so the fixture
    // holds the log itself and can still print it in cleanup().
    std::shared_ptr<HelperRunLog> m_runs = std::make_shared<HelperRunLog>();
};

void NotionWritingHelperTests::initTestCase()
{
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void NotionWritingHelperTests::init()
{
    QString error;
    // Undoes the edits, faults and sign-ins of the previous test, since one emulator serves the
    // whole class.
    QVERIFY2(m_notion.reset(&error), qPrintable(error));

    m_savedBrand = Brand::current();
    BrandConfig brand = PelmTest::SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s});
    Brand::use(brand);
    m_runs->clear();
}

void NotionWritingHelperTests::cleanup()
{
    // The helper runs are printed only for a failed test, where they show which step went astray.
    if (QTest::currentTestFailed())
        m_runs->print(m_emulator);
    Brand::use(m_savedBrand);
}

// Who the caller last verified; the emulator's request log starts after it.
NotionIdentity NotionWritingHelperTests::signedInIdentity()
{
    const std::optional<NotionIdentityStatus> status =
        awaitTask(service().identityStatus(), HelperService::worstCaseMilliseconds(1));
    // Without this the lookup's own requests would come first in the log and break the exact
    // request lists that tests compare.
    m_emulator.clearRequests();
    // A failed lookup does not stop the test here. The function still has to return an identity,
    // so it falls back to a fixed ID.
    if (!status || !status->identity())
        return *NotionIdentity::fromID(u"00000000-0000-4000-8000-000000000000"_s, std::nullopt);
    return *status->identity();
}

CollectionSchema NotionWritingHelperTests::tasksSchema()
{
    const auto schema =
        awaitTask(service().schema(PelmCollection::tasks), HelperService::worstCaseMilliseconds(1));
    m_emulator.clearRequests();
    // A failed schema read gives a schema with no content, so the failure shows up in the caller's
    // own checks.
    return schema && schema->hasValue() ? schema->value() : CollectionSchema{PelmCollection::tasks, {}, {}};
}

QStringList NotionWritingHelperTests::requests() const
{
    return m_emulator.requestLines();
}

bool NotionWritingHelperTests::patched() const
{
    const QList<NotionRequestRecord> &sent = m_emulator.requests();
    return std::any_of(sent.cbegin(), sent.cend(),
                       [](const NotionRequestRecord &record) { return record.method == u"PATCH"_s; });
}

// The plain successful path. The properties are built first, from the same change and schema, and
// both setup calls clear the log, so the seven requests compared below belong to the update alone.
void NotionWritingHelperTests::updateWritesWhatTheBuildersMake()
{
    const WorkChange change = kickoffChange();
    const Result<QJsonObject, PelmDataError> properties =
        WriteProperties::propertiesForChange(change, tasksSchema());
    QVERIFY(properties.hasValue());
    const NotionIdentity identity = signedInIdentity();

    const auto result = awaitTask(service().update(change, identity), writeWait);
    QVERIFY(result);
    if (!result->hasValue())
        QFAIL(qPrintable(result->error().message()));
    const WorkRecord &record = result->value();
    QCOMPARE(record.id, kickoff);
    QCOMPARE(record.title, u"Write the kickoff agenda v2"_s);
    QCOMPARE(record.status, std::optional(u"Doing"_s));
    QCOMPARE(record.priority, std::optional(u"P1"_s));
    QCOMPARE(record.ownerIDs, (QStringList{seededSam, seededAlex}));
    QCOMPARE(record.dueDate, std::optional(u"2026-11-20"_s));
    QCOMPARE(record.summary, std::optional(u"Agenda drafted with the client."_s));
    // The change names no project, so this value comes from the page itself: a field left unset
    // must not be emptied by the write.
    QCOMPARE(record.projectIDs, QStringList{onboarding});
    QCOMPARE(record.clientIDs, QStringList{northstar});
    QVERIFY(record.lastEditedAt != std::optional(kickoffEdited));

    // The order matters as much as the content. The identity check and the second page read come
    // right before the PATCH, which keeps the time in which someone else's edit could slip in
    // short.
    QCOMPARE(
        requests(),
        (QStringList{u"GET "_s + pagePath(kickoff), u"GET /v1/data_sources/"_s + seededTasksSource,
                     u"GET "_s + pagePath(northstar), u"GET /v1/users/me"_s, u"GET "_s + pagePath(kickoff),
                     u"PATCH "_s + pagePath(kickoff), u"GET "_s + pagePath(kickoff)}));
    // Index 5 is the PATCH: page 0, schema 1, client 2, identity 3, page again 4. Its body must
    // equal the built properties exactly, so a field the change did not ask for would fail here.
    QCOMPARE(m_emulator.requests().at(5).jsonBody(), (QJsonObject{{u"properties"_s, properties.value()}}));
}

void NotionWritingHelperTests::pageChangedSinceItWasRead()
{
    // The page is edited before the update starts, while kickoffChange() still carries the older
    // edit time. The first read is enough to notice, so a single GET is expected, with no schema
    // read and no write.
    QVERIFY(m_emulator.changePage(
        kickoff, {{u"Priority"_s, QJsonObject{{u"select"_s, QJsonObject{{u"name"_s, u"P3"_s}}}}}}));
    m_emulator.clearRequests();

    const auto result = awaitTask(service().update(kickoffChange(), std::nullopt), writeWait);
    QVERIFY(result);
    QVERIFY(!result->hasValue());
    QCOMPARE(result->error().kind(), PelmDataError::Kind::conflict);
    QCOMPARE(requests(), (QStringList{u"GET "_s + pagePath(kickoff)}));
}

// A colleague edits the page while the save is between its first read and its write, here while
// the schema read is held: the write must not overwrite that edit.
void NotionWritingHelperTests::pageChangedDuringTheChecks()
{
    const QString schemaPath = u"/v1/data_sources/"_s + seededTasksSource;
    const NotionIdentity identity = signedInIdentity();
    // Holding the schema reply for 1.5 seconds keeps the update between its two page reads while
    // the colleague's edit lands.
    m_emulator.delayNext(u"GET"_s, schemaPath, 1'500);
    bool changed = false;
    // Edits the page when the schema request arrives. The first page read has already passed by
    // then, so only the second can find the conflict. The flag limits this to one successful edit
    // and later proves that it happened.
    const QMetaObject::Connection colleague =
        connect(&m_emulator, &NotionEmulator::requestReceived, this, [&](const NotionRequestRecord &record) {
            if (record.path == schemaPath && !changed)
                changed = m_emulator.changePage(
                    kickoff,
                    {{u"Priority"_s, QJsonObject{{u"select"_s, QJsonObject{{u"name"_s, u"P3"_s}}}}}});
        });

    const auto result = awaitTask(service().update(kickoffChange(), identity), writeWait);
    // The lambda captures locals by reference while the connection is tied to the fixture, which
    // outlives this function. It has to be cut before the checks below, because a failing QVERIFY
    // returns at once.
    disconnect(colleague);
    QVERIFY(changed);
    QVERIFY(result);
    QVERIFY(!result->hasValue());
    QCOMPARE(result->error().kind(), PelmDataError::Kind::conflict);
    QCOMPARE(result->error().message(),
             u"This record changed since you opened it. Refresh it before saving your edits."_s);
    QVERIFY(!patched());
    // The update stopped at its second read of the page, the one that would have been followed by
    // the PATCH.
    QCOMPARE(requests().constLast(), (u"GET "_s + pagePath(kickoff)));
    const std::optional<QJsonObject> page = m_emulator.workspace().page(kickoff);
    QVERIFY(page);
    // The colleague's P3 is still stored, not the P1 that the change asked for.
    QCOMPARE(page->value(u"properties"_s)[u"Priority"_s][u"select"_s][u"name"_s].toString(), u"P3"_s);
}

// Notion answers the read after the write with the page as it stood before: the edit is not
// confirmed, though the write was sent.
void NotionWritingHelperTests::readBackThatDiffers()
{
    // Taken before the update, so it still holds the old title, status and edit time when it is
    // replayed as the read-back.
    const std::optional<QJsonObject> before = m_emulator.workspace().page(kickoff);
    QVERIFY(before);
    // Matches only GETs of this page. The first two pass through and the third, the read after the
    // PATCH, gets the old copy. The PATCH itself is not affected.
    NotionFault staleRead{u"GET"_s, pagePath(kickoff), NotionReply::json(*before)};
    // The first read and the one right before the write are answered as they stand.
    staleRead.skip = 2;
    m_emulator.addFault(staleRead);

    const auto result = awaitTask(service().update(kickoffChange(), std::nullopt), writeWait);
    QVERIFY(result);
    QVERIFY(!result->hasValue());
    QCOMPARE(result->error().kind(), PelmDataError::Kind::readbackFailed);
    // This is what sets the case apart from a conflict: the write went out, so the page may
    // already hold the edit although the caller gets an error.
    QVERIFY(patched());
    QCOMPARE(requests().constLast(), (u"GET "_s + pagePath(kickoff)));
}

// The caller passes the identity it verified earlier, and the update compares it with who is
// signed in now. The mismatch ends the update at the identity request, before the second page read
// and the PATCH.
void NotionWritingHelperTests::identitySwitchedBeforeTheWrite()
{
    const NotionIdentity identity = signedInIdentity();
    // Another person signs in to the helper after the caller verified who was signed in.
    QVERIFY(m_emulator.signIn(u"otherPersonBot"_s));

    const auto result = awaitTask(service().update(kickoffChange(), identity), writeWait);
    QVERIFY(result);
    QVERIFY(!result->hasValue());
    QCOMPARE(result->error().kind(), PelmDataError::Kind::disconnected);
    QVERIFY(!patched());
    QCOMPARE(requests().constLast(), (u"GET /v1/users/me"_s));
}

// Report, next action and remedy are filled in but nothing says how the result was verified, and
// the change sets the status to Done. The change does not mention the work type, so the page has
// to be read to learn that it is a support request. The refusal comes right after that one read,
// before the schema is fetched.
void NotionWritingHelperTests::supportRequestClosedWithoutVerification()
{
    SupportDetails details;
    details.report = u"The booking page still shows the summer hours."_s;
    details.nextAction = u"Compare the booking settings with the clinic calendar."_s;
    details.remedy = u"Updated the opening hours in the booking settings."_s;
    WorkChange change(PelmCollection::tasks, bookingRequest, false);
    change.status = u"Done"_s;
    change.summary = details.summary();

    const auto result = awaitTask(service().update(change, std::nullopt), writeWait);
    QVERIFY(result);
    QVERIFY(!result->hasValue());
    QCOMPARE(result->error().message(),
             u"Record how the result was verified before completing this support request."_s);
    QVERIFY(!patched());
    QCOMPARE(requests(), (QStringList{u"GET "_s + pagePath(bookingRequest)}));
}

// A create has no earlier page to compare with, so its checks cover the schema and the linked
// pages, and the new page is read back by the ID it was given. No identity is passed, and no
// identity request is expected.
void NotionWritingHelperTests::createIsReadBack()
{
    WorkDraft draft{PelmCollection::tasks, u" Send the kickoff recap \n"_s, {}, {}, {}, {}, {}, {}, {}, {}};
    draft.status = u"Next"_s;
    draft.priority = u"P2"_s;
    draft.ownerIDs = {seededAlex};
    draft.dueDate = u"2026-11-21"_s;
    draft.summary = u"Recap the decisions and next steps."_s;
    draft.projectIDs = {onboarding};
    draft.clientIDs = {northstar};
    draft.workType = u"Support"_s;
    // Built from the same draft and schema as the create below. tasksSchema() also clears the log,
    // so the list checked later starts with the create's own schema read.
    const Result<QJsonObject, PelmDataError> properties =
        WriteProperties::propertiesForDraft(draft, tasksSchema());
    QVERIFY(properties.hasValue());

    const auto result = awaitTask(service().create(draft, std::nullopt), writeWait);
    QVERIFY(result);
    if (!result->hasValue())
        QFAIL(qPrintable(result->error().message()));
    const WorkRecord &record = result->value();
    QCOMPARE(record.title, u"Send the kickoff recap"_s);
    QCOMPARE(record.workType, std::optional(u"Support"_s));
    QCOMPARE(record.projectIDs, QStringList{onboarding});
    QCOMPARE(record.clientIDs, QStringList{northstar});

    // The support request's project is checked to belong to its client before the write.
    const QList<NotionRequestRecord> &sent = m_emulator.requests();
    // The last path uses the returned record's ID, since the new page's ID is not known
    // beforehand. The POST is therefore at index 3, after the schema, project and client reads.
    QCOMPARE(requests(), (QStringList{u"GET /v1/data_sources/"_s + seededTasksSource,
                                      u"GET "_s + pagePath(onboarding), u"GET "_s + pagePath(northstar),
                                      u"POST /v1/pages"_s, u"GET "_s + pagePath(record.id)}));
    QCOMPARE(sent.at(3).jsonBody(),
             (QJsonObject{{u"parent"_s, QJsonObject{{u"data_source_id"_s, seededTasksSource}}},
                          {u"properties"_s, properties.value()}}));
    // Looks in the emulator's stored rows as well as the returned record: the new page must really
    // be in the tasks source, as its last row.
    const std::optional<QList<QJsonObject>> rows = m_emulator.workspace().rows(seededTasksSource);
    QVERIFY(rows);
    QCOMPARE(rows->constLast().value(u"id"_s).toString(), record.id);
}

// The class uses Q_OBJECT inside a source file, so the .moc include below has to stay: it brings
// in the meta-object code through which Qt Test finds the private slots.
PELM_TEST_CLASS(NotionWritingHelperTests)
#include "NotionWritingHelperTests.moc"
