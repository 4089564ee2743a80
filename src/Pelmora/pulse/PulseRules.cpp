#include "Pelmora/pulse/PulseRules.h"

#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/WorkAttention.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/planning/WorkspaceInsights.h"

#include <QMap>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::PulseRules {

QString scopeLine(WorkspaceScope scope)
{
    return u"Counts describe loaded work for "_s + scope.rawValue().toLower() +
           u"; they are not financial or productivity scores."_s;
}

QList<OwnerCommitment> ownerCommitments(const QList<const WorkRecord *> &activeTasks)
{
    // QString's ordering is by UTF-16 code unit, which is the plain string order the page promises.
    QMap<QString, qsizetype> open;
    for (const WorkRecord *record : activeTasks) {
        // A name listed twice on one item still counts that item once.
        QStringList names = record->owners;
        names.removeDuplicates();
        for (const QString &name : std::as_const(names))
            ++open[name];
    }
    QList<OwnerCommitment> owners;
    owners.reserve(open.size());
    for (auto it = open.cbegin(); it != open.cend(); ++it)
        owners.append({it.key(), it.value()});
    return owners;
}

qsizetype unassignedCount(const QList<const WorkRecord *> &activeTasks, const QDateTime &now,
                          const QTimeZone &zone)
{
    const WorkFocus unassigned(WorkFocus::unassigned);
    return std::count_if(activeTasks.cbegin(), activeTasks.cend(),
                         [&](const WorkRecord *record) { return unassigned.matches(*record, now, zone); });
}

QList<WorkRecord> needsConversation(const QList<const WorkRecord *> &activeTasks, qsizetype count,
                                    const QDateTime &now, const QTimeZone &zone)
{
    // The "Needs attention" focus, with today's day worked out once rather than per item.
    const DueFilter::Days days = DueFilter::Days::at(now, zone);
    QList<const WorkRecord *> flagged;
    for (const WorkRecord *record : activeTasks) {
        if (!Planning::isFinished(*record) && WorkAttention::any(*record, days))
            flagged.append(record);
    }
    return WorkspaceInsights::firstPrioritized(flagged, count, now, zone);
}

} // namespace Pelmora::PulseRules
