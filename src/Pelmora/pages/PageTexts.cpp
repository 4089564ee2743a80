/*
 * Decides whether a page may state a count or call a list empty. Both answers pass the same gate
 * first: a verified identity and a snapshot that is current at the given time. The overloads
 * taking a model only gather those inputs and call the plain ones, which keeps the rule in one
 * place.
 */
#include "Pelmora/pages/PageTexts.h"

#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::PageTexts {

QString knownCount(bool verified, const std::optional<CollectionSnapshot> &snapshot, qsizetype count,
                   const QDateTime &now)
{
    // With 12 rows loaded, a snapshot that is no longer current gives a dash, not "12"; a
    // verified, current source with no rows gives "0".
    if (!verified || !SourceFreshness::isCurrent(snapshot, now))
        return u"—"_s;
    return QString::number(count);
}

QString knownCount(const WorkspaceModel &model, PelmCollection collection, qsizetype count,
                   const QDateTime &now)
{
    return knownCount(model.verifiedIdentity().has_value(),
                      ModelValues::snapshotOf(model.snapshots(), collection), count, now);
}

QString emptyMessage(bool verified, const std::optional<CollectionSnapshot> &snapshot, WorkspaceScope scope,
                     const QDateTime &now)
{
    // This test comes before the scope, since blaming the scope would imply that the source had
    // been checked.
    if (!verified || !SourceFreshness::isCurrent(snapshot, now))
        return u"Connect Notion or refresh to verify this source before treating it as empty."_s;
    switch (scope.value()) {
    case WorkspaceScope::mine:
        return u"No loaded records are assigned to or owned by your verified Notion identity. Choose "
               u"Relevant to "
               u"me or Team workspace to explore shared work."_s;
    case WorkspaceScope::relevant:
        return u"No loaded records are owned by you or explicitly linked to your work's projects or clients. "
               u"Team "
               u"workspace shows other permitted records."_s;
    case WorkspaceScope::team:
        return u"No records are available in this connected Pelm source."_s;
    }
    // Reaching this point is undefined behaviour in a release build, so a new scope needs its own
    // case above.
    Q_UNREACHABLE();
    return {};
}

QString emptyMessage(const WorkspaceModel &model, PelmCollection collection, const QDateTime &now)
{
    return emptyMessage(model.verifiedIdentity().has_value(),
                        ModelValues::snapshotOf(model.snapshots(), collection), model.scope(), now);
}

} // namespace Pelmora::PageTexts
