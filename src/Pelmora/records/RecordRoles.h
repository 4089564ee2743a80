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
    // Whether a running write saves the record, as a bool.
    saving,
    // The status that write moves the record to; null while none is saved or its status stays.
    savingStatus,
};

} // namespace Pelmora::RecordRoles
