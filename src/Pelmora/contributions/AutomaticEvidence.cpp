/*
 * Turns shared records and local rows into the figures of the evidence card. Each record is sorted
 * into an evidence row or a coverage report, the rows are merged with the local ones, those older
 * than the window are dropped, and only then are the rest added up for each partner. Every
 * function is static and takes the time as an argument, so no state carries over between calls.
 */
#include "Pelmora/contributions/AutomaticEvidence.h"

#include <QSet>

#include <limits>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

AutomaticEvidence AutomaticEvidence::build(const QList<WorkRecord> &tasks,
                                           const QList<ContributionEvidence> &local, const QDateTime &now)
{
    AutomaticEvidence built;
    QList<ContributionEvidence> shared;
    for (const WorkRecord &record : tasks) {
        // A record that reads as an evidence row is not tried as a report, and one that reads as
        // neither is skipped.
        if (std::optional<ContributionEvidence> row = ContributionEvidence::parse(record))
            shared.append(*std::move(row));
        else if (std::optional<SharedEvidenceReport> report = SharedEvidenceReport::parse(record))
            built.reports.append(*std::move(report));
    }
    const QDateTime windowStart = now.addSecs(-windowSeconds);
    for (ContributionEvidence &row : ContributionEvidence::merged(shared, local)) {
        if (row.occurredAt >= windowStart)
            built.rows.append(std::move(row));
    }
    built.meris = partner(built.rows, partners().at(0));
    built.tavo = partner(built.rows, partners().at(1));
    return built;
}

PartnerEvidence AutomaticEvidence::partner(const QList<ContributionEvidence> &rows, const QString &name)
{
    PartnerEvidence figures{.name = name, .seconds = {}, .authored = {}, .emails = {}, .tokens = {}};
    QList<ContributionEvidence> own;
    QSet<QString> links;
    bool timing = false;
    for (const ContributionEvidence &row : rows) {
        if (row.contributor != name)
            continue;
        own.append(row);
        switch (row.kind.value()) {
        case EvidenceKind::timing:
            timing = true;
            break;
        case EvidenceKind::github:
            if (row.sourceURL)
                links.insert(*row.sourceURL);
            break;
        case EvidenceKind::email:
            figures.emails = figures.emails.value_or(0) + 1;
            break;
        case EvidenceKind::compute: {
            const qint64 sum = figures.tokens.value_or(0);
            const qint64 add = row.tokens.value_or(0);
            qint64 total = 0;
            // The builtin returns true on overflow, and the sign of the added count picks the end
            // to stop at: the maximum plus 5 stays the maximum.
            if (__builtin_add_overflow(sum, add, &total))
                total = add > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
            figures.tokens = total;
            break;
        }
        case EvidenceKind::invoice:
            break;
        }
    }
    // Without a timing row the seconds stay absent instead of becoming zero.
    if (timing)
        figures.seconds = ContributionEvidence::humanSeconds(own, name);
    if (!links.isEmpty())
        figures.authored = links.size();
    return figures;
}

QStringList AutomaticEvidence::partners()
{
    return {u"Meris"_s, u"Tavo"_s};
}

// Exactly 30 minutes is not yet stale, and a check time later than now gives a negative span,
// which is not stale either.
bool AutomaticEvidence::stale(const QDateTime &checkedAt, const QDateTime &now)
{
    return checkedAt.msecsTo(now) > staleSeconds * 1000;
}

} // namespace Pelmora
