#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore::WorkSupport {

// A task whose work type is exactly "Support".
bool isSupport(const WorkRecord &record);

// The support requests among `tasks` linked to a project, or to a client directly or through one
// of its `projects`; empty for any other record. Keeps the order of `tasks`, each id once; only
// ids written alike link.
QList<WorkRecord> linkedRequests(const WorkRecord &record, const QList<WorkRecord> &tasks,
                                 const QList<WorkRecord> &projects);

// The message that blocks closing a request with this status, or absent when it may close.
std::optional<QString> completionError(const SupportDetails &details, QStringView status);

// A status that closes a support request: "done", "complete", "completed", "resolved" or
// "closed", whatever the case and the surrounding white space. Other finished statuses
// ("Archived", "Former") do not close one.
bool isCompletionStatus(QStringView status);

} // namespace PelmCore::WorkSupport
