#pragma once

#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/contributions/EvidenceCoverage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace PelmCore {

// The outcome of the last collection run on this Mac: its rows, one coverage row per source, and
// a line on the state of sharing for the user.
struct EvidenceSnapshot {
    // Made now.
    EvidenceSnapshot(QList<ContributionEvidence> evidence, QList<EvidenceCoverage> coverage,
                     QString sharedStatus);
    EvidenceSnapshot(QList<ContributionEvidence> evidence, QList<EvidenceCoverage> coverage,
                     QDateTime checkedAt, QString sharedStatus);

    QList<ContributionEvidence> evidence;
    QList<EvidenceCoverage> coverage;
    QDateTime checkedAt;
    QString sharedStatus;

    QJsonObject toJson() const;
    // Absent when a key is missing or mistyped, or any one row or coverage entry does not read.
    static std::optional<EvidenceSnapshot> fromJson(const QJsonValue &value);

    friend bool operator==(const EvidenceSnapshot &, const EvidenceSnapshot &) = default;
};

} // namespace PelmCore
