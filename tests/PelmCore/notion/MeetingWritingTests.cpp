/*
 * Runs NotionService::recordMeeting against a fake transport that returns prepared answers and
 * logs its calls. Each test prepares the answers for the validation reads and for the writes,
 * replaces the ones it wants to go wrong, records a capture, then inspects the result and the call
 * log. The cases separate three outcomes: a refusal before any create, an error when the meeting
 * itself cannot be confirmed, and a partial result when a later record cannot be. Overrides must
 * come after the standard answers they replace.
 */
#include "PelmCore/notion/NotionService.h"
#include "support/FakeNotionTransport.h"
#include "support/MeetingFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>
#include <optional>

using namespace PelmCore;
using namespace PelmTest;
using namespace PelmTest::MeetingFixture;
using namespace Qt::StringLiterals;

using Answer = FakeNotionTransport::Answer;

namespace {

const QString meetingID = u"6b000005-0000-4000-8000-0000000000a1"_s;
// Handed out by index in the order decisions are created, so there must be at least as many IDs as
// decisionProperties() has entries.
const QList<QString> decisionIDs{u"6b000006-0000-4000-8000-0000000000b1"_s,
                                 u"6b000006-0000-4000-8000-0000000000b2"_s};
// The same rule holds here for followUpProperties().
const QList<QString> followUpIDs{u"6b000002-0000-4000-8000-0000000000c1"_s,
                                 u"6b000002-0000-4000-8000-0000000000c2"_s,
                                 u"6b000002-0000-4000-8000-0000000000c3"_s};
const QString meetingURL =
    u"https://www.notion.so/Quarterly-delivery-review-6b00000500004000800000000000a1"_s;

// Used when the meeting's own create or read-back fails. It says "may not" because the create
// could have gone through even though it was not confirmed.
const QString meetingNotSaved =
    u"The meeting may not have been saved. Check Pelm Meetings in Notion before trying again."_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Answers are looked up by the argument list alone. The body travels as the call's input, so every
// create looks the same here and creates can be told apart only by their order.
QStringList createCall()
{
    return {u"api"_s, u"-X"_s, u"POST"_s, u"v1/pages"_s};
}

// Without "-X" the call is a read.
QStringList pageCall(const QString &id)
{
    return {u"api"_s, u"v1/pages/"_s + id};
}

QStringList schemaCall(const QString &source)
{
    return {u"api"_s, u"v1/data_sources/"_s + source};
}

QStringList identityCall()
{
    return {u"api"_s, u"v1/users/me"_s};
}

// A data source as Notion describes it, offering the schema's select options.
QByteArray dataSource(const QString &source, const CollectionSchema &schema)
{
    QJsonObject properties;
    // Only the select properties listed in the schema's options appear, so removing an option from
    // the schema is enough to make the service see it as no longer offered.
    for (auto it = schema.options.cbegin(); it != schema.options.cend(); ++it) {
        QJsonArray options;
        for (const QString &name : it.value())
            options.append(QJsonObject{{u"name"_s, name}});
        properties.insert(it.key(), QJsonObject{{u"type"_s, u"select"_s},
                                                {u"select"_s, QJsonObject{{u"options"_s, options}}}});
    }
    return json({{u"object"_s, u"data_source"_s}, {u"id"_s, source}, {u"properties"_s, properties}});
}

// A page of `source` as a read gives it: written property values read back as themselves, each
// tagged with its type.
QJsonObject page(const QString &id, const QString &source, const QJsonObject &properties,
                 const QString &link = {})
{
    QJsonObject typed;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        QJsonObject property = it.value().toObject();
        // Takes the type from the value's own key, so {"select": {...}} gains "type": "select".
        // This needs each written value to have exactly one key: an empty one has no first key,
        // and with several the alphabetically first would win.
        property.insert(u"type"_s, property.keys().constFirst());
        typed.insert(it.key(), property);
    }
    QJsonObject page{
        {u"object"_s, u"page"_s},
        {u"id"_s, id},
        {u"parent"_s, QJsonObject{{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, source}}},
        {u"properties"_s, typed}};
    // The url key is left out altogether when there is no link, which is how a test gets a meeting
    // that decisions cannot point to.
    if (!link.isEmpty())
        page.insert(u"url"_s, link);
    return page;
}

