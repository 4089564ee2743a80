#pragma once

#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/PelmCollection.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Pelmora {

class WorkspaceModel;

// The texts every page shows in place of numbers and rows it cannot vouch for.
namespace PageTexts {

// The count in plain decimal digits, or "—" unless the identity is verified and the collection's
// snapshot is current at `now`.
QString knownCount(bool verified, const std::optional<PelmCore::CollectionSnapshot> &snapshot,
                   qsizetype count, const QDateTime &now);
QString knownCount(const WorkspaceModel &model, PelmCore::PelmCollection collection, qsizetype count,
                   const QDateTime &now);

// Why a list of the collection is empty: an unverified or not current source is not called
// empty; otherwise what the scope leaves out.
QString emptyMessage(bool verified, const std::optional<PelmCore::CollectionSnapshot> &snapshot,
                     PelmCore::WorkspaceScope scope, const QDateTime &now);
QString emptyMessage(const WorkspaceModel &model, PelmCore::PelmCollection collection, const QDateTime &now);

} // namespace PageTexts

} // namespace Pelmora
