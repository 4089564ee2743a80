/*
 * Turns the support desk's state into the words and choices it shows, without widgets or stored
 * state. The functions depend on their arguments alone, the time and zone included, so the same
 * input gives the same text. Several keep "not known" apart from "none", so that missing data does
 * not read as an empty queue or an unowned request.
 */
#include "Pelmora/support/SupportDeskTexts.h"

#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/records/NotionID.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/DateTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::SupportDeskTexts {

namespace {

// The first option carries an empty id, which is also the value of an unset filter. For one client
// with id 1, an empty filter gives the "all" option and that client; a filter for id 9 adds a
// third option with the text of `linked` and id 9.
QList<Option> recordOptions(const QString &all, const QList<WorkRecord> &records, const QString &filter,
                            const QString &linked)
{
    QList<Option> options{{all, QString()}};
    bool listed = false;
    for (const WorkRecord &record : records) {
        options.append({record.title, record.id});
        // The ids are compared as NotionID values, not as raw strings, while the option keeps the
        // record's id as it was given.
        listed = listed || NotionID(record.id) == NotionID(filter);
    }
    // A filter set elsewhere for a record that is not loaded still shows as the choice.
    if (!filter.isEmpty() && !listed)
        options.append({linked, filter});
    return options;
}

} // namespace

// An unknown count shows a dash, while a known count of zero shows "(0)".
QString queueLabel(SupportQueue queue, std::optional<qsizetype> count)
{
    const QString shown = count ? QString::number(*count) : u"\u2014"_s;
    return queue.rawValue() + u" ("_s + shown + u')';
}

// An unverified queue states only how many are shown: 3 gives "3 shown" with the warning after it.
// A current one gives "1 request", and "0 requests" for none.
QString countLine(qsizetype count, bool current)
{
    if (!current)
        return QString::number(count) + u" shown \u00B7 queue unverified"_s;
    return QString::number(count) + (count == 1 ? u" request"_s : u" requests"_s);
}

// Counts the kinds of filter in use, from 0 to 4: a client and a priority together make 2.
int filterCount(const WorkspaceModel &model)
{
    return int(!model.clientFilter().isEmpty()) + int(!model.projectFilter().isEmpty()) +
           int(!model.ownerFilter().isAny()) + int(!model.priorityFilter().isAny());
}

QString filtersTitle(int count)
{
    if (count == 0)
        return u"Filters"_s;
    return u"Filters ("_s + QString::number(count) + u')';
}

QList<Option> clientOptions(const QList<WorkRecord> &clients, const QString &filter)
{
    return recordOptions(u"All clients"_s, clients, filter, u"Linked client"_s);
}

QList<Option> projectOptions(const QList<WorkRecord> &projects, const QString &filter)
{
    return recordOptions(u"All projects"_s, projects, filter, u"Linked project"_s);
}

// The two general choices come first, then the owners in the order given; nothing is sorted or
// removed here.
QList<FieldFilter> ownerOptions(const QStringList &owners)
{
    QList<FieldFilter> options{FieldFilter::any(), FieldFilter::without()};
    for (const QString &owner : owners)
        options.append(FieldFilter::of(owner));
    return options;
}

QList<FieldFilter> priorityOptions()
{
    return {FieldFilter::any(),       FieldFilter::of(u"P0"_s), FieldFilter::of(u"P1"_s),
            FieldFilter::of(u"P2"_s), FieldFilter::of(u"P3"_s), FieldFilter::without()};
}

// Names win over ids. Ids without names mean that somebody owns the request but cannot be named,
// which must not read as "Unassigned".
QString ownerText(const WorkRecord &record)
{
    if (!record.owners.isEmpty())
        return record.owners.join(u", "_s);
    if (!record.ownerIDs.isEmpty())
        return u"Owner not shown"_s;
    return u"Unassigned"_s;
}

// Whether the date has passed is left to the overdue filter, with the caller's time and zone, so
// the label agrees with that filter.
std::optional<Due> due(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone)
{
    if (!record.dueDate)
        return std::nullopt;
    const bool overdue = DueFilter(DueFilter::overdue).matches(record, now, zone);
    return Due{overdue ? u"Overdue"_s : u"Due"_s, DateTexts::isoDay(*record.dueDate), overdue};
}

// The order of the tests matters. Outdated data comes first, because an empty result then proves
// nothing, whatever filters are set. Filters come next, since clearing them may bring requests
// back. Only then is the queue itself called empty.
EmptyState emptyState(bool current, bool hasSupportFilters, WorkspaceScope scope, SupportQueue queue)
{
    using Action = EmptyState::Action;
    if (!current)
        return {false, u"The queue is not verified"_s,
                u"Records may be missing. Check the connection before treating this queue as empty."_s,
                u"Connection settings"_s, Action::connectionSettings};
    if (hasSupportFilters)
        return {true, u"No matching requests"_s, u"Try fewer filters or clear them to see this queue."_s,
                u"Clear filters"_s, Action::clearFilters};
    // The queue and scope titles are plain ASCII: the lower-casing needs no locale.
    const QString title = u"No requests in "_s + queue.rawValue().toLower();
    // A scope other than the team's is explained before the queue, even for the follow-up queue,
    // because work outside that scope may still exist.
    QString message;
    if (scope != WorkspaceScope::team)
        message = u"No requests in this queue match "_s + scope.rawValue().toLower() +
                  u". Choose Relevant to me or Team workspace to review other permitted work."_s;
    else if (queue == SupportQueue::followUp)
        message = u"No open request is flagged as overdue, blocked, unassigned, or missing a next action in "
                  u"this snapshot."_s;
    else
        message = u"Choose another queue to review existing work, or add a new request."_s;
    return {true, title, message, u"View all requests"_s, Action::viewAllRequests};
}

// Keeps the selection while its id is still listed, otherwise falls back to the first id: "b"
// stays in a, b but becomes "a" in a, c. With no ids nothing is selected.
std::optional<QString> keptSelection(const std::optional<QString> &selection, const QStringList &ids)
{
    if (selection && ids.contains(*selection))
        return selection;
    if (ids.isEmpty())
        return std::nullopt;
    return ids.first();
}

} // namespace Pelmora::SupportDeskTexts