// Carries only the ID, with no properties, so the service has to read the page to confirm what was
// stored.
QByteArray created(const QString &id)
{
    return json({{u"object"_s, u"page"_s}, {u"id"_s, id}});
}

QByteArray signedInAs(const QString &userID)
{
    return json({{u"object"_s, u"user"_s}, {u"id"_s, userID}, {u"type"_s, u"person"_s}});
}

NotionIdentity alexIdentity()
{
    // The result is dereferenced unchecked, so `alex` must be an ID that fromID accepts.
    return *NotionIdentity::fromID(alex, u"Alex Rivera"_s);
}

// Adds a property or replaces one of the same name. `properties` is a copy, so the caller's object
// is untouched; tests use this both to add links and to spoil a single value.
QJsonObject withLink(QJsonObject properties, const QString &name, const QJsonObject &value)
{
    properties.insert(name, value);
    return properties;
}

// What each create of `fullCapture()` sends when the meeting reads back with a link.
QList<QJsonObject> fullCaptureBodies()
{
    QList<QJsonObject> bodies;
    const auto body = [](const QString &source, const QJsonObject &properties) {
        return QJsonObject{{u"parent"_s, QJsonObject{{u"data_source_id"_s, source}}},
                           {u"properties"_s, properties}};
    };
    bodies.append(body(meetingsSource, meetingProperties()));
    // Decisions carry the meeting's URL, which is known only once the meeting has been read back.
    // This is one reason the meeting has to be written first.
    for (const QJsonObject &decision : decisionProperties())
        bodies.append(body(decisionsSource, withLink(decision, u"Source Link"_s, url(meetingURL))));
    // Follow-ups point to the meeting by its ID, through a relation, so they do not depend on the
    // meeting having a URL.
    for (const QJsonObject &followUp : followUpProperties())
        bodies.append(body(tasksSource, withLink(followUp, u"Meeting"_s, relation({meetingID}))));
    return bodies;
}

// Leaves out the input, so a list of summaries compares the order and targets of calls; bodies are
// compared separately through createBodies().
QString summary(const FakeNotionTransport::Call &call)
{
    return call.arguments.join(QLatin1Char(' '));
}

} // namespace

// The meeting write through an in-process transport: what is checked before anything is written,
// the order and the bodies of the writes, and how a failure part-way is reported.
class MeetingWritingTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writesEveryRecordInOrder();
    void meetingAloneReadsOnlyItsSchema();
    void nothingIsWrittenWhenRefused_data();
    void nothingIsWrittenWhenRefused();
    void unconfirmedMeetingFailsTheWhole_data();
    void unconfirmedMeetingFailsTheWhole();
    void failedDecisionEndsInAPartialResult();
    void followUpWithoutItsMeetingIsNotCounted();

private:
    // Answers every read a valid `fullCapture()` needs before its first write.
    void answerValidation(const CollectionSchema &meetings = meetingsSchema(),
                          const CollectionSchema &decisions = decisionsSchema(),
                          const CollectionSchema &tasks = tasksSchema());
    // Each create answers with the next id and each created page reads back as written.
    void answerWrites(const QString &meetingLink = meetingURL);
    // The outer optional is empty when the awaited task gives no outcome; the Result inside is the
    // service's own answer. Tests check the two in that order.
    std::optional<Result<MeetingCaptureResult, PelmDataError>> record(const MeetingCapture &capture);
    QList<QJsonObject> createBodies() const;
    QStringList callSummaries() const;

    // Replaced in init(), which Qt Test also calls before each data row, so neither answers nor
    // logged calls carry over from one row to the next.
    std::shared_ptr<FakeNotionTransport> m_transport;
    BrandConfig m_savedBrand;
};

