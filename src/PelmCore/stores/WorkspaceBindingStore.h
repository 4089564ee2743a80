#pragma once

#include "PelmCore/brand/WorkspaceBinding.h"
#include "PelmCore/foundation/FileError.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/stores/ApplicationSupport.h"

#include <QString>

#include <optional>

namespace PelmCore {

// Finds, reads, writes and removes this Mac's WorkspaceBinding.json. Keeps nothing in memory:
// every call goes to the file afresh.
class WorkspaceBindingStore final {
public:
    // The largest binding file read. A binding maps a dozen collections and three pages to their
    // ids and titles, a few kilobytes; 1 MB is far above that.
    static constexpr qint64 largestFile = 1024 * 1024;

    explicit WorkspaceBindingStore(QString directory = ApplicationSupport::folder());

    // The binding folder; not created by asking.
    const QString &directory() const { return m_directory; }
    // The binding file's path.
    QString fileURL() const;

    // The stored binding when it is usable: neither it nor its folder a symbolic link, readable, of
    // schema version 1 and mapping projects, tasks, clients and people. A refused file is left as it is.
    std::optional<WorkspaceBinding> load() const;
    // Writes the binding as it is (nothing is validated) atomically, owner-only. Refuses with
    // writeNoPermission when the folder or the file is a symbolic link, writing nothing.
    Result<void, FileError> save(const WorkspaceBinding &binding) const;
    // Removes the file; a missing file or any other failure is ignored.
    void clear() const;
    // Lays the stored binding, if there is a usable one, over the current brand.
    void applySavedBinding() const;

private:
    QString m_directory;
};

} // namespace PelmCore
