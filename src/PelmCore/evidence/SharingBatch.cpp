/*
 * Brings the tasks collection in line with one device's evidence rows, then writes that device's
 * coverage record. share() indexes the fetched records by evidence id and decides for each
 * shareable row whether to skip, create, correct, queue or count a conflict. Writes run one after
 * another, and the first failed row write ends the run before the coverage step. The settings file
 * is checked again along the way, and a change ends the run too. Every outcome is reported through
 * the snapshot's sharedStatus.
 */
#include "PelmCore/evidence/SharingBatch.h"

#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/contributions/SharedEvidenceReport.h"
#include "PelmCore/evidence/EvidenceMessages.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// A shared evidence record with the row it carries, read once.
struct SharedCopy {
    WorkRecord record;
    ContributionEvidence row;
};

// The shared evidence records of each evidence id, in fetch order. A record whose row does not
// read stays out, so it is neither a copy nor a conflict.
QHash<QString, QList<SharedCopy>> sharedIndex(const QList<WorkRecord> &records)
{
    QHash<QString, QList<SharedCopy>> index;
    for (const WorkRecord &record : records) {
        // Records with the same evidence id land in one list, so a list longer than one reveals
        // duplicates.
        if (std::optional<ContributionEvidence> row = ContributionEvidence::parse(record))
            index[row->id].append({record, std::move(*row)});
    }
    return index;
}

// The record text of a row this run may share; absent for a row it passes over.
std::optional<QString> shareableSummary(const ContributionEvidence &row, const EvidenceSettings &settings)
{
    // Invoices are passed over even when the settings collect them.
    if (row.contributor != settings.contributor || row.kind == EvidenceKind::invoice ||
        !settings.collects(row.kind) || !row.valid())
        return std::nullopt;
    QString summary = row.summary();
    // The size counts UTF-16 units, and a summary of exactly 2,000 still passes.
    if (summary.size() > SharingBatch::largestSummary)
        return std::nullopt;
    return summary;
}

// Whether settings.json still holds the run's settings. The file is read at every check, since
// the window may save it at any moment; a text already found to hold them is not decoded again.
class SettingsCheck final {
public:
    SettingsCheck(const EvidenceStore &store, const EvidenceSettings &settings)
        : m_store(store)
        , m_settings(settings)
    {}

    bool unchanged()
    {
        std::optional<QByteArray> text = m_store.settingsText();
        if (text && text == m_matching)
            return true;
        // Decoded values are compared, so a file rewritten with other formatting but equal
        // settings still matches.
        if (!(EvidenceStore::settingsFrom(text) == m_settings))
            return false;
        m_matching = std::move(text);
        return true;
    }

private:
    // Both are references, so the store and the settings must outlive the check; share() passes
    // the batch's own members.
    const EvidenceStore &m_store;
    const EvidenceSettings &m_settings;
    std::optional<QByteArray> m_matching;
};

WorkDraft draftOf(QString title, QString summary)
{
    WorkDraft draft{PelmCollection::tasks, std::move(title), {}, {}, {}, {}, std::move(summary), {}, {}, {}};
    return draft;
}

} // namespace

SharingBatch::SharingBatch(NotionService service, EvidenceStore store, EvidenceSettings settings)
    : m_service(std::move(service))
    , m_store(std::move(store))
    , m_settings(std::move(settings))
{}

