#include "PelmCore/evidence/CollectorLock.h"

#include "PelmCore/foundation/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace PelmCore {

CollectorLock::CollectorLock(const QString &folder)
{
    // Like the evidence files beside it, the lock is never taken through a linked evidence or data
    // folder: the files would land wherever the link points.
    if (SecureFile::linkWithin(QFileInfo(folder).path(), folder))
        return;
    // A folder made here is private to the user, like every folder the stores make.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/collector.lock"));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    if (!m_held) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CollectorLock::~CollectorLock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

} // namespace PelmCore
