#pragma once

#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/FieldFilter.h"
#include "Pelmora/model/SupportQueue.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// The list filters as set in the model, with what they need worked out once per list.
struct ListFilters {
    // Absent: no project or client filter.
    std::optional<PelmCore::NotionID> project;
    std::optional<PelmCore::NotionID> client;
    // Projects linked to `client`: a record of one of them belongs to the client.
    QSet<PelmCore::NotionID> clientProjectIDs;
    PelmCore::DueFilter due = PelmCore::DueFilter::all;
    PelmCore::DueFilter::Days days;
    FieldFilter status;
    FieldFilter priority;
    FieldFilter owner;

    // The model's filters at `now`, the client's projects looked up in `projects`.
    static ListFilters of(const WorkspaceModel &model, const QList<PelmCore::WorkRecord> &projects,
                          const QDateTime &now, const QTimeZone &zone);
    // Whether the record is in the support queue on the day of `days`.
    static bool inQueue(const PelmCore::WorkRecord &record, SupportQueue queue,
                        const PelmCore::DueFilter::Days &days);

    bool matches(const PelmCore::WorkRecord &record) const;
};

} // namespace Pelmora
