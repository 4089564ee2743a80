/*
 * Carries the values of the contribution form between a stored record and a new draft. A record is
 * read into an entry, the form edits it, refusal checks it, and draft packs the result into the
 * summary text of a task. A correction is a new contribution that names the id it supersedes, so
 * the draft never edits the earlier record. Both the checks and the draft go through value, so
 * what is checked is what gets written.
 */
#include "Pelmora/contributions/ContributionEntry.h"

#include "PelmCore/contributions/ContributionLedger.h"
#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/Graphemes.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

ContributionEntry ContributionEntry::of(const std::optional<WorkRecord> &existing, const QDate &today)
{
    ContributionEntry entry;
    entry.date = today;
    if (!existing)
        return entry;
    // A record that does not read as a contribution gives the same blank entry as no record at
    // all.
    const std::optional<Contribution> contribution = Contribution::parse(*existing);
    if (!contribution)
        return entry;
    entry.title = existing->title;
    entry.kind = contribution->kind;
    entry.merisPercent = int(contribution->merisPercent);
    entry.source = contribution->source;
    entry.note = contribution->note;
    entry.amount = contribution->amount.toString();
    entry.project = existing->projectIDs.value(0);
    // A stored date that cannot be read leaves today's date in place.
    if (const std::optional<QDate> day = DayString::toDate(contribution->date))
        entry.date = *day;
    return entry;
}

Contribution ContributionEntry::value(const std::optional<WorkRecord> &existing) const
{
    Contribution contribution;
    contribution.kind = kind;
    contribution.date = DayString::fromDate(date);
    // An amount that cannot be read becomes NaN and not zero, so it stays distinct from a typed 0
    // when the contribution is validated.
    contribution.amount = Contribution::amountFrom(amount).value_or(Decimal::nan());
    contribution.merisPercent = merisPercent;
    contribution.source = source.trimmed();
    contribution.note = note;
    if (existing)
        contribution.supersedes = existing->id;
    return contribution;
}

WorkDraft ContributionEntry::draft(const std::optional<WorkRecord> &existing) const
{
    WorkDraft draft{.collection = PelmCollection::tasks,
                    .title = title,
                    .status = {},
                    .priority = {},
                    .ownerIDs = {},
                    .dueDate = {},
                    .summary = value(existing).summary(),
                    .projectIDs = {},
                    .clientIDs = {},
                    .workType = {}};
    if (!project.isEmpty())
        draft.projectIDs = {project};
    return draft;
}

std::optional<QString> ContributionEntry::refusal(const std::optional<WorkRecord> &existing,
                                                  const std::optional<CollectionSnapshot> &tasks) const
{
    if (title.trimmed().isEmpty())
        return u"Add a description."_s;
    const Contribution contribution = value(existing);
    if (std::optional<QString> invalid = contribution.validationError())
        return invalid;
    // The limit counts the whole encoded summary, not just the note, and counts graphemes, so a
    // character made of several code units counts once.
    if (Graphemes::count(contribution.summary()) > summaryLimit)
        return u"Shorten the explanation to fit the shared note."_s;
    // The two checks below compare against the loaded tasks, and a partial or outdated list could
    // hide a replaced entry or a duplicate.
    if (!tasks || !tasks->complete || tasks->stale)
        return u"Refresh the shared work items before saving."_s;

    const ContributionLedger ledger(tasks->records);
    if (existing && std::none_of(ledger.active().cbegin(), ledger.active().cend(),
                                 [&existing](const WorkRecord &record) { return record.id == existing->id; }))
        return u"This entry changed. Close and refresh before correcting it."_s;
    const QString key = contribution.evidenceKey();
    for (const WorkRecord &record : ledger.active()) {
        // A correction often keeps the kind, date and link of its original, which would otherwise
        // count as its own duplicate.
        if (existing && record.id == existing->id)
            continue;
        const std::optional<Contribution> counted = Contribution::parse(record);
        if (counted && counted->evidenceKey() == key)
            return u"That kind, date, and evidence link already exists. Correct the original instead."_s;
    }
    return std::nullopt;
}

QString ContributionEntry::notConfirmed()
{
    return u"Save was not confirmed."_s;
}

QString ContributionEntry::retrySuffix()
{
    return u" Close and refresh the source before trying again."_s;
}

} // namespace Pelmora
