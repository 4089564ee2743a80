#pragma once

#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/foundation/Decimal.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace PelmCore {

// The contributions that count, out of the records of the tasks collection. A single valid
// correction replaces the entry it names; anything doubtful (unreadable or invalid records,
// competing or chained corrections, two reports of the same evidence) is set aside for the
// partners to review together rather than counted.
class ContributionLedger final {
public:
    explicit ContributionLedger(const QList<WorkRecord> &records);

    // Every record with the contribution header, usable or not, in the given order. Each is
    // excluded (tested first), active, or superseded by its correction.
    const QList<WorkRecord> &records() const { return m_records; }
    // The contribution read from each of `records`, at the same index; absent where it does not
    // read. Kept so that a view of the ledger need not parse the records again.
    const QList<std::optional<Contribution>> &contributions() const { return m_contributions; }
    const QList<WorkRecord> &active() const { return m_active; }
    // May name ids that no record has: the target of a correction that points nowhere.
    const QSet<NotionID> &excludedIDs() const { return m_excludedIDs; }

    // One partner's total of one kind over the active entries.
    Decimal total(ContributionKind kind, bool toMeris) const;

private:
    QList<WorkRecord> m_records;
    QList<std::optional<Contribution>> m_contributions;
    QList<WorkRecord> m_active;
    // The contribution read from each active record, at the same index.
    QList<Contribution> m_activeContributions;
    QSet<NotionID> m_excludedIDs;
};

} // namespace PelmCore