void MeetingWritingTests::init()
{
    // Must come before the switch on the next line, or cleanup() would restore the fixture's
    // brand.
    m_savedBrand = Brand::current();
    Brand::use(MeetingFixture::brand());
    m_transport = std::make_shared<FakeNotionTransport>();
}

void MeetingWritingTests::cleanup()
{
    Brand::use(m_savedBrand);
}

// Prepares six reads: three schemas, the linked project, the linked client and the identity.
// Preparing one that a capture does not need is harmless, because tests look at the calls made and
// not at unused answers.
void MeetingWritingTests::answerValidation(const CollectionSchema &meetings,
                                           const CollectionSchema &decisions, const CollectionSchema &tasks)
{
    m_transport->answer(schemaCall(meetingsSource), dataSource(meetingsSource, meetings));
    m_transport->answer(schemaCall(decisionsSource), dataSource(decisionsSource, decisions));
    m_transport->answer(schemaCall(tasksSource), dataSource(tasksSource, tasks));
    // The parent source matters as much as the ID: a linked page that belongs to another source is
    // refused.
    m_transport->answer(pageCall(onboardingProject), json(page(onboardingProject, projectsSource,
                                                               {{u"Project"_s, title(u"Onboarding"_s)}})));
    m_transport->answer(pageCall(northstarClient),
                        json(page(northstarClient, clientsSource, {{u"Name"_s, title(u"Northstar"_s)}})));
    m_transport->answer(identityCall(), signedInAs(alex));
}

// Gives every create one shared queue of answers and every created page its own read-back. The
// queue holds the meeting, then the decisions, then the follow-ups, and must match the order in
// which the service writes them.
void MeetingWritingTests::answerWrites(const QString &meetingLink)
{
    QList<Answer> ids{created(meetingID)};
    m_transport->answer(pageCall(meetingID),
                        json(page(meetingID, meetingsSource, meetingProperties(), meetingLink)));
    const QList<QJsonObject> decisions = decisionProperties();
    for (qsizetype index = 0; index < decisions.size(); ++index) {
        ids.append(created(decisionIDs.at(index)));
        // These pages read back without the Source Link that was sent, and the full write still
        // counts as complete, so the link is not part of what confirms a decision.
        m_transport->answer(pageCall(decisionIDs.at(index)),
                            json(page(decisionIDs.at(index), decisionsSource, decisions.at(index))));
    }
    const QList<QJsonObject> followUps = followUpProperties();
    for (qsizetype index = 0; index < followUps.size(); ++index) {
        ids.append(created(followUpIDs.at(index)));
        // The relation has to be in the read-back: a follow-up that returns without its meeting
        // counts as unconfirmed.
        const QJsonObject properties = withLink(followUps.at(index), u"Meeting"_s, relation({meetingID}));
        m_transport->answer(pageCall(followUpIDs.at(index)),
                            json(page(followUpIDs.at(index), tasksSource, properties)));
    }
    m_transport->answerInTurn(createCall(), ids);
}

std::optional<Result<MeetingCaptureResult, PelmDataError>>
MeetingWritingTests::record(const MeetingCapture &capture)
{
    // The service is a local, kept alive here while awaitTask waits for the write to finish.
    const NotionService service(m_transport, false);
    return awaitTask(service.recordMeeting(capture, alexIdentity()));
}

QList<QJsonObject> MeetingWritingTests::createBodies() const
{
    QList<QJsonObject> bodies;
    for (const FakeNotionTransport::Call &call : m_transport->calls()) {
        // A create with no input still adds an empty object, so the size of the list is the number
        // of creates attempted, including those that failed.
        if (call.arguments == createCall())
            bodies.append(QJsonDocument::fromJson(call.input.value_or(QByteArray())).object());
    }
    return bodies;
}

QStringList MeetingWritingTests::callSummaries() const
{
    QStringList summaries;
    for (const FakeNotionTransport::Call &call : m_transport->calls())
        summaries.append(summary(call));
    return summaries;
}

