/*
 * Wires the automatic-evidence card to the real collector and the system's background job.
 * standard() hands out two callables that each start a coroutine: one awaits a collection pass,
 * the other gathers facts about the running application, changes the job on a worker thread and
 * returns the reason if that failed.
 */
#include "Pelmora/contributions/EvidenceServices.h"

#include "PelmCore/evidence/ContributionBackgroundJob.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/foundation/WorkerRun.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"

#include <QCoreApplication>

using namespace PelmCore;

namespace Pelmora {

namespace {

QCoro::Task<EvidenceSnapshot> collectAndShare()
{
    // The collector lives in this coroutine's frame, so its run is awaited here; returning the
    // task directly would destroy the collector before the run had ended.
    const EvidenceCollector collector = EvidenceCollector::standard();
    co_return co_await collector.runAndShare();
}

// Where the job would point, as this process runs now.
ContributionBackgroundJob::Place runningPlace()
{
    const AppBundle bundle = AppBundle::main();
    const QString executable = QCoreApplication::applicationFilePath();
    return {
        .demoMode = ApplicationLocation::demoModeEnabled(),
        .hasUpdateConfiguration = ApplicationLocation::hasUpdateConfiguration(bundle),
        .volumeIsReadOnly = ApplicationLocation::bundleVolumeIsReadOnly(bundle),
        .executable = executable.isEmpty() ? std::nullopt : std::optional(executable),
    };
}

WorkerRun<std::optional<QString>> startConfiguring(bool enabled)
{
    // Worked out on the calling thread and captured by value, so the worker gets its own copy.
    const ContributionBackgroundJob::Place place = runningPlace();
    return startWorker<std::optional<QString>>([enabled, place]() -> std::optional<QString> {
        // Success becomes nullopt, failure the message to show.
        const auto configured = ContributionBackgroundJob::standard(std::nullopt).configure(enabled, place);
        if (configured)
            return std::nullopt;
        return configured.error().message();
    });
}

// The service manager blocks while it works, so the job is changed on a thread of its own.
QCoro::Task<std::optional<QString>> changeJob(bool enabled)
{
    // run stays in the coroutine frame across the wait, and its result is read only once the
    // worker has finished.
    const WorkerRun<std::optional<QString>> run = startConfiguring(enabled);
    co_await workerFinished(run.thread.get());
    co_return *run.result;
}

} // namespace

EvidenceServices EvidenceServices::standard()
{
    return {
        .store = EvidenceStore(),
        .runAndShare = [] { return collectAndShare(); },
        .configureJob = [](bool enabled) { return changeJob(enabled); },
    };
}

} // namespace Pelmora
