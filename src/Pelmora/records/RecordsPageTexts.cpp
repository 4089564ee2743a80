/*
 * Stateless functions that turn filter values, record counts and loaded projects into the labels,
 * notes and menu choices of a records page. The only one that takes the model reads five filters
 * from it and passes them to the overload that counts. The menu builders return FieldFilter values
 * rather than strings, so "any", "without" and a named value remain separate choices. The note
 * functions return no value where no line is to be shown.
 */
#include "Pelmora/records/RecordsPageTexts.h"

#include "PelmCore/records/NotionID.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using PelmCore::DueFilter;
using PelmCore::WorkFocus;

namespace Pelmora::RecordsPageTexts {

int activeFilterCount(const FieldFilter &status, const FieldFilter &priority, const FieldFilter &owner,
                      DueFilter due, const QString &project)
{
    // Each comparison gives 0 or 1, so a status and a project set with the rest left open make 2.
    return int(!status.isAny()) + int(!priority.isAny()) + int(!owner.isAny()) + int(due != DueFilter::all) +
           int(!project.isEmpty());
}

int activeFilterCount(const WorkspaceModel &model)
{
    return activeFilterCount(model.statusFilter(), model.priorityFilter(), model.ownerFilter(),
                             model.dueFilter(), model.projectFilter());
}

QString countLine(qsizetype count, bool current)
{
    // Only a count of exactly 1 takes the singular. The number is plain digits without grouping,
    // so 1200 reads "1200 records".
    QString line = QString::number(count) + (count == 1 ? u" record"_s : u" records"_s);
    if (!current)
        line += u" · unverified"_s;
    return line;
}

std::optional<QString> dueNote(DueFilter due)
{
    // The switch has no default label; a value that matches no case reaches the last return and
    // gives no note.
    switch (due.value()) {
    case DueFilter::all:
        return std::nullopt;
    case DueFilter::nextSevenDays:
        return u"Open work due tomorrow through the next seven calendar days."_s;
    case DueFilter::overdue:
    case DueFilter::today:
    case DueFilter::noDate:
        return u"Showing open work only. Finished work is included under All dates."_s;
    }
    return std::nullopt;
}

std::optional<QString> focusHelp(WorkFocus focus)
{
    switch (focus.value()) {
    case WorkFocus::all:
        return std::nullopt;
    case WorkFocus::attention:
        return u"Open work that is overdue, blocked, unassigned, or support needing a next action. Each item "
               u"counts once."_s;
    case WorkFocus::today:
    case WorkFocus::nextSevenDays:
    case WorkFocus::unassigned:
        return u"Showing open work for this focus."_s;
    }
    return std::nullopt;
}

QString linkedProjectTitle(const QList<PelmCore::WorkRecord> &projects, const QString &projectID)
{
    // Both ids are wrapped so that NotionID's equality decides; comparing the raw strings would
    // miss the same id written in another form.
    const PelmCore::NotionID linked(projectID);
    const auto found =
        std::find_if(projects.cbegin(), projects.cend(), [&](const PelmCore::WorkRecord &project) {
            return PelmCore::NotionID(project.id) == linked;
        });
    return found == projects.cend() ? u"Linked project"_s : found->title;
}

QList<FieldFilter> statusItems(const QList<FieldFilter> &sourceStatuses, const FieldFilter &current)
{
    QStringList statuses;
    // Starting from the current choice keeps "without" in the menu while it is selected, even when
    // no source status is "without".
    bool offersWithout = current.isWithout();
    for (const FieldFilter &status : sourceStatuses) {
        if (const std::optional<QString> value = status.value())
            statuses.append(*value);
        offersWithout = offersWithout || status.isWithout();
    }
    if (const std::optional<QString> value = current.value())
        statuses.append(*value);
    // Sorting fixes the menu order whatever order the records came in. Sources Done, Active, Done
    // with Blocked selected give Active, Blocked, Done, after "any" and before a possible
    // "without".
    std::sort(statuses.begin(), statuses.end());
    statuses.removeDuplicates();

    QList<FieldFilter> items{FieldFilter::any()};
    for (const QString &status : std::as_const(statuses))
        items.append(FieldFilter::of(status));
    if (offersWithout)
        items.append(FieldFilter::without());
    return items;
}

QList<FieldFilter> priorityItems()
{
    return {FieldFilter::any(),       FieldFilter::of(u"P0"_s), FieldFilter::of(u"P1"_s),
            FieldFilter::of(u"P2"_s), FieldFilter::of(u"P3"_s), FieldFilter::without()};
}

QList<FieldFilter> ownerItems(const QStringList &sourceOwners)
{
    // "Without" stands second here, not last as in the other two menus. The owners follow in the
    // order given, neither sorted nor stripped of duplicates.
    QList<FieldFilter> items{FieldFilter::any(), FieldFilter::without()};
    for (const QString &owner : sourceOwners)
        items.append(FieldFilter::of(owner));
    return items;
}

EmptyState emptyState(bool filtered, const QString &areaIcon, const QString &sourceMessage)
{
    // The filter test comes first, so with a filter on, the area's icon and the source message are
    // ignored.
    if (filtered)
        return {u"line.3.horizontal.decrease"_s, u"No matching records"_s,
                u"Clear the filters or choose another search, status, owner, priority, or due date."_s};
    return {areaIcon, u"A clear place to start"_s, sourceMessage};
}

} // namespace Pelmora::RecordsPageTexts
