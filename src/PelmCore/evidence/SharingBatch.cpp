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
        if (std::optional<ContributionEvidence> row = ContributionEvidence::parse(record))
            index[row->id].append({record, std::move(*row)});
    }
    return index;
}

bool shareable(const ContributionEvidence &row, const EvidenceSettings &settings)
{
    return row.valid() && row.summary().size() <= SharingBatch::largestSummary &&
           row.contributor == settings.contributor && row.kind != EvidenceKind::invoice &&
           settings.collects(row.kind);
}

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

bool SharingBatch::settingsUnchanged() const
{
    return m_store.read() == m_settings;
}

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
    if (!tasks.complete || tasks.stale) {
        snapshot.sharedStatus = EvidenceMessages::sharedSourceUnavailable();
        co_return;
    }
    const QHash<QString, QList<SharedCopy>> index = sharedIndex(tasks.records);

    QList<ContributionEvidence> ordered = snapshot.evidence;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ContributionEvidence &left, const ContributionEvidence &right) {
                         return left.occurredAt < right.occurredAt;
                     });

    int saved = 0;
    int queued = 0;
    int conflicts = 0;
    for (const ContributionEvidence &row : std::as_const(ordered)) {
        if (!shareable(row, m_settings))
            continue;
        if (!settingsUnchanged()) {
            snapshot.sharedStatus = EvidenceMessages::settingsChanged();
            co_return;
        }
        const auto copies = index.constFind(row.id);
        std::optional<WorkRecord> corrected;
        if (copies != index.cend() && copies->size() > 1) {
            ++conflicts;
            continue;
        }
        if (copies != index.cend()) {
            const SharedCopy &shared = copies->first();
            if (shared.row.contributor != row.contributor) {
                ++conflicts;
                continue;
            }
            if (shared.row == row)
                continue;
            corrected = shared.record;
        }
        if (saved >= writeCap) {
            ++queued;
            continue;
        }
        Result<WorkRecord, PelmDataError> written = PelmDataError::conflict();
        if (corrected) {
            WorkChange change(PelmCollection::tasks, corrected->id, false);
            change.title = row.title;
            change.summary = row.summary();
            change.expectedLastEditedAt = corrected->lastEditedAt;
            written = co_await m_service.update(change, identity);
        } else {
            written = co_await m_service.create(draftOf(row.title, row.summary()), identity);
        }
        if (!written) {
            snapshot.sharedStatus = EvidenceMessages::saveNotConfirmed(saved);
            co_return;
        }
        ++saved;
    }
    snapshot.sharedStatus = EvidenceMessages::batchOutcome(saved, queued, conflicts);

    if (!settingsUnchanged()) {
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
    if (summary.size() > largestSummary || reports.size() > 1) {
        snapshot.sharedStatus += EvidenceMessages::coverageRefused();
        co_return;
    }
    Result<WorkRecord, PelmDataError> written = PelmDataError::conflict();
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
