#include "PelmCore/foundation/SecureFileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

SecureFileWriter::SecureFileWriter(const QString &path)
{
    const QString target = QDir::cleanPath(path);
    const QString folder = QFileInfo(target).path();
    if (SecureFile::isLink(folder) || SecureFile::isLink(target)) {
        m_refused = true;
        return;
    }
    m_target = QFile::encodeName(target);
    // The temporary file sits beside the target so the rename cannot cross file systems, and is
    // owner-only from the start, so the content is never readable by others.
    const QByteArray pattern =
        QFile::encodeName(folder) + '/' + '.' + QFile::encodeName(QFileInfo(target).fileName()) + ".XXXXXX";
    // Locked until the descriptor closes, by finishing or by the process ending: an unlocked
    // temporary file is one no write will finish. A file that removeLeftovers() took in the moment
    // between its making and its locking (it is then locked elsewhere, or already gone) is given up
    // for a new one.
    for (int attempt = 0; attempt < 3 && m_descriptor < 0; ++attempt) {
        m_temporary = pattern;
        const int descriptor = ::mkstemp(m_temporary.data());
        if (descriptor < 0)
            break;
        // A file system without locks writes unlocked, and its leftovers stay.
        const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        struct stat status {};
        if (locked && ::fstat(descriptor, &status) == 0 && status.st_nlink > 0)
            m_descriptor = descriptor;
        else
            ::close(descriptor);
    }
    m_failed = m_descriptor < 0;
}

SecureFileWriter::~SecureFileWriter()
{
    discard();
}

void SecureFileWriter::append(QByteArrayView bytes)
{
    if (m_refused || m_failed || m_descriptor < 0)
        return;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_failed = true;
            return;
        }
        data += written;
        left -= written;
    }
}

SecureFile::Result SecureFileWriter::finish()
{
    if (m_refused)
        return SecureFile::Result::LinkRefused;
    if (m_failed || m_descriptor < 0) {
        discard();
        return SecureFile::Result::Failed;
    }
    // Renamed while still open, and so still locked: a start clearing leftovers meanwhile leaves
    // the file alone until it bears the target's name.
    const bool written = ::fchmod(m_descriptor, 0600) == 0 && ::fsync(m_descriptor) == 0 &&
                         ::rename(m_temporary.constData(), m_target.constData()) == 0;
    if (!written)
        ::unlink(m_temporary.constData());
    const bool closed = ::close(std::exchange(m_descriptor, -1)) == 0;
    if (!written || !closed) {
        m_failed = true;
        return SecureFile::Result::Failed;
    }
    return SecureFile::Result::Written;
}

int SecureFileWriter::removeLeftovers(const QString &folder)
{
    // ".<name>.json.XXXXXX", the X being what mkstemp puts in: every file the stores write is JSON.
    static const QRegularExpression temporaryName(u"^\\..+\\.json\\.[A-Za-z0-9]{6}$"_s);
    if (SecureFile::isLink(folder))
        return 0;
    int removed = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!temporaryName.match(files.fileName()).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(path);
        const int descriptor =
            ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0)
            continue;
        struct stat status {};
        const bool leftover = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                              (status.st_mode & 07777) == 0600 && status.st_uid == ::geteuid() &&
                              ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        // Removed while the lock is held: a write that has just made the file sees it gone, or
        // cannot lock it, and makes another.
        if (leftover && ::unlink(name.constData()) == 0)
            ++removed;
        ::close(descriptor);
    }
    return removed;
}

void SecureFileWriter::discard()
{
    if (m_descriptor < 0)
        return;
    ::close(std::exchange(m_descriptor, -1));
    ::unlink(m_temporary.constData());
}

} // namespace PelmCore