// The complete case: checks the returned IDs, then the exact order of calls, then the body of each
// create.
void MeetingWritingTests::writesEveryRecordInOrder()
{
    answerValidation();
    answerWrites();

    const auto outcome = record(fullCapture());
    QVERIFY(outcome);
    if (!outcome->hasValue())
        QFAIL(qPrintable(outcome->error().message()));
    const MeetingCaptureResult &result = outcome->value();
    QVERIFY(result.isComplete());
    QCOMPARE(result.meeting->id, meetingID);
    QCOMPARE(result.meeting->title, u"Quarterly delivery review"_s);
    QCOMPARE(result.decisions.size(), 2);
    QCOMPARE(result.decisions.at(0).id, decisionIDs.at(0));
    QCOMPARE(result.decisions.at(1).id, decisionIDs.at(1));
    QCOMPARE(result.actions.size(), 3);
    for (qsizetype index = 0; index < 3; ++index)
        QCOMPARE(result.actions.at(index).id, followUpIDs.at(index));

    // Every check first, the identity last and once; then each record written and read back in turn.
    QStringList expected{
        summary({schemaCall(meetingsSource), {}}), summary({schemaCall(decisionsSource), {}}),
        summary({schemaCall(tasksSource), {}}),    summary({pageCall(onboardingProject), {}}),
        summary({pageCall(northstarClient), {}}),  summary({identityCall(), {}})};
    for (const QString &id : QStringList{meetingID} + decisionIDs + followUpIDs)
        expected << summary({createCall(), {}}) << summary({pageCall(id), {}});
    QCOMPARE(callSummaries(), expected);

    const QList<QJsonObject> bodies = createBodies();
    const QList<QJsonObject> expectedBodies = fullCaptureBodies();
    // Compared first so that the loop cannot index past the shorter list.
    QCOMPARE(bodies.size(), expectedBodies.size());
    for (qsizetype index = 0; index < bodies.size(); ++index)
        QCOMPARE(bodies.at(index), expectedBodies.at(index));
}

// Blank drafts are dropped before validation, so the decisions and tasks schemas are never read.
// That leaves four reads, one create and one read-back.
void MeetingWritingTests::meetingAloneReadsOnlyItsSchema()
{
    MeetingCapture capture = fullCapture();
    capture.decisions = {DecisionDraft()};
    ActionItemDraft blank;
    // A title of nothing but whitespace counts as blank, the same as an untouched draft.
    blank.title = u" \n"_s;
    capture.actions = {blank};
    answerValidation();
    // Queues answers for six creates, of which only the first is used.
    answerWrites();

    const auto outcome = record(capture);
    QVERIFY(outcome);
    QVERIFY(outcome->hasValue());
    QVERIFY(outcome->value().isComplete());
    QVERIFY(outcome->value().decisions.isEmpty());
    QVERIFY(outcome->value().actions.isEmpty());
    QCOMPARE(
        callSummaries(),
        (QStringList{summary({schemaCall(meetingsSource), {}}), summary({pageCall(onboardingProject), {}}),
                     summary({pageCall(northstarClient), {}}), summary({identityCall(), {}}),
                     summary({createCall(), {}}), summary({pageCall(meetingID), {}})}));
}

