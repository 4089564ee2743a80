#pragma once

#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/contributions/EvidenceCoverage.h"
#include "PelmCore/contributions/SharedEvidenceReport.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace Pelmora {

// The automatic-evidence review file: the rows the card shows, this Mac's coverage and every
// shared report, with a notice that it is an observation record only.
struct EvidenceReview {
    QDateTime exportedAt;
    bool sharedSourceComplete = false;
    QList<PelmCore::ContributionEvidence> evidence;
    QList<PelmCore::EvidenceCoverage> localCoverage;
    QList<PelmCore::SharedEvidenceReport> sharedCoverage;

    static QString notice();
    // "Pelm-automatic-evidence-2026-03-10.json" for the day of `now` in `zone`.
    static QString fileName(const QDateTime &now, const QTimeZone &zone);
    QJsonObject toJson() const;

    // The stored forms with their dates as review dates.
    static QJsonObject evidenceJson(const PelmCore::ContributionEvidence &row);
    static QJsonObject coverageJson(const PelmCore::EvidenceCoverage &coverage);
    static QJsonObject reportJson(const PelmCore::SharedEvidenceReport &report);
};

} // namespace Pelmora
