#pragma once

#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace Pelmora {

// One owner of open work and how many open items carry the name.
struct OwnerCommitment {
    QString name;
    qsizetype open = 0;

    friend bool operator==(const OwnerCommitment &, const OwnerCommitment &) = default;
};

// How the Company pulse reads the open work items of the scope, pointed at rather than copied: the
// scope can hold thousands.
namespace PulseRules {

// "Counts describe loaded work for team workspace; they are not financial or productivity scores."
QString scopeLine(PelmCore::WorkspaceScope scope);

// Every owner name of the open items once, in plain code-point order (upper case before lower),
// with the number of items listing exactly that name. Items without owners are not listed.
QList<OwnerCommitment> ownerCommitments(const QList<const PelmCore::WorkRecord *> &activeTasks);

// Open items with no owner names and no owner ids.
qsizetype unassignedCount(const QList<const PelmCore::WorkRecord *> &activeTasks, const QDateTime &now,
                          const QTimeZone &zone);

// The first `count` open items with a reason for attention (overdue, blocked, unassigned, a support
// request without a next action), most urgent first.
QList<PelmCore::WorkRecord> needsConversation(const QList<const PelmCore::WorkRecord *> &activeTasks,
                                              qsizetype count, const QDateTime &now, const QTimeZone &zone);

} // namespace PulseRules

} // namespace Pelmora