// The coroutine uses the batch and the snapshot after each suspension, so both must stay alive
// until the task finishes.
QCoro::Task<void> SharingBatch::share(EvidenceSnapshot &snapshot) const
{
    // Who is signed in is asked once; every write must still be made as that identity.
    const NotionIdentityStatus status = co_await m_service.identityStatus();
    if (status.kind() != NotionIdentityStatus::Kind::verified) {
        snapshot.sharedStatus = EvidenceMessages::sharedSourceUnavailable();
        co_return;
    }
    const NotionIdentity identity = *status.identity();
    const CollectionSnapshot tasks = co_await m_service.fetch(PelmCollection::tasks);
    // A partial or old read could lack a record that exists, and the loop below would then create
    // a second one.
    if (!tasks.complete || tasks.stale) {
        snapshot.sharedStatus = EvidenceMessages::sharedSourceUnavailable();
        co_return;
    }
    const QHash<QString, QList<SharedCopy>> index = sharedIndex(tasks.records);

    QList<ContributionEvidence> ordered = snapshot.evidence;
    // The sort works on a copy, so the snapshot keeps its order; rows with equal times stay in
    // snapshot order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ContributionEvidence &left, const ContributionEvidence &right) {
                         return left.occurredAt < right.occurredAt;
                     });

    SettingsCheck settings(m_store, m_settings);
    int saved = 0;
    int queued = 0;
    int conflicts = 0;
    for (const ContributionEvidence &row : std::as_const(ordered)) {
        std::optional<QString> summary = shareableSummary(row, m_settings);
        if (!summary)
            continue;
        // This comes before the lookup, so a settings change ends the run even at a row that needs
        // no write. Rows already saved stay saved.
        if (!settings.unchanged()) {
            snapshot.sharedStatus = EvidenceMessages::settingsChanged();
            co_return;
        }
        const auto copies = index.constFind(row.id);
        std::optional<WorkRecord> corrected;
        // With several copies there is no telling which one to correct, so none is touched.
        if (copies != index.cend() && copies->size() > 1) {
            ++conflicts;
            continue;
        }
        if (copies != index.cend()) {
            const SharedCopy &shared = copies->first();
            // The same id under another contributor is counted as a conflict and not overwritten.
            if (shared.row.contributor != row.contributor) {
                ++conflicts;
                continue;
            }
            // An identical copy costs no write and does not count towards the cap.
            if (shared.row == row)
                continue;
            corrected = shared.record;
        }
        // The loop goes on past the cap to count what is left: if 25 rows need writing and every
        // write succeeds, 20 are saved and 5 queued.
        if (saved >= writeCap) {
            ++queued;
            continue;
        }
        // Only a starting value; one of the two branches below replaces it.
        Result<WorkRecord, PelmDataError> written = PelmDataError::conflict();
        if (corrected) {
            WorkChange change(PelmCollection::tasks, corrected->id, false);
            change.title = row.title;
            change.summary = std::move(*summary);
            // Passes on the edit time seen in the fetch, which is the version this correction was
            // based on.
            change.expectedLastEditedAt = corrected->lastEditedAt;
            written = co_await m_service.update(change, identity);
        } else {
            written = co_await m_service.create(draftOf(row.title, std::move(*summary)), identity);
        }
        if (!written) {
            snapshot.sharedStatus = EvidenceMessages::saveNotConfirmed(saved);
            co_return;
        }
        ++saved;
    }
    snapshot.sharedStatus = EvidenceMessages::batchOutcome(saved, queued, conflicts);

    // The file may have changed while the last write was awaited. The message replaces the counts
    // set just above.
    if (!settings.unchanged()) {
        snapshot.sharedStatus = EvidenceMessages::settingsChanged();
        co_return;
    }
    const QString summary = SharedEvidenceReport(m_settings, snapshot).summary();
    QList<WorkRecord> reports;
    for (const WorkRecord &record : tasks.records) {
        const std::optional<SharedEvidenceReport> report = SharedEvidenceReport::parse(record);
        if (report && report->deviceID == m_settings.deviceID)
            reports.append(record);
    }
    // Two or more reports for this device leave no single one to update. The refusal is appended,
    // so the row counts stay readable.
    if (summary.size() > largestSummary || reports.size() > 1) {
        snapshot.sharedStatus += EvidenceMessages::coverageRefused();
        co_return;
    }
    Result<WorkRecord, PelmDataError> written = PelmDataError::conflict();
    // The coverage write is outside the cap, so a full run can make 21 writes. An existing report
    // gets a new summary only; the title is set at creation.
    if (reports.size() == 1) {
        WorkChange change(PelmCollection::tasks, reports.first().id, false);
        change.summary = summary;
        change.expectedLastEditedAt = reports.first().lastEditedAt;
        written = co_await m_service.update(change, identity);
    } else {
        written = co_await m_service.create(
            draftOf(EvidenceMessages::coverageTitle(m_settings.contributor), summary), identity);
    }
    if (!written)
        snapshot.sharedStatus += EvidenceMessages::coverageFailed();
}

} // namespace PelmCore
