/*
 * Gathers contribution evidence on this machine and passes it on to be shared. A run reads the
 * settings, takes the lock on the store's root, collects on a worker thread, hands the snapshot to
 * a SharingBatch and then writes it to the store. Collection starts from the stored rows, so what
 * one run writes is the base the next one merges into. The lock therefore has to cover everything
 * from the first read of those rows to the final write. The blocking entry drives the same
 * coroutine on a thread of its own.
 */
#include "PelmCore/evidence/EvidenceCollector.h"

#include "PelmCore/evidence/CollectorLock.h"
#include "PelmCore/evidence/ComputeEvidenceSource.h"
#include "PelmCore/evidence/EvidenceLog.h"
#include "PelmCore/evidence/EvidenceMessages.h"
#include "PelmCore/evidence/GitHubEvidenceSource.h"
#include "PelmCore/evidence/MailEvidenceSource.h"
#include "PelmCore/evidence/SharingBatch.h"
#include "PelmCore/evidence/TimingEvidenceSource.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"

#include <QDir>
#include <QHash>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// The stored rows of the contributor, then every valid returned row in place of the row of its id.
void merge(QList<ContributionEvidence> &rows, const QList<ContributionEvidence> &returned)
{
    // Maps each id to its index in `merged`, so a replacement keeps the place of the row it
    // replaces. Stored A, B with returned B2, C gives A, B2, C. If an id occurs twice within one
    // list, the later row wins. Stored rows are taken without the `valid()` check that returned
    // rows must pass.
    QHash<QString, qsizetype> positions;
    QList<ContributionEvidence> merged;
    merged.reserve(rows.size() + returned.size());
    const auto put = [&](const ContributionEvidence &row) {
        const auto found = positions.constFind(row.id);
        if (found != positions.cend()) {
            merged[*found] = row;
        } else {
            positions.insert(row.id, merged.size());
            merged.append(row);
        }
    };
    for (const ContributionEvidence &row : std::as_const(rows))
        put(row);
    for (const ContributionEvidence &row : returned) {
        if (row.valid())
            put(row);
    }
    rows = std::move(merged);
}

WorkerRun<std::optional<EvidenceSnapshot>> startPass(const EvidenceCollector &collector,
                                                     const EvidenceSettings &settings, const QDateTime &now)
{
    // The lambda captures copies, so the worker does not depend on the lifetime of the arguments.
    return startWorker<std::optional<EvidenceSnapshot>>(
        [collector, settings, now] { return collector.collect(settings, now); });
}

QCoro::Task<void> storeRun(const EvidenceCollector &collector, std::optional<EvidenceSnapshot> &result)
{
    // Hands the result out through a reference, which must outlive the coroutine;
    // `runAndShareBlocking` ensures this by waiting for the thread.
    result = co_await collector.runAndShare();
}

} // namespace

EvidenceCollector::EvidenceCollector(EvidenceSourceConfiguration sources, EvidenceStore store,
                                     ServiceFactory service, Clock clock)
    : m_sources(std::move(sources))
    , m_store(std::move(store))
    , m_service(std::move(service))
    , m_clock(std::move(clock))
{}

EvidenceCollector EvidenceCollector::standard()
{
    // The token is read inside the factory, so each run that reaches Notion asks the secure store
    // again and a run that ends earlier does not ask at all.
    return EvidenceCollector(EvidenceSourceConfiguration::standard(QDir::homePath()), EvidenceStore(),
                             [] { return NotionService(AppSecrets::notionToken(SecureStore())); });
}

