#pragma once

#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/contributions/SharedEvidenceReport.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pelmora {

// One partner's observed figures over the evidence window; absent means no evidence of that kind.
struct PartnerEvidence {
    QString name;
    // Union of the partner's Timing intervals.
    std::optional<double> seconds;
    // Distinct links of authored GitHub records.
    std::optional<qint64> authored;
    std::optional<qint64> emails;
    // Saturates at the largest 64-bit count rather than wrapping.
    std::optional<qint64> tokens;
};

// What the automatic-evidence card shows, worked out from the shared tasks records and this Mac's
// stored rows: heavy for a large workspace, so the card computes it off the GUI thread.
struct AutomaticEvidence {
    static constexpr qint64 windowSeconds = 2'592'000;
    static constexpr qint64 staleSeconds = 1'800;

    // The shared rows merged with the local ones, newest first, within the last 30 days.
    QList<PelmCore::ContributionEvidence> rows;
    // Every coverage report of the shared records, in record order.
    QList<PelmCore::SharedEvidenceReport> reports;
    PartnerEvidence meris;
    PartnerEvidence tavo;

    static AutomaticEvidence build(const QList<PelmCore::WorkRecord> &tasks,
                                   const QList<PelmCore::ContributionEvidence> &local, const QDateTime &now);
    static PartnerEvidence partner(const QList<PelmCore::ContributionEvidence> &rows, const QString &name);
    // The two partners, in the order their columns stand.
    static QStringList partners();
    // A coverage time more than 30 minutes before now.
    static bool stale(const QDateTime &checkedAt, const QDateTime &now);
};

} // namespace Pelmora
