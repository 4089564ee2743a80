/*
 * Holds the rules that tell support requests apart, find those linked to a project or client, and
 * decide whether one may close. Linking first gathers the relevant projects, then passes once over
 * the tasks. Closing checks the status first and the recorded fields after it.
 */
#include "PelmCore/support/WorkSupport.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/support/SupportMessages.h"

#include <algorithm>

namespace PelmCore::WorkSupport {

using namespace Qt::StringLiterals;

namespace {

bool isBlank(const QString &text)
{
    return TextFolding::trimmed(text).isEmpty();
}

} // namespace

bool isSupport(const WorkRecord &record)
{
    return record.collection == PelmCollection::tasks && record.workType == u"Support"_s;
}

QList<WorkRecord> linkedRequests(const WorkRecord &record, const QList<WorkRecord> &tasks,
                                 const QList<WorkRecord> &projects)
{
    // A request links here only through an id written exactly as the record's or its project's:
    // another form of the same id does not link.
    const auto linksTo = [](const QStringList &ids, const NotionID &target) {
        return std::any_of(ids.cbegin(), ids.cend(),
                           [&target](const QString &id) { return NotionID(id).writtenAs(target); });
    };
    const NotionID own(record.id);
    const bool isClient = record.collection == PelmCollection::clients;
    // A project contributes only itself, a client the projects that name it. A request naming only
    // project P is thus found for client C when P lists C.
    QList<NotionID> linkedProjects;
    if (record.collection == PelmCollection::projects) {
        linkedProjects.append(own);
    } else if (isClient) {
        for (const WorkRecord &project : projects) {
            if (project.collection == PelmCollection::projects && linksTo(project.clientIDs, own))
                linkedProjects.append(NotionID(project.id));
        }
    } else {
        return {};
    }

    QList<WorkRecord> linked;
    // Holds the ids of tasks already added, not of those passed over, so an unlinked copy of a
    // task does not hide a later linked copy with the same id.
    QList<NotionID> kept;
    for (const WorkRecord &task : tasks) {
        const NotionID taskID(task.id);
        const bool seen = std::any_of(kept.cbegin(), kept.cend(),
                                      [&taskID](const NotionID &id) { return id.writtenAs(taskID); });
        if (!isSupport(task) || seen)
            continue;
        // Client ids count only when the record is a client; for a project they are not compared
        // at all.
        const bool linkedToClient = isClient && linksTo(task.clientIDs, own);
        const bool linkedToProject =
            std::any_of(linkedProjects.cbegin(), linkedProjects.cend(),
                        [&](const NotionID &project) { return linksTo(task.projectIDs, project); });
        if (linkedToClient || linkedToProject) {
            kept.append(taskID);
            linked.append(task);
        }
    }
    return linked;
}

bool isCompletionStatus(QStringView status)
{
    // Trimming and lowering come before the exact comparison, so " Closed " matches while "closed
    // early" does not.
    const QString normalized = TextFolding::trimmed(status).toLower();
    return normalized == "done"_L1 || normalized == "complete"_L1 || normalized == "completed"_L1 ||
           normalized == "resolved"_L1 || normalized == "closed"_L1;
}

std::optional<QString> completionError(const SupportDetails &details, QStringView status)
{
    // Other statuses pass before the fields are looked at, so an open request may have both still
    // blank.
    if (!isCompletionStatus(status))
        return std::nullopt;
    // Verification is checked first, so when both fields are blank its message is the one
    // returned. White space alone counts as blank.
    if (isBlank(details.verification))
        return SupportMessages::verificationMissing();
    if (isBlank(details.remedy))
        return SupportMessages::remedyMissing();
    return std::nullopt;
}

} // namespace PelmCore::WorkSupport
