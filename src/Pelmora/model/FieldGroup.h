#pragma once

#include "Pelmora/model/WorkspaceModel.h"

#include <QFlags>

namespace Pelmora {

// The groups of the model's published fields that views follow, named once. `groupsOf` places
// every field; its switch has no default, so a new field does not build until it is placed.
enum class FieldGroup : quint16 {
    // Which records the lists hold: the scope, the snapshots and the identity they are read for.
    records = 1 << 0,
    // What the overview pages work out again: the records and the collections that are current.
    pageFigures = 1 << 1,
    // Support rows and tickets: the records with the names of their owners.
    supportRows = 1 << 2,
    // A record's related requests: the records and whether a refresh is running.
    relatedRecords = 1 << 3,
    // The sidebar: the area, the records, the preview person, the open record and the appearance.
    sidebar = 1 << 4,
    // The header: the area, the scope, the refresh, the open sheets and the preview person.
    header = 1 << 5,
    // A records page: everything it lists by, not the sheets, notices or appearance.
    recordsPage = 1 << 6,
    // The support desk: what a records page follows and the desk's own selection.
    supportDesk = 1 << 7,
};
Q_DECLARE_FLAGS(FieldGroups, FieldGroup)
Q_DECLARE_OPERATORS_FOR_FLAGS(FieldGroups)

FieldGroups groupsOf(WorkspaceModel::Field field);

inline bool follows(FieldGroup group, WorkspaceModel::Field field)
{
    return groupsOf(field).testFlag(group);
}

} // namespace Pelmora
