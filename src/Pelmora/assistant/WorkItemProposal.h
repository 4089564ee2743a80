#pragma once

#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkDraft.h"
#include "PelmCore/records/WorkRecord.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace Pelmora {

// A task or project the assistant proposes and the person confirms before anything is written.
// It lives in memory only.
struct WorkItemProposal {
    QUuid id;
    PelmCore::PelmCollection kind = PelmCore::PelmCollection::tasks;
    // Trimmed, never empty.
    QString title;
    // One entry of the kind's status vocabulary, as the vocabulary writes it.
    std::optional<QString> status;
    // "P0" to "P3".
    std::optional<QString> priority;
    // Four digits, two and two, hyphenated; not checked against a calendar.
    std::optional<QString> dueDate;
    // At most 4,000 characters, never empty.
    std::optional<QString> summary;
    // The ids of a loaded project and a loaded client.
    std::optional<QString> projectID;
    std::optional<QString> clientID;

    // A proposal from the model's arguments, checked against the loaded projects and clients:
    // absent without a title; any other value that fails its check is dropped.
    static std::optional<WorkItemProposal> fromArguments(const QJsonObject &arguments,
                                                         const QList<PelmCore::WorkRecord> &projects,
                                                         const QList<PelmCore::WorkRecord> &clients);
    // The kind's status that equals `status` ignoring letter case, as the vocabulary writes it.
    static std::optional<QString> normalizedStatus(const std::optional<QString> &status,
                                                   PelmCore::PelmCollection kind);

    // What the save writes: no owners; work type "Task" for tasks.
    PelmCore::WorkDraft draft() const;

    friend bool operator==(const WorkItemProposal &, const WorkItemProposal &) = default;
};

} // namespace Pelmora
