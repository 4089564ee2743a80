/*
 * Holds the evidence section's state and runs its slow work as coroutines. A new snapshot goes
 * through setSnapshot(), which starts rebuild() to merge it with the workspace tasks on a worker
 * and announce the result through changed(). Reload passes chain themselves with a single-shot
 * timer, while checking and saving exclude each other through m_running. The object can be
 * destroyed during a co_await, so each coroutine holds a QPointer to it and tests that before
 * touching a member again.
 */
#include "Pelmora/contributions/AutomaticContributions.h"

#include "PelmCore/contributions/ContributionMessages.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "Pelmora/contributions/EvidenceReview.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// A workspace without a tasks snapshot counts as having no tasks, so the evidence is still built
// from the local part.
QList<WorkRecord> tasksOf(const WorkspaceModel &model)
{
    const auto found = model.snapshots().constFind(PelmCollection::tasks);
    return found == model.snapshots().cend() ? QList<WorkRecord>() : found->records;
}

// The inputs are taken by value and moved into the closure, so the worker owns them and never
// reads the model from its thread.
WorkerRun<AutomaticEvidence> startBuild(QList<WorkRecord> tasks, QList<ContributionEvidence> local,
                                        QDateTime now)
{
    return startWorker<AutomaticEvidence>(
        [tasks = std::move(tasks), local = std::move(local), now = std::move(now)] {
            return AutomaticEvidence::build(tasks, local, now);
        });
}

} // namespace

AutomaticContributions::AutomaticContributions(WorkspaceModel &model, EvidenceServices services,
                                               std::function<QCoro::Task<>()> refresh, PageClock clock,
                                               QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_refresh(std::move(refresh))
    , m_clock(std::move(clock))
    , m_reader(m_services.store.root())
    , m_snapshot({}, {}, ContributionMessages::notSynced())
{
    if (isDemo()) {
        m_settings = previewDefaults();
        m_snapshot = previewSnapshot();
    } else {
        // The stored snapshot can be megabytes: the first reload pass reads it off the GUI thread.
        m_settings = m_services.store.read();
    }
    // Single-shot, because each pass starts the timer again when it ends. A slow read then delays
    // the next pass instead of overlapping it.
    m_nextPass.setSingleShot(true);
    m_nextPass.setInterval(reloadInterval);
    connect(&m_nextPass, &QTimer::timeout, this, [this] { reloadPass(); });
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::snapshots)
            rebuild();
    });
}

bool AutomaticContributions::isDemo() const
{
    return m_model.isDemo();
}

void AutomaticContributions::editSettings(const std::function<void(EvidenceSettings &)> &edit)
{
    edit(m_settings);
    Q_EMIT changed();
}

void AutomaticContributions::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT changed();
}

bool AutomaticContributions::canSave() const
{
    // Settings that are switched off can be saved even if incomplete; otherwise a half-filled form
    // would stop the user from turning collection off.
    return !isDemo() && !m_running && (!m_settings.enabled || m_settings.valid());
}

bool AutomaticContributions::canCheck() const
{
    return !m_running && m_settings.enabled && !isDemo();
}

void AutomaticContributions::startReloading()
{
    reloadPass();
}

void AutomaticContributions::openSetup()
{
    setShowingSetup(true);
}

void AutomaticContributions::cancelSetup()
{
    // A running save still reads m_settings after its awaits, so the edits must not be replaced
    // under it.
    if (m_running)
        return;
    m_settings = isDemo() ? previewDefaults() : m_services.store.read();
    setShowingSetup(false);
    Q_EMIT changed();
}

QCoro::Task<> AutomaticContributions::checkSources()
{
    if (!canCheck())
        co_return;
    QPointer<AutomaticContributions> self(this);
    setRunning(true);
    EvidenceSnapshot result = co_await m_services.runAndShare();
    if (!self)
        co_return;
    setSnapshot(std::move(result));
    // m_running stays set through the refresh, so a second check cannot start until both steps are
    // done.
    co_await m_refresh();
    if (!self)
        co_return;
    setRunning(false);
}

