#pragma once

#include <QString>

namespace PelmCore {

// The exclusive whole-file lock on the evidence folder's collector.lock that keeps two sharing
// runs from overlapping, in one process or across several. The file is created empty with mode
// 0600, never through a link (at the file, the evidence folder or the data folder), and closed on
// exec so no child process keeps the lock. Held from construction (when `held`) until destruction.
class CollectorLock final {
public:
    explicit CollectorLock(const QString &folder);
    ~CollectorLock();
    Q_DISABLE_COPY_MOVE(CollectorLock)

    // False when the file could not be opened or another run holds the lock.
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace PelmCore
