#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QByteArray>
#include <QString>

namespace PelmCore::JobFiles {

// Writes `contents` to `path` atomically (a complete new file, then the replacement), creating the
// missing folders first. Fails with the platform's description.
Result<void, PelmDataError> write(const QString &path, const QByteArray &contents);
// Removes the file when there is one; fails with the platform's description.
Result<void, PelmDataError> remove(const QString &path);

} // namespace PelmCore::JobFiles
