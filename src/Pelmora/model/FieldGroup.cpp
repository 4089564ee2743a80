/*
 * Maps a model field to the views that must follow its changes, as a set of flags. The
 * combinations shared by several cases are built first, so adding a group to one of them reaches
 * each case that uses it. Nothing is stored between calls.
 */
#include "Pelmora/model/FieldGroup.h"

namespace Pelmora {

FieldGroups groupsOf(WorkspaceModel::Field field)
{
    using Field = WorkspaceModel::Field;
    using enum FieldGroup;
    // Every view that lists records follows what decides which ones.
    const FieldGroups listPages = recordsPage | supportDesk;
    const FieldGroups recordViews =
        records | pageFigures | supportRows | relatedRecords | sidebar | listPages;
    switch (field) {
    case Field::scope:
        return recordViews | header;
    case Field::snapshots:
    case Field::verifiedIdentity:
        return recordViews;
    // For example, follows(FieldGroup::sidebar, Field::area) is true and
    // follows(FieldGroup::records, Field::area) is false.
    case Field::area:
        return listPages | sidebar | header;
    case Field::syncing:
        return listPages | relatedRecords | header;
    case Field::currentCollections:
        return listPages | pageFigures;
    case Field::memberNames:
        return listPages | supportRows;
    case Field::demoPerson:
        return listPages | sidebar | header;
    case Field::editor:
        return sidebar | header;
    case Field::meetingCapture:
        return header;
    case Field::selected:
    case Field::appearance:
        return sidebar;
    // The one field that reaches the support desk without the records page.
    case Field::supportSelection:
        return supportDesk;
    case Field::search:
    case Field::statusFilter:
    case Field::ownerFilter:
    case Field::priorityFilter:
    case Field::dueFilter:
    case Field::workFocus:
    case Field::planGrouping:
    case Field::planLayout:
    case Field::supportQueue:
    case Field::projectFilter:
    case Field::clientFilter:
    case Field::signInRoute:
        return listPages;
    // An empty set is a placing too: follows gives false for these two whatever the group.
    case Field::notice:
    case Field::connectionMessage:
        return {};
    }
    return {};
}

} // namespace Pelmora
