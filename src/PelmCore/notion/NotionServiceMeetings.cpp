/*
 * Saves a captured meeting to Notion as one meeting page, followed by a page for each filled
 * decision and action item. The work runs in two phases: first the capture is checked, schemas are
 * loaded, properties encoded, linked pages read and the identity verified; then pages are created
 * one at a time. The meeting has to come first because the later records link to it. Each created
 * page is read back and compared before it counts as saved. There is no rollback: a failure after
 * the meeting is confirmed returns a result holding the records confirmed so far and a failure
 * message.
 */
#include "PelmCore/codec/NotionJson.h"
#include "PelmCore/codec/RecordDecoding.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/meetings/MeetingProperties.h"
#include "PelmCore/notion/NotionMessages.h"
#include "PelmCore/notion/NotionRequests.h"
#include "PelmCore/notion/NotionService.h"

#include <QJsonDocument>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// The schemas the capture's values are checked against; decisions and tasks only when the capture
// writes any.
struct MeetingSchemas {
    CollectionSchema meetings;
    // Set before planning whenever there is at least one decision to write; the same holds for
    // tasks and action items.
    std::optional<CollectionSchema> decisions;
    std::optional<CollectionSchema> tasks;
};

// Every record's properties, encoded before the first write; the links to the meeting's page are
// added as it is written.
struct PlannedRecords {
    QJsonObject meeting;
    // Entry i belongs to draft i of the list it was planned from, and the write loops pair the two
    // by index. The same holds for followUps.
    QList<QJsonObject> decisions;
    QList<QJsonObject> followUps;
};

// Encodes all records or none: the first draft that cannot be encoded ends the planning with its
// error. The optional schemas are dereferenced unchecked, so a non-empty draft list must come with
// its schema; with an empty list the loop body never runs.
Result<PlannedRecords, PelmDataError> plannedRecords(const MeetingCapture &capture,
                                                     const QList<DecisionDraft> &decisions,
                                                     const QList<ActionItemDraft> &actions,
                                                     const MeetingSchemas &schemas)
{
    PlannedRecords planned;
    Result<QJsonObject, PelmDataError> meeting = MeetingProperties::meeting(capture, schemas.meetings);
    if (!meeting)
        return meeting.error();
    planned.meeting = std::move(meeting).value();
    for (const DecisionDraft &decision : decisions) {
        Result<QJsonObject, PelmDataError> properties =
            MeetingProperties::decision(decision, capture, *schemas.decisions);
        if (!properties)
            return properties.error();
        planned.decisions.append(std::move(properties).value());
    }
    for (const ActionItemDraft &action : actions) {
        Result<QJsonObject, PelmDataError> properties =
            MeetingProperties::followUp(action, capture, *schemas.tasks);
        if (!properties)
            return properties.error();
        planned.followUps.append(std::move(properties).value());
    }
    return planned;
}

// The page read back as a record, refused unless it carries the title as written (trimmed) and
// exactly the links that were sent.
Result<WorkRecord, PelmDataError> confirmedRecord(const QJsonObject &page, PelmCollection collection,
                                                  const QString &title, const QStringList &projectIDs,
                                                  const QStringList &clientIDs)
{
    Result<WorkRecord, PelmDataError> record = RecordDecoding::parseRecord(page, collection);
    if (!record)
        return record;
    // Canonically equivalent spellings of the title are the same title.
    const QString written = TextFolding::trimmed(title).normalized(QString::NormalizationForm_C);
    // Only the sent title is trimmed here, while both sides are normalized: "é" stored as one code
    // point or as "e" plus a combining accent compares equal.
    if (record->title.normalized(QString::NormalizationForm_C) != written ||
        !NotionRequests::sameIDs(record->projectIDs, projectIDs) ||
        !NotionRequests::sameIDs(record->clientIDs, clientIDs))
        return PelmDataError::readbackFailed();
    return record;
}

// A follow-up counts only when Notion shows it related to the meeting it was written for.
bool linksMeeting(const WorkRecord &followUp, const WorkRecord &meeting)
{
    // A record without meetingIDs counts as not linked.
    return followUp.meetingIDs && followUp.meetingIDs->contains(meeting.id);
}

} // namespace

