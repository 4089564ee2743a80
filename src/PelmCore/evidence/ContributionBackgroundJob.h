#pragma once

#include "PelmCore/evidence/BackgroundJob.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QString>

#include <memory>
#include <optional>

namespace PelmCore {

// Installs or removes this Mac's background collection job, refusing where a job must not point:
// preview mode, a build without update configuration, a read-only (or unknown) volume, no
// executable, or an executable under a temporary folder. Blocks while the service manager runs:
// call `configure` from a worker.
class ContributionBackgroundJob final {
public:
    // Where and how the application runs, as the window knows it.
    struct Place {
        bool demoMode = false;
        bool hasUpdateConfiguration = false;
        // Absent when the volume could not be asked.
        std::optional<bool> volumeIsReadOnly;
        // The running executable; absent when it cannot be told.
        std::optional<QString> executable;
    };

    explicit ContributionBackgroundJob(std::shared_ptr<const BackgroundJob> backend);
    // This system's back end (launchd on macOS, a systemd user timer elsewhere) for the label of
    // `bundleIdentifier` (the brand's when absent) under the user's home folder.
    static ContributionBackgroundJob standard(const std::optional<QString> &bundleIdentifier);

    // The bundle identifier, or the current brand's when absent, followed by ".contribution-evidence".
    static QString label(const std::optional<QString> &bundleIdentifier);

    // True installs (or reinstalls) and loads the job, false unloads and removes it. Refusals are
    // invalidEdit errors: "Preview mode does not change background collection." (either way) and
    // "Enable background collection from your installed signed app after updating." (enabling);
    // nothing is touched then.
    Result<void, PelmDataError> configure(bool enabled, const Place &place) const;

private:
    std::shared_ptr<const BackgroundJob> m_backend;
};

} // namespace PelmCore
