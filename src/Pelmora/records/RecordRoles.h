#pragma once

#include <Qt>

namespace Pelmora::RecordRoles {

// The roles every list of records answers, so one view selects records from any of them.
enum Role {
    // The record as a PelmCore::WorkRecord.
    record = Qt::UserRole + 1,
    // The record id, as loaded.
    id,
    // "record-row-" and the id (another prefix for rows that are not record rows): how tests and
    // tools find a row.
    identifier,
};

} // namespace Pelmora::RecordRoles