// Each row breaks one thing and names the expected message and the number of calls made by then,
// which pins the stage at which the refusal happens.
void MeetingWritingTests::nothingIsWrittenWhenRefused_data()
{
    QTest::addColumn<MeetingCapture>("capture");
    QTest::addColumn<CollectionSchema>("meetings");
    QTest::addColumn<CollectionSchema>("decisions");
    QTest::addColumn<CollectionSchema>("tasks");
    QTest::addColumn<QString>("clientSource");
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("callsMade");

    const QString company = Brand::current().companyName;
    const MeetingCapture capture = fullCapture();
    // For rows where only the capture is at fault: the schemas, the client's source and the
    // signed-in user all stay valid.
    const auto row = [&](const char *name, const MeetingCapture &changed, const QString &message,
                         int callsMade) {
        QTest::newRow(name) << changed << meetingsSchema() << decisionsSchema() << tasksSchema()
                            << clientsSource << alex << message << callsMade;
    };
    // Reads made before a refusal: none, the three schemas, the linked pages, the identity.
    const int none = 0;
    // The counts are cumulative: 3 schemas, plus 2 linked pages makes 5, plus the identity makes
    // 6.
    const int schemas = 3;
    const int linkedPages = 5;
    const int identity = 6;

    MeetingCapture unnamed = capture;
    unnamed.title = u"  "_s;
    row("capture rules", unnamed, u"Give the meeting a name."_s, none);

    MeetingCapture onlyRationale = capture;
    // Only the title goes. The rationale that remains keeps the draft from being dropped as blank,
    // so it is refused instead. The message counts from one, so index 0 is "Decision 1".
    onlyRationale.decisions[0].title.clear();
    row("decision with only a rationale", onlyRationale,
        u"Decision 1 needs a short statement of what was decided."_s, none);

    MeetingCapture removedType = capture;
    removedType.type = u"Board meeting"_s;
    row("meeting type no longer offered", removedType,
        u"Board meeting is not a current Type option in "_s + company + u"."_s, schemas);

    MeetingCapture longDecision = capture;
    // One character over the limit of 2,000.
    longDecision.decisions[2].title = QString(2001, QLatin1Char('d'));
    row("decision title too long", longDecision, u"Decision must be 1 to 2,000 characters."_s, schemas);

    MeetingCapture removedArea = capture;
    removedArea.decisions[0].area = u"Legal"_s;
    row("decision area no longer offered", removedArea,
        u"Legal is not a current Area option in "_s + company + u"."_s, schemas);

    MeetingCapture longFollowUp = capture;
    longFollowUp.actions[3].title = QString(2001, QLatin1Char('f'));
    row("follow-up title too long", longFollowUp, u"Follow-up must be 1 to 2,000 characters."_s, schemas);

    MeetingCapture removedPriority = capture;
    removedPriority.actions[0].priority = u"P0"_s;
    row("follow-up priority no longer offered", removedPriority,
        u"P0 is not a current Priority option in "_s + company + u"."_s, schemas);

    MeetingCapture repeatedClient = capture;
    // The repeated ID is caught before any linked page is read, so the count stays at 3.
    repeatedClient.clientIDs = {northstarClient, northstarClient};
    row("client linked twice", repeatedClient, u"relation must contain unique Notion IDs."_s, schemas);

    // The capture is valid here and the schema is at fault. New meetings are written with Status
    // "Held", so a source that no longer offers it is refused before anything is created.
    QTest::newRow("meetings without Held")
        << capture << without(meetingsSchema(), u"Status"_s, u"Held"_s) << decisionsSchema() << tasksSchema()
        << clientsSource << alex << u"Held is not a current Status option in "_s + company + u"."_s
        << schemas;
    // Follow-ups are written with Status "Next" and, in the following row, Work Type "Task"; each
    // must still be on offer in the tasks source.
    QTest::newRow("tasks without Next")
        << capture << meetingsSchema() << decisionsSchema() << without(tasksSchema(), u"Status"_s, u"Next"_s)
        << clientsSource << alex << u"Next is not a current Status option in "_s + company + u"."_s
        << schemas;
    QTest::newRow("tasks without the Task work type")
        << capture << meetingsSchema() << decisionsSchema()
        << without(tasksSchema(), u"Work Type"_s, u"Task"_s) << clientsSource << alex
        << u"Task is not a current Work Type option in "_s + company + u"."_s << schemas;
    // The client page exists but its parent is the projects source. It is the last linked page
    // read, hence 5 calls.
    QTest::newRow("client page in another source")
        << capture << meetingsSchema() << decisionsSchema() << tasksSchema() << projectsSource << alex
        << u"This record is outside the Pelm Clients source."_s << linkedPages;
    // The capture is recorded as Alex while Notion reports Sam. The identity is the last check, so
    // all 6 reads have been made.
    QTest::newRow("someone else signed in")
        << capture << meetingsSchema() << decisionsSchema() << tasksSchema() << clientsSource << sam
        << PelmDataError::disconnected().message() << identity;
}

