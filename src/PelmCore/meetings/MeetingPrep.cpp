/*
 * Filters the workspace's records down to what matters for the chosen projects and clients.
 * Meetings are walked first, because the ids gathered there decide which tasks count as
 * follow-ups; decisions are independent of both. Days are compared as text, which works because
 * "yyyy-MM-dd" sorts in calendar order, and today is taken in the given time zone.
 */
#include "PelmCore/meetings/MeetingPrep.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/NotionID.h"

#include <QSet>

#include <algorithm>

namespace PelmCore {

namespace {

// False for an empty id list, so a record without links is irrelevant as soon as any project or
// client is chosen.
bool sharesAny(const QStringList &ids, const QSet<NotionID> &set)
{
    return std::any_of(ids.cbegin(), ids.cend(),
                       [&set](const QString &id) { return set.contains(NotionID(id)); });
}

} // namespace

MeetingPrep MeetingPrep::prepare(const QStringList &projectIDs, const QStringList &clientIDs,
                                 const QList<WorkRecord> &tasks, const QList<WorkRecord> &meetings,
                                 const QList<WorkRecord> &decisions, const QDateTime &now,
                                 const QTimeZone &zone)
{
    const QSet<NotionID> projects = NotionID::setOf(projectIDs);
    const QSet<NotionID> clients = NotionID::setOf(clientIDs);
    const bool coversEverything = projects.isEmpty() && clients.isEmpty();
    const auto isRelevant = [&](const WorkRecord &record) {
        return coversEverything || sharesAny(record.projectIDs, projects) ||
               sharesAny(record.clientIDs, clients);
    };

    const QString today = DayString::of(now, zone);
    // If today is the 10th, the horizon is the 17th. Should the day not be computable, the window
    // shrinks to today.
    const QString horizon = Planning::dayStringAfterDays(now, 7, zone).value_or(today);

    MeetingPrep prep;
    QSet<NotionID> meetingIDs;
    for (const WorkRecord &meeting : meetings) {
        if (!isRelevant(meeting) || meeting.status == QLatin1String("Archived"))
            continue;
        // Collected before the date test, so tasks from future or undated meetings are still found
        // below.
        meetingIDs.insert(NotionID(meeting.id));
        // Only the day part counts, so a meeting later today already qualifies as the last one.
        if (!meeting.dueDate || PlainTextOrder::less(today, DayString::dayPart(*meeting.dueDate)))
            continue;
        // Strictly later only: among equal dates the first meeting in the input stands.
        if (!prep.lastMeeting || PlainTextOrder::less(*prep.lastMeeting->dueDate, *meeting.dueDate))
            prep.lastMeeting = meeting;
    }

    QList<WorkRecord> followUps;
    for (const WorkRecord &task : tasks) {
        // A task with no meeting relation is no follow-up, even inside a chosen project. This test
        // also makes the dereference of meetingIDs below valid.
        if (Planning::isFinished(task) || !task.meetingIDs || task.meetingIDs->isEmpty())
            continue;
        if (isRelevant(task) || sharesAny(*task.meetingIDs, meetingIDs))
            followUps.append(task);
    }
    prep.openFollowUps = WorkspaceInsights::prioritized(followUps, now, zone);

    for (const WorkRecord &decision : decisions) {
        if (!isRelevant(decision) || decision.status == QLatin1String("Superseded"))
            continue;
        const bool awaitsReview =
            decision.status == QLatin1String("Proposed") || decision.status == QLatin1String("Needs review");
        // There is no lower bound, so overdue reviews count too; with a horizon on the 17th, the
        // 17th is in and the 18th is out.
        const bool reviewDue =
            decision.dueDate && !PlainTextOrder::less(horizon, DayString::dayPart(*decision.dueDate));
        if (awaitsReview || reviewDue)
            prep.decisionsToReview.append(decision);
    }
    // Stands in for a missing date and sorts behind ordinary years. The stable sort keeps input
    // order among equal or undated decisions.
    static const QString undated = QStringLiteral("9999");
    std::stable_sort(prep.decisionsToReview.begin(), prep.decisionsToReview.end(),
                     [](const WorkRecord &a, const WorkRecord &b) {
                         return PlainTextOrder::less(a.dueDate.value_or(undated),
                                                     b.dueDate.value_or(undated));
                     });
    return prep;
}

} // namespace PelmCore
