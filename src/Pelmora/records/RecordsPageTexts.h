#pragma once

#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/FieldFilter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// The words and choices of a records page, from the model's filters and records.
namespace RecordsPageTexts {

// How many of the status, priority, owner, due and project filters narrow the list: the number on
// the Filter button. Search, client filter and focus count as filters elsewhere but not here.
int activeFilterCount(const FieldFilter &status, const FieldFilter &priority, const FieldFilter &owner,
                      PelmCore::DueFilter due, const QString &project);
int activeFilterCount(const WorkspaceModel &model);

// "1 record", "0 records", "12 records", with " · unverified" unless the source is current.
QString countLine(qsizetype count, bool current);

// The line under the toolbar while a due filter is set; absent for "All dates".
std::optional<QString> dueNote(PelmCore::DueFilter due);

// The line beside the focus chips; absent for "All work".
std::optional<QString> focusHelp(PelmCore::WorkFocus focus);

// The title of the first loaded project this id names, in whichever form, else "Linked project".
QString linkedProjectTitle(const QList<PelmCore::WorkRecord> &projects, const QString &projectID);

// The filter menus' choices, in order, each named by `FieldFilter::title`. The Status menu keeps the
// current choice even when no record has it any more; the Owner menu lists only the owners there
// are.
QList<FieldFilter> statusItems(const QList<FieldFilter> &sourceStatuses, const FieldFilter &current);
QList<FieldFilter> priorityItems();
QList<FieldFilter> ownerItems(const QStringList &sourceOwners);

// What the page shows when it has no records.
struct EmptyState {
    QString icon;
    QString title;
    QString detail;
    friend bool operator==(const EmptyState &, const EmptyState &) = default;
};
// With a filter in force the filters are to blame; otherwise `sourceMessage` says why the source
// shows nothing.
EmptyState emptyState(bool filtered, const QString &areaIcon, const QString &sourceMessage);

} // namespace RecordsPageTexts

} // namespace Pelmora