QCoro::Task<Result<MeetingCaptureResult, PelmDataError>>
NotionService::recordMeeting(MeetingCapture capture, NotionIdentity expectedIdentity) const
{
    // Every request goes through this copy, so a run in flight never reaches back into the service.
    const NotionService service(m_transport, m_usesIntegrationToken);

    // Everything that can be refused is refused before the first page is created.
    const QStringList problems = capture.problems();
    // Only the first problem is reported, even when there are several.
    if (!problems.isEmpty())
        co_return PelmDataError::invalidEdit(problems.constFirst());
    // These filtered lists, not the capture's own, decide which schemas are loaded, what is
    // planned and written, and the total in a failure message.
    const QList<DecisionDraft> decisions = capture.filledDecisions();
    const QList<ActionItemDraft> actions = capture.filledActions();

    Result<CollectionSchema, PelmDataError> meetingsSchema =
        co_await service.schema(PelmCollection::meetings);
    if (!meetingsSchema)
        co_return meetingsSchema.error();
    MeetingSchemas schemas{std::move(meetingsSchema).value(), std::nullopt, std::nullopt};
    if (!decisions.isEmpty()) {
        Result<CollectionSchema, PelmDataError> schema = co_await service.schema(PelmCollection::decisions);
        if (!schema)
            co_return schema.error();
        schemas.decisions = std::move(schema).value();
    }
    if (!actions.isEmpty()) {
        Result<CollectionSchema, PelmDataError> schema = co_await service.schema(PelmCollection::tasks);
        if (!schema)
            co_return schema.error();
        schemas.tasks = std::move(schema).value();
    }
    const Result<PlannedRecords, PelmDataError> planned =
        plannedRecords(capture, decisions, actions, schemas);
    if (!planned)
        co_return planned.error();

    // The linked pages' content is not used; the reads only make an unreadable project or client
    // stop the run while nothing is written yet.
    for (const QString &projectID : capture.projectIDs) {
        const Result<QJsonObject, PelmDataError> page =
            co_await service.readPage(projectID, PelmCollection::projects);
        if (!page)
            co_return page.error();
    }
    for (const QString &clientID : capture.clientIDs) {
        const Result<QJsonObject, PelmDataError> page =
            co_await service.readPage(clientID, PelmCollection::clients);
        if (!page)
            co_return page.error();
    }
    // Checked last, so that no other request comes between this check and the first create.
    const Result<void, PelmDataError> identity = co_await service.verifyIdentity(expectedIdentity);
    if (!identity)
        co_return identity.error();

    // Without a confirmed meeting nothing else is written: whatever went wrong, the user must look
    // in Notion before trying again.
    MeetingCaptureResult result;
    // The specific error is replaced on purpose: createChecked can also fail after the page was
    // created, for example when the read-back does not match.
    const Result<WorkRecord, PelmDataError> meeting = co_await service.createChecked(
        PelmCollection::meetings, planned->meeting, capture.title, capture.projectIDs, capture.clientIDs);
    if (!meeting)
        co_return PelmDataError::sourceUnavailable(NotionMessages::meetingNotSaved());
    result.meeting = *meeting;

    // From here on a failure stops the writing and names what was saved; nothing is retried.
    const qsizetype total = decisions.size() + 1 + actions.size();
    for (qsizetype index = 0; index < decisions.size(); ++index) {
        const DecisionDraft &decision = decisions.at(index);
        // The source link can only be added now, since it needs the confirmed meeting record.
        const Result<WorkRecord, PelmDataError> written = co_await service.createChecked(
            PelmCollection::decisions,
            MeetingProperties::withSourceLink(planned->decisions.at(index), *meeting), decision.title,
            capture.projectIDs, capture.clientIDs);
        if (!written) {
            result.failure = NotionMessages::partialFailure(result.saved().size(), total,
                                                            NotionMessages::decisionItem(decision.title));
            // Returned as a value, not an error, so the caller still receives the confirmed
            // records and has to look at failure to notice the stop.
            co_return result;
        }
        result.decisions.append(*written);
    }
    // Reached only when every decision was confirmed.
    for (qsizetype index = 0; index < actions.size(); ++index) {
        const ActionItemDraft &action = actions.at(index);
        const Result<QJsonObject, PelmDataError> properties =
            MeetingProperties::withMeeting(planned->followUps.at(index), *meeting);
        bool confirmed = false;
        // If the meeting link cannot be added, nothing is sent for this follow-up and it takes the
        // same failure path as an unconfirmed write.
        if (properties) {
            const Result<WorkRecord, PelmDataError> written = co_await service.createChecked(
                PelmCollection::tasks, *properties, action.title, capture.projectIDs, capture.clientIDs);
            // The order matters: written is dereferenced only once it is known to hold a record.
            confirmed = written && linksMeeting(*written, *meeting);
            if (confirmed)
                result.actions.append(*written);
        }
        // A follow-up that was created but does not show the meeting link also ends here, so its
        // page may exist in Notion without being listed in the result.
        if (!confirmed) {
            result.failure = NotionMessages::partialFailure(result.saved().size(), total,
                                                            NotionMessages::followUpItem(action.title));
            co_return result;
        }
    }
    co_return result;
}

// Creates one page, takes its id from the answer, reads the page back and hands it to
// confirmedRecord. An error does not prove that no page exists, because all steps after the create
// request can fail too. Arguments are taken by value so that they stay alive across the
// suspensions.
QCoro::Task<Result<WorkRecord, PelmDataError>>
NotionService::createChecked(PelmCollection collection, QJsonObject properties, QString title,
                             QStringList projectIDs, QStringList clientIDs) const
{
    const NotionService service(m_transport, m_usesIntegrationToken);
    const Result<QByteArray, PelmDataError> answer = co_await service.transport()->run(
        NotionRequests::createArguments(), NotionRequests::createBody(collection, properties));
    if (!answer)
        co_return answer.error();
    const Result<QString, PelmDataError> id = NotionJson::createdPageID(*answer);
    if (!id)
        co_return id.error();
    const Result<QJsonObject, PelmDataError> page = co_await service.readPage(*id, collection);
    if (!page)
        co_return page.error();
    co_return confirmedRecord(*page, collection, title, projectIDs, clientIDs);
}

} // namespace PelmCore
