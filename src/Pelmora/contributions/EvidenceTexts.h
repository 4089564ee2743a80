#pragma once

#include "PelmCore/contributions/ContributionEvidence.h"
#include "Pelmora/contributions/AutomaticEvidence.h"
#include "Pelmora/contributions/CardRow.h"
#include "Pelmora/pages/PageClock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Pelmora {

// The texts of the automatic-evidence card, worked out from its values and the clock.
namespace EvidenceTexts {

QString statusLine(bool enabled, const QString &contributor);
// The status with "Stale · " before it when the time it refers to is over 30 minutes old.
QString coverageStatus(const QString &status, const QDateTime &checkedAt, const PageClock &clock);
// The shared reports as the disclosure shows them, one paragraph each.
QString sharedReports(const QList<PelmCore::SharedEvidenceReport> &reports, const PageClock &clock);
// The five values of a partner column, "—" where there is no evidence.
QStringList partnerValues(const PartnerEvidence &partner, const PageClock &clock);
QStringList partnerLabels();
// The evidence rows of the chosen source ("All sources" or a kind's title), newest first.
QList<PelmCore::ContributionEvidence> filtered(const QList<PelmCore::ContributionEvidence> &rows,
                                               const QString &source);
// One card of the evidence list, with its link action when the link parses.
CardRow card(const PelmCore::ContributionEvidence &row, const PageClock &clock);

} // namespace EvidenceTexts

} // namespace Pelmora