void MeetingWritingTests::nothingIsWrittenWhenRefused()
{
    QFETCH(MeetingCapture, capture);
    QFETCH(CollectionSchema, meetings);
    QFETCH(CollectionSchema, decisions);
    QFETCH(CollectionSchema, tasks);
    QFETCH(QString, clientSource);
    QFETCH(QString, signedIn);
    QFETCH(QString, message);
    QFETCH(int, callsMade);

    answerValidation(meetings, decisions, tasks);
    // Replaces the standard client and identity answers, so these two calls have to follow
    // answerValidation().
    m_transport->answer(pageCall(northstarClient),
                        json(page(northstarClient, clientSource, {{u"Name"_s, title(u"Northstar"_s)}})));
    m_transport->answer(identityCall(), signedInAs(signedIn));
    // Writes are given answers too, so a create made too early would succeed and show up in the
    // call count and in createBodies().
    answerWrites();

    const auto outcome = record(capture);
    QVERIFY(outcome);
    QVERIFY(!outcome->hasValue());
    QCOMPARE(outcome->error().message(), message);
    QCOMPARE(m_transport->calls().size(), callsMade);
    QVERIFY(createBodies().isEmpty());
}

// Each row spoils either the answer to the create or the page read back after it; the other half
// stays as in a good write.
void MeetingWritingTests::unconfirmedMeetingFailsTheWhole_data()
{
    QTest::addColumn<Answer>("createAnswer");
    QTest::addColumn<QJsonObject>("readBack");

    const QJsonObject asWritten = page(meetingID, meetingsSource, meetingProperties(), meetingURL);
    QTest::newRow("helper fails") << Answer(PelmDataError::sourceUnavailable(u"offline"_s)) << asWritten;
    // Here the helper call itself succeeds, and the refusal is visible only in the JSON it
    // returned.
    QTest::newRow("Notion refuses") << Answer(json(
                                           {{u"object"_s, u"error"_s}, {u"code"_s, u"validation_error"_s}}))
                                    << asWritten;
    // The returned ID must be a valid Notion ID before the meeting can be confirmed, however good
    // the prepared read-back is.
    QTest::newRow("created id is no Notion id") << Answer(created(u"../v1/users"_s)) << asWritten;
    QTest::newRow("read back elsewhere")
        << Answer(created(meetingID)) << page(meetingID, decisionsSource, meetingProperties(), meetingURL);
    // "Quarterly delivery" is only the start of the title that was sent; a partial match does not
    // confirm the meeting.
    QTest::newRow("title reads back differently")
        << Answer(created(meetingID))
        << page(meetingID, meetingsSource,
                withLink(meetingProperties(), u"Meeting"_s, title(u"Quarterly delivery"_s)));
    QTest::newRow("project link missing")
        << Answer(created(meetingID))
        << page(meetingID, meetingsSource,
                withLink(meetingProperties(), u"Project Relation"_s, relation({})));
    // Relations have to match exactly: the client that was sent is present, but an additional one
    // still leaves the meeting unconfirmed.
    QTest::newRow("client added") << Answer(created(meetingID))
                                  << page(meetingID, meetingsSource,
                                          withLink(meetingProperties(), u"Client Relation"_s,
                                                   relation({northstarClient,
                                                             u"6b000003-0000-4000-8000-000000000002"_s})));
}

void MeetingWritingTests::unconfirmedMeetingFailsTheWhole()
{
    QFETCH(Answer, createAnswer);
    QFETCH(QJsonObject, readBack);

    answerValidation();
    answerWrites();
    // Replaces the queue set by answerWrites() with this one answer, so both overrides must come
    // after it.
    m_transport->answer(createCall(), createAnswer);
    m_transport->answer(pageCall(meetingID), json(readBack));

    const auto outcome = record(fullCapture());
    QVERIFY(outcome);
    QVERIFY(!outcome->hasValue());
    QCOMPARE(outcome->error(), PelmDataError::sourceUnavailable(meetingNotSaved));
    // A single create shows that the meeting was not retried and that no decision or follow-up was
    // sent without it.
    QCOMPARE(createBodies().size(), 1);
}

