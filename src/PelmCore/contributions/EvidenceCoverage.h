#pragma once

#include "PelmCore/contributions/EvidenceKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace PelmCore {

// How far one source could be read in one collection run. `status` is one of the collector's
// texts ("Checked", "Partial", "Paused", "Not connected", "Needs attention"), taken here as free text.
struct EvidenceCoverage {
    // Checked now.
    EvidenceCoverage(EvidenceKind kind, QString status, QString detail);
    EvidenceCoverage(EvidenceKind kind, QDateTime checkedAt, QString status, QString detail);

    EvidenceKind kind;
    QDateTime checkedAt;
    QString status;
    QString detail;

    QJsonObject toJson() const;
    // Absent unless all four keys are present with their types and a known kind.
    static std::optional<EvidenceCoverage> fromJson(const QJsonValue &value);

    friend bool operator==(const EvidenceCoverage &, const EvidenceCoverage &) = default;
};

} // namespace PelmCore
