#pragma once

#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QStringList>
#include <QUuid>

#include <optional>

namespace Pelmora {

// What the record editor opens for: a record to edit, or a new one of `collection` with its first
// links. Each request is new, so the editor can tell a fresh request from the one it shows.
struct EditorRequest {
    QUuid id = QUuid::createUuid();
    PelmCore::PelmCollection collection = PelmCore::PelmCollection::tasks;
    // Absent: create a new record.
    std::optional<PelmCore::WorkRecord> record;
    // The new record is a support request.
    bool support = false;
    QStringList projectIDs;
    QStringList clientIDs;

    friend bool operator==(const EditorRequest &, const EditorRequest &) = default;
};

// The title of the editor, and of the button that opens it, for a new record.
inline QString newRecordTitle(PelmCore::PelmCollection collection, bool support)
{
    if (support)
        return QStringLiteral("New request");
    return collection == PelmCore::PelmCollection::projects ? QStringLiteral("New project")
                                                            : QStringLiteral("New work item");
}

} // namespace Pelmora