EvidenceSnapshot EvidenceCollector::collect(const EvidenceSettings &settings, const QDateTime &now) const
{
    if (!settings.enabled || !settings.valid())
        return EvidenceSnapshot({}, {}, m_clock(), EvidenceMessages::chooseContributor());

    QList<ContributionEvidence> rows;
    // Rows of another contributor are left behind here and do not enter the new snapshot.
    for (const ContributionEvidence &row : m_store.snapshot().evidence) {
        if (row.contributor == settings.contributor)
            rows.append(row);
    }

    const GitHubEvidenceSource github(m_sources);
    const MailEvidenceSource mail(m_sources);
    const TimingEvidenceSource timing(m_sources.timingDatabase);
    const ComputeEvidenceSource compute(m_sources.codexSessions, m_sources.projectFolders);
    // The array order is the order of the coverage entries. The lambdas refer to locals and
    // parameters of this call, so they must not be kept beyond it.
    const std::array<std::pair<EvidenceKind, std::function<EvidenceSourceResult()>>, 4> sources{{
        {EvidenceKind::github, [&] { return github.collect(settings, now); }},
        {EvidenceKind::email, [&] { return mail.collect(settings, now); }},
        {EvidenceKind::timing, [&] { return timing.collect(settings, now); }},
        {EvidenceKind::compute, [&] { return compute.collect(settings, now); }},
    }};

    QList<EvidenceCoverage> coverage;
    for (const auto &[kind, source] : sources) {
        // A paused source still gets its coverage entry, and its stored rows stay in the snapshot.
        if (!settings.collects(kind)) {
            coverage.append(EvidenceCoverage(kind, m_clock(), EvidenceMessages::paused(),
                                             EvidenceMessages::collectionDisabled()));
            continue;
        }
        const EvidenceSourceResult result = source();
        if (!result) {
            // The coverage line keeps its fixed message; how the tool failed goes to the log, with
            // its secrets already taken out, so a failing `gh` can be diagnosed.
            if (!result.error().detail().isEmpty())
                qCWarning(evidenceLog).noquote()
                    << kind.rawValue() << "source failed:" << result.error().detail();
            coverage.append(EvidenceCoverage(kind, m_clock(), EvidenceMessages::needsAttention(),
                                             result.error().message()));
            continue;
        }
        // Only a successful source reaches the merge; after a failure the rows from earlier passes
        // remain as they were.
        merge(rows, result->rows);
        // The status hangs on the wording of the detail, and the comparison is case-sensitive.
        const bool partial = result->detail.startsWith(u"Partial");
        coverage.append(EvidenceCoverage(kind, m_clock(),
                                         partial ? EvidenceMessages::partial() : EvidenceMessages::checked(),
                                         result->detail));
    }
    coverage.append(EvidenceCoverage(EvidenceKind::invoice, m_clock(), EvidenceMessages::notConnected(),
                                     EvidenceMessages::invoicingNotConfigured()));
    return EvidenceSnapshot(std::move(rows), std::move(coverage), now, EvidenceMessages::collectedLocally());
}

QCoro::Task<EvidenceSnapshot> EvidenceCollector::runAndShare() const
{
    // Copied before the first suspension, so the caller's collector may go meanwhile.
    const EvidenceCollector collector = *this;

    // Read once, so the pass and the batch work from the same settings.
    const EvidenceSettings settings = collector.m_store.read();
    if (!settings.enabled || !settings.valid())
        co_return EvidenceSnapshot({}, {}, collector.m_clock(), EvidenceMessages::collectionOff());
    // Lives in the coroutine's frame, so it stays held across the suspensions below until the run
    // returns.
    const CollectorLock lock(collector.m_store.root());
    if (!lock.held())
        co_return collector.m_store.snapshot();

    const QDateTime now = collector.m_clock();
    WorkerRun<std::optional<EvidenceSnapshot>> pass = startPass(collector, settings, now);
    // The result may be read only after this wait, because the worker fills it.
    co_await workerFinished(pass.thread.get());
    EvidenceSnapshot snapshot = std::move(**pass.result);

    const NotionService service = collector.m_service();
    const SharingBatch batch(service, collector.m_store, settings);
    co_await batch.share(snapshot);
    // A snapshot that cannot be stored still carries the outcome to the caller.
    if (collector.m_store.write(snapshot.toJson(), u"snapshot.json"_s))
        qCWarning(evidenceLog) << "The collected snapshot was not stored";
    co_return snapshot;
}

EvidenceSnapshot EvidenceCollector::runAndShareBlocking() const
{
    std::optional<EvidenceSnapshot> result;
    const EvidenceCollector collector = *this;
    // `QCoro::waitFor` spins an event loop on the new thread until the run ends. The references to
    // `result` and `collector` stay good because `wait()` returns only after that.
    std::unique_ptr<QThread> thread(
        QThread::create([&result, &collector] { QCoro::waitFor(storeRun(collector, result)); }));
    thread->start();
    thread->wait();
    return std::move(*result);
}

} // namespace PelmCore
