#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/CollectionSchema.h"
#include "PelmCore/records/PelmDataError.h"

#include <QJsonObject>

namespace PelmCore {

struct ActionItemDraft;
struct DecisionDraft;
struct MeetingCapture;
struct WorkRecord;

// The properties of the pages a meeting capture writes: the meeting, each decision and each
// follow-up work item. Every value goes through the write encoders, so a value Notion would misread
// or an option the collection no longer offers is refused before anything is sent. Each record
// carries the meeting's project and client links itself.
namespace MeetingProperties {

// Always the name, the date, the status "Held", the owners and the links; the type, the notes link
// and the next action when given.
Result<QJsonObject, PelmDataError> meeting(const MeetingCapture &capture, const CollectionSchema &meetings);

// Dated on the meeting's day and owned by the meeting's owners unless the decision names its own.
// The link back to the meeting's page is added once that page exists (`withSourceLink`).
Result<QJsonObject, PelmDataError> decision(const DecisionDraft &decision, const MeetingCapture &capture,
                                            const CollectionSchema &decisions);

// A work item with the status "Next" and the work type "Task", assigned to the follow-up's own
// owners only. The relation to the meeting is added once the meeting exists (`withMeeting`).
Result<QJsonObject, PelmDataError> followUp(const ActionItemDraft &action, const MeetingCapture &capture,
                                            const CollectionSchema &tasks);

// The decision's properties with the written meeting's page link, when Notion gave the meeting one.
QJsonObject withSourceLink(QJsonObject properties, const WorkRecord &meeting);

// The follow-up's properties related to the written meeting.
Result<QJsonObject, PelmDataError> withMeeting(QJsonObject properties, const WorkRecord &meeting);

} // namespace MeetingProperties

} // namespace PelmCore
