#include "PelmCore/support/WorkSupport.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/support/SupportMessages.h"

#include <QSet>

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
    const bool isClient = record.collection == PelmCollection::clients;
    QSet<QString> linkedProjectIDs;
    if (record.collection == PelmCollection::projects) {
        linkedProjectIDs.insert(record.id);
    } else if (isClient) {
        for (const WorkRecord &project : projects) {
            if (project.collection == PelmCollection::projects && project.clientIDs.contains(record.id))
                linkedProjectIDs.insert(project.id);
        }
    } else {
        return {};
    }

    QList<WorkRecord> linked;
    QSet<QString> keptIDs;
    for (const WorkRecord &task : tasks) {
        if (!isSupport(task) || keptIDs.contains(task.id))
            continue;
        const bool linkedToClient = isClient && task.clientIDs.contains(record.id);
        const bool linkedToProject =
            std::any_of(task.projectIDs.cbegin(), task.projectIDs.cend(),
                        [&](const QString &id) { return linkedProjectIDs.contains(id); });
        if (linkedToClient || linkedToProject) {
            keptIDs.insert(task.id);
            linked.append(task);
        }
    }
    return linked;
}

bool isCompletionStatus(QStringView status)
{
    const QString normalized = TextFolding::trimmed(status).toLower();
    return normalized == "done"_L1 || normalized == "complete"_L1 || normalized == "completed"_L1 ||
           normalized == "resolved"_L1 || normalized == "closed"_L1;
}

std::optional<QString> completionError(const SupportDetails &details, QStringView status)
{
    if (!isCompletionStatus(status))
        return std::nullopt;
    if (isBlank(details.verification))
        return SupportMessages::verificationMissing();
    if (isBlank(details.remedy))
        return SupportMessages::remedyMissing();
    return std::nullopt;
}

} // namespace PelmCore::WorkSupport
