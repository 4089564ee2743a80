#pragma once

#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/contributions/EvidenceStore.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace Pelmora {

// What the automatic-evidence card reaches outside the window: this Mac's evidence folder, the
// collection and sharing run, and the background job. The application gives the real collector
// and job; tests give fakes that record their calls.
struct EvidenceServices {
    // One collection and sharing pass, run off the GUI thread; the snapshot it leaves. Never fails:
    // its outcome is in the snapshot's coverage and sharing status.
    using RunAndShare = std::function<QCoro::Task<PelmCore::EvidenceSnapshot>()>;
    // Installs and starts (true) or removes (false) the background job; the user-facing reason
    // when it refuses or fails.
    using ConfigureJob = std::function<QCoro::Task<std::optional<QString>>(bool enabled)>;

    PelmCore::EvidenceStore store;
    RunAndShare runAndShare;
    ConfigureJob configureJob;

    // This Mac's evidence folder, the real collector and this system's background job, refused
    // where the running application must not be pointed at (preview mode, a build without update
    // configuration, a read-only or temporary location).
    static EvidenceServices standard();
};

} // namespace Pelmora
