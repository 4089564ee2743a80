#pragma once

#include "PelmCore/planning/WorkspaceScope.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QString>

namespace Pelmora {

class WorkspaceModel;

// The finder's texts, as shown.
namespace FinderTexts {

// The search field's placeholder and accessible name.
QString searchTitle();
// The line over the results: what is searched, or what the finder offers.
QString contextLine(bool hasQuery, PelmCore::WorkspaceScope scope);
QString workspacesCaption();
// "RECORDS · 42 FOUND · FIRST 30": every match counted, the limit named only when it cuts.
QString recordsCaption(qsizetype count);
// The collection, the status and the linked projects and clients, those present.
QString metadata(const WorkspaceModel &model, const PelmCore::WorkRecord &record);
QString checkedLabel();
QString lastKnownLabel();
// `checkedLabel` while the record's collection snapshot is current at `now`, else `lastKnownLabel`.
QString status(const WorkspaceModel &model, const PelmCore::WorkRecord &record, const QDateTime &now);
QString emptyNote(PelmCore::WorkspaceScope scope);
// The empty note's ways on.
QString searchTeamLink();
QString browseAllLink();
// The mark at the end of the hint bar.
QString commandMark();

} // namespace FinderTexts

} // namespace Pelmora
