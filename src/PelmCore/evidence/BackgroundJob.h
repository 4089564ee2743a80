#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QString>

namespace PelmCore {

// The system's scheduler of the background collection: the application's own executable started
// with "--collect-contributions" when the job is loaded and every 900 seconds after that. Each back
// end writes its own job files and drives its service manager through the evidence command runner;
// both calls block while the manager runs, so call them from a worker.
class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;

    // Writes (or rewrites) the job for `executable` and (re)loads it. A file that cannot be written
    // fails with the platform's description and starts no manager command; a manager that refuses
    // to load the job fails with the runner's error and leaves the files in place.
    virtual Result<void, PelmDataError> install(const QString &executable) const = 0;
    // Unloads the job, ignoring a manager that had nothing loaded, and removes its files.
    virtual Result<void, PelmDataError> remove() const = 0;
};

} // namespace PelmCore
