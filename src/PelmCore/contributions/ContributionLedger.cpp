#include "PelmCore/contributions/ContributionLedger.h"

#include <QHash>

namespace PelmCore {

namespace {

struct Entry {
    const WorkRecord *record;
    Contribution contribution;
};

} // namespace

ContributionLedger::ContributionLedger(const QList<WorkRecord> &records)
{
    for (const WorkRecord &record : records) {
        if (Contribution::isLedger(record))
            m_records.append(record);
    }

    QList<Entry> valid;
    QSet<NotionID> validIDs;
    m_contributions.reserve(m_records.size());
    for (const WorkRecord &record : std::as_const(m_records)) {
        m_contributions.append(Contribution::parse(record));
        if (const std::optional<Contribution> &contribution = m_contributions.constLast()) {
            valid.append({&record, *contribution});
            validIDs.insert(NotionID(record.id));
        } else {
            m_excludedIDs.insert(NotionID(record.id));
        }
    }

    // Corrections by the id they name, in whichever form it is written.
    QHash<NotionID, QList<const Entry *>> corrections;
    for (const Entry &entry : std::as_const(valid)) {
        if (entry.contribution.supersedes)
            corrections[NotionID(*entry.contribution.supersedes)].append(&entry);
    }
    // Only one correction of an existing entry by another record stands; competing corrections
    // and corrections of nothing are set aside together with what they name.
    for (auto it = corrections.cbegin(); it != corrections.cend(); ++it) {
        const NotionID &target = it.key();
        const QList<const Entry *> &group = it.value();
        if (validIDs.contains(target) && group.size() == 1 &&
            NotionID(group.constFirst()->record->id) != target)
            continue;
        m_excludedIDs.insert(target);
        for (const Entry *correction : group)
            m_excludedIDs.insert(NotionID(correction->record->id));
    }
    // A correction must name an entry that is not itself a correction: a chain is set aside whole.
    for (const Entry &entry : std::as_const(valid)) {
        const auto chained = corrections.constFind(NotionID(entry.record->id));
        if (!entry.contribution.supersedes || chained == corrections.cend())
            continue;
        m_excludedIDs.insert(NotionID(entry.record->id));
        m_excludedIDs.insert(NotionID(*entry.contribution.supersedes));
        for (const Entry *correction : *chained)
            m_excludedIDs.insert(NotionID(correction->record->id));
    }

    QSet<NotionID> supersededIDs;
    for (const Entry &entry : std::as_const(valid)) {
        if (entry.contribution.supersedes && !m_excludedIDs.contains(NotionID(entry.record->id)))
            supersededIDs.insert(NotionID(*entry.contribution.supersedes));
    }
    QList<const Entry *> current;
    QHash<QString, QList<const Entry *>> byEvidence;
    for (const Entry &entry : std::as_const(valid)) {
        const NotionID id(entry.record->id);
        if (m_excludedIDs.contains(id) || supersededIDs.contains(id))
            continue;
        current.append(&entry);
        byEvidence[entry.contribution.evidenceKey()].append(&entry);
    }
    // Two current reports of one piece of evidence would count it twice: both go to review.
    for (const QList<const Entry *> &group : std::as_const(byEvidence)) {
        if (group.size() < 2)
            continue;
        for (const Entry *entry : group)
            m_excludedIDs.insert(NotionID(entry->record->id));
    }

    for (const Entry *entry : std::as_const(current)) {
        if (m_excludedIDs.contains(NotionID(entry->record->id)))
            continue;
        m_active.append(*entry->record);
        m_activeContributions.append(entry->contribution);
    }
}

Decimal ContributionLedger::total(ContributionKind kind, bool toMeris) const
{
    Decimal sum;
    for (const Contribution &contribution : m_activeContributions) {
        if (contribution.kind == kind)
            sum += contribution.allocated(toMeris);
    }
    return sum;
}

} // namespace PelmCore