// Once the meeting is confirmed, a later failure no longer discards the outcome: the result is a
// value that lists what was saved and explains where the writing stopped.
void MeetingWritingTests::failedDecisionEndsInAPartialResult()
{
    answerValidation();
    // The meeting reads back without a link, so no decision carries one.
    answerWrites(QString());
    // The third create fails, which is the second decision. The meeting and the first decision are
    // already confirmed, giving "2 of 6".
    m_transport->answerInTurn(createCall(), {created(meetingID), created(decisionIDs.at(0)),
                                             PelmDataError::sourceUnavailable(u"offline"_s)});

    const auto outcome = record(fullCapture());
    QVERIFY(outcome);
    QVERIFY(outcome->hasValue());
    const MeetingCaptureResult &result = outcome->value();
    QVERIFY(!result.isComplete());
    QCOMPARE(result.failure,
             std::optional(u"Saved 2 of 6 records, then the decision \u201CFreeze scope\u201D could "
                           u"not be confirmed. Check the meeting in Notion before adding anything "
                           u"again."_s));
    QCOMPARE(result.meeting->id, meetingID);
    QCOMPARE(result.decisions.size(), 1);
    QCOMPARE(result.decisions.constFirst().id, decisionIDs.at(0));
    QVERIFY(result.actions.isEmpty());

    // No follow-up is attempted after the failure.
    const QList<QJsonObject> bodies = createBodies();
    QCOMPARE(bodies.size(), 3);
    // Index 0 is the meeting, so index 1 is the first decision. With no meeting URL the property
    // is left out instead of being sent empty.
    QVERIFY(!bodies.at(1).value(u"properties"_s).toObject().contains(u"Source Link"_s));
    // Ending on a create also shows that no read-back followed the failed one.
    QCOMPARE(callSummaries().constLast(), summary({createCall(), {}}));
}

void MeetingWritingTests::followUpWithoutItsMeetingIsNotCounted()
{
    MeetingCapture capture = fullCapture();
    capture.decisions.clear();
    capture.actions = {capture.actions.constFirst()};
    // The spaces are deliberate: the failure message below quotes the title as it was typed, not
    // trimmed.
    capture.actions[0].title = u"  Send the notes "_s;
    answerValidation();
    answerWrites();
    // Created and read back as written, but Notion shows no relation to the meeting.
    m_transport->answer(pageCall(followUpIDs.at(0)),
                        json(page(followUpIDs.at(0), tasksSource, followUpProperties().constFirst())));
    // With no decisions the follow-up is the second create, while the queue from answerWrites()
    // would answer it with a decision's ID. The queue is therefore set again to fit this shorter
    // capture.
    m_transport->answerInTurn(createCall(), {created(meetingID), created(followUpIDs.at(0))});

    const auto outcome = record(capture);
    QVERIFY(outcome);
    QVERIFY(outcome->hasValue());
    const MeetingCaptureResult &result = outcome->value();
    // The total is 2, the meeting and one follow-up. The follow-up was created but not confirmed,
    // so only the meeting counts as saved.
    QCOMPARE(result.failure,
             std::optional(u"Saved 1 of 2 records, then the follow-up \u201C  Send the notes \u201D "
                           u"could not be confirmed. Check the meeting in Notion before adding "
                           u"anything again."_s));
    QVERIFY(result.meeting);
    QVERIFY(result.actions.isEmpty());
    // Both creates were sent, so the follow-up may well exist in Notion; that is why the message
    // asks for a check before adding anything again.
    QCOMPARE(createBodies().size(), 2);
}

PELM_TEST_CLASS(MeetingWritingTests)
#include "MeetingWritingTests.moc"
