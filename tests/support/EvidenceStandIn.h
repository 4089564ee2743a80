#pragma once

#include "Pelmora/contributions/EvidenceServices.h"

#include <QString>

namespace PelmTest {

// The evidence folder of this test process with stand-ins for the outside: a run returns the stored
// snapshot unchanged; removing the job succeeds and installing one is refused, as from a build
// without update configuration.
inline QCoro::Task<PelmCore::EvidenceSnapshot> storedSnapshot(PelmCore::EvidenceStore store)
{
    co_return store.snapshot();
}

inline QCoro::Task<std::optional<QString>> jobAnswer(bool enabled)
{
    if (!enabled)
        co_return std::nullopt;
    co_return QStringLiteral("Enable background collection from your installed signed app after updating.");
}

inline Pelmora::EvidenceServices standInServices()
{
    PelmCore::EvidenceStore store;
    return {
        .store = store,
        .runAndShare = [store] { return storedSnapshot(store); },
        .configureJob = [](bool enabled) { return jobAnswer(enabled); },
    };
}

} // namespace PelmTest
