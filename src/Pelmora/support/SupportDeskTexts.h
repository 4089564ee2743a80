#pragma once

#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/FieldFilter.h"
#include "Pelmora/model/SupportQueue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// The support desk's words and small rules, apart from any widget so that each can be tested
// alone: queue labels and counts, the filters' choices, the owner and due texts of a request, the
// empty state's wording and the rule that keeps the selected request valid.
namespace SupportDeskTexts {

// "Open (3)"; "Open (—)" while the queue is not verified (`count` absent).
QString queueLabel(SupportQueue queue, std::optional<qsizetype> count);
// "0 requests", "1 request"; "2 shown · queue unverified" while the queue is not verified.
QString countLine(qsizetype count, bool current);

// How many of the client, project, owner and priority filters narrow the desk.
int filterCount(const WorkspaceModel &model);
// "Filters", or "Filters (2)" with filters in force.
QString filtersTitle(int count);

// One choice of a filter menu: the text shown and the filter value it sets.
struct Option {
    QString text;
    QString value;
    friend bool operator==(const Option &, const Option &) = default;
};
// "All clients", each loaded client, then "Linked client" for a filter no loaded client has.
QList<Option> clientOptions(const QList<PelmCore::WorkRecord> &clients, const QString &filter);
QList<Option> projectOptions(const QList<PelmCore::WorkRecord> &projects, const QString &filter);
// "Everyone", "Unassigned", then the owners of the support requests in scope.
QList<FieldFilter> ownerOptions(const QStringList &owners);
QList<FieldFilter> priorityOptions();

// The owners' names joined with ", ", "Owner not shown" for ids without names, else "Unassigned".
QString ownerText(const PelmCore::WorkRecord &record);

// A due date as the desk shows it: "Overdue" for an unfinished request whose day is past, else
// "Due", and the date's first ten characters. Absent without a due date.
struct Due {
    QString label;
    QString day;
    bool overdue = false;
    QString text() const { return label + u' ' + day; }
};
std::optional<Due> due(const PelmCore::WorkRecord &record, const QDateTime &now, const QTimeZone &zone);

// What an empty queue says and offers, first match wins: not verified, filtered, a personal
// scope, the follow-up queue, any other queue.
struct EmptyState {
    enum class Action { connectionSettings, clearFilters, viewAllRequests };
    bool current = true;
    QString title;
    QString message;
    QString button;
    Action action = Action::viewAllRequests;
    friend bool operator==(const EmptyState &, const EmptyState &) = default;
};
EmptyState emptyState(bool current, bool hasSupportFilters, PelmCore::WorkspaceScope scope,
                      SupportQueue queue);

// The selection rule: a selection among `ids` stays wherever it stands; otherwise the first id,
// or none for an empty list.
std::optional<QString> keptSelection(const std::optional<QString> &selection, const QStringList &ids);

} // namespace SupportDeskTexts

} // namespace Pelmora
