#pragma once

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/evidence/EvidenceSourceConfiguration.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>

namespace PelmCore {

class NotionService;

// This Mac's evidence collection: one local pass over the four sources, and the sharing run that
// wraps it (settings gate, collector lock, pass, one read of the shared tasks, a capped batch of
// verified writes, this Mac's coverage record, snapshot.json). The headless background run and the
// window's "Check sources now" and settings save call the same run; runs on one machine never
// overlap, whichever process starts them.
//
// The collector holds only values and factories and may be copied freely; a call copies what it
// needs, so the collector may go while a run it started goes on.
class EvidenceCollector final {
public:
    using Clock = std::function<QDateTime()>;
    // A Notion service for one run, made on the run's thread when the run reaches Notion.
    using ServiceFactory = std::function<NotionService()>;

    EvidenceCollector(EvidenceSourceConfiguration sources, EvidenceStore store, ServiceFactory service,
                      Clock clock = &QDateTime::currentDateTimeUtc);
    // The build's sources under the user's home folder, the evidence folder of the application's
    // data, the ntn helper with the integration token stored in the keychain, and the system clock.
    static EvidenceCollector standard();

    const EvidenceSourceConfiguration &sources() const { return m_sources; }
    const EvidenceStore &store() const { return m_store; }

    // One local collection pass for `settings` at `now`: the stored rows of the settings'
    // contributor, merged with what each switched-on source returns, and five coverage entries in
    // the order GitHub, Company email, Timing, Compute, Invoicing. Writes nothing; never fails.
    // Blocks while the sources run (up to minutes): call it from a worker.
    EvidenceSnapshot collect(const EvidenceSettings &settings, const QDateTime &now) const;

    // One sharing run. The returned snapshot's `sharedStatus` is the run's one-line outcome, for
    // example "Background collection is disabled or needs setup.", "Shared source unavailable.
    // Evidence is saved on this Mac; nothing was posted." or "<n> shared records saved and verified
    // this run; …"; a run that finds another holding the lock returns the stored snapshot at once.
    // Never fails.
    //
    // Awaitable from any thread that runs a Qt event loop, the GUI thread included: the pass runs
    // on a worker of its own and Notion's helper on its own threads.
    QCoro::Task<EvidenceSnapshot> runAndShare() const;
    // The same run for a thread without an event loop of its own to lend (a worker, the headless
    // entry): it runs on a new thread with its own loop and blocks the caller until it is done.
    EvidenceSnapshot runAndShareBlocking() const;

private:
    EvidenceSourceConfiguration m_sources;
    EvidenceStore m_store;
    ServiceFactory m_service;
    Clock m_clock;
};

} // namespace PelmCore