QCoro::Task<> AutomaticContributions::saveSettings()
{
    if (isDemo() || m_running)
        co_return;
    QPointer<AutomaticContributions> self(this);
    setRunning(true);

    std::optional<QString> failure;
    // A switched-off copy is stored before the job is touched. If configuring the job fails or the
    // app quits halfway, the disk does not claim that collection is on. The chosen settings are
    // written only once the job is in place.
    EvidenceSettings off = m_settings;
    off.enabled = false;
    if (std::optional<EvidenceStore::WriteError> written = m_services.store.save(off)) {
        failure = written->description;
    } else {
        failure = co_await m_services.configureJob(m_settings.enabled);
        if (!self)
            co_return;
        if (!failure) {
            if (std::optional<EvidenceStore::WriteError> chosen = m_services.store.save(m_settings))
                failure = chosen->description;
        }
    }

    if (failure) {
        // Any failure leaves collection off, in the form and on disk where the write still works.
        m_settings.enabled = false;
        m_services.store.save(m_settings);
        m_error = failure;
        setRunning(false);
        co_return;
    }

    // Everything is stored by now, so the sheet closes before the collection run; m_running stays
    // set until the refresh has finished.
    m_error.reset();
    setShowingSetup(false);
    Q_EMIT changed();
    if (m_settings.enabled) {
        EvidenceSnapshot result = co_await m_services.runAndShare();
        if (!self)
            co_return;
        setSnapshot(std::move(result));
        co_await m_refresh();
        if (!self)
            co_return;
    }
    setRunning(false);
}

void AutomaticContributions::exportEvidence(const ReviewFile::ChooseLocation &choose, QWidget *parent)
{
    const std::optional<QString> path = choose(parent, EvidenceReview::fileName(m_clock.now(), m_clock.zone));
    // A cancelled choice leaves any earlier error message as it was.
    if (!path || path->isEmpty())
        return;
    const auto tasks = m_model.snapshots().constFind(PelmCollection::tasks);
    const EvidenceReview review{
        .exportedAt = m_clock.now(),
        .sharedSourceComplete = tasks != m_model.snapshots().cend() && tasks->complete && !tasks->stale,
        .evidence = m_evidence.rows,
        .localCoverage = m_snapshot.coverage,
        .sharedCoverage = m_evidence.reports,
    };
    if (std::optional<QString> failed = ReviewFile::write(*path, ReviewFile::encode(review.toJson())))
        m_error = u"Could not export automatic evidence: "_s + *failed;
    else
        m_error.reset();
    Q_EMIT changed();
}

QCoro::Task<> AutomaticContributions::reloadPass()
{
    QPointer<AutomaticContributions> self(this);
    // The old value is the pass number, so the first pass is 0 and skips the refresh. With
    // refreshEvery at 10, passes 10 and 20 refresh, at least five minutes apart when the timer
    // drives them.
    const int pass = m_reloads++;
    // Kept apart from the preview branch: GCC 12 destroys temporaries of a conditional that holds a
    // co_await twice.
    if (isDemo()) {
        setSnapshot(previewSnapshot());
    } else {
        EvidenceSnapshot loaded = co_await m_reader.read();
        if (!self)
            co_return;
        setSnapshot(std::move(loaded));
    }
    // A refresh that falls due during a sync or a write is skipped, not postponed: after pass 10
    // the next chance is pass 20.
    if (pass != 0 && pass % refreshEvery == 0 && m_settings.enabled && !m_model.syncing() &&
        !m_model.writes().saving()) {
        co_await m_refresh();
        if (!self)
            co_return;
    }
    scheduleNextPass();
}

void AutomaticContributions::scheduleNextPass()
{
    m_nextPass.start();
}

QCoro::Task<> AutomaticContributions::rebuild()
{
    QPointer<AutomaticContributions> self(this);
    // Builds can overlap and finish in any order. If builds 4 and 5 are both running and 4 ends
    // last, it finds m_generation at 5 and drops its result.
    const quint64 generation = ++m_generation;
    WorkerRun<AutomaticEvidence> run = startBuild(tasksOf(m_model), m_snapshot.evidence, m_clock.now());
    co_await workerFinished(run.thread.get());
    if (!self || generation != m_generation)
        co_return;
    m_evidence = std::move(*run.result);
    Q_EMIT changed();
}

void AutomaticContributions::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT changed();
}

void AutomaticContributions::setShowingSetup(bool showing)
{
    if (m_showingSetup == showing)
        return;
    m_showingSetup = showing;
    Q_EMIT setupShowingChanged(showing);
}

void AutomaticContributions::setSnapshot(EvidenceSnapshot snapshot)
{
    m_snapshot = std::move(snapshot);
    // Listeners see the new coverage here while m_evidence is still the old one; rebuild() emits
    // changed() again when the merged rows are ready.
    Q_EMIT changed();
    // Rebuilt on every pass, which also moves the 30-day window on.
    rebuild();
}

EvidenceSettings AutomaticContributions::previewDefaults() const
{
    return EvidenceSettings();
}

EvidenceSnapshot AutomaticContributions::previewSnapshot() const
{
    return EvidenceSnapshot({}, {}, m_clock.now(), ContributionMessages::notSynced());
}

} // namespace Pelmora
