#include "PelmCore/foundation/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PelmCore {

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(QDir::cleanPath(path));
}

bool isFolder(const QByteArray &path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool SecureFile::ensureFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    if (isFolder(QFile::encodeName(absolute)))
        return true;

    // Walk down from the root, creating each missing folder owner-only; folders that already
    // exist are left as they are.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += u'/' + part;
        const QByteArray path = QFile::encodeName(current);
        if (isFolder(path))
            continue;
        if (::mkdir(path.constData(), 0700) != 0) {
            // Someone else may have created it in the meantime.
            if (errno == EEXIST && isFolder(path))
                continue;
            return false;
        }
        // mkdir's mode is narrowed by the umask; make it exactly owner-only.
        if (::chmod(path.constData(), 0700) != 0)
            return false;
    }
    return true;
}

SecureFile::Result SecureFile::write(const QString &path, const QByteArray &bytes)
{
    const QString target = QDir::cleanPath(path);
    const QString folder = QFileInfo(target).path();
    if (isLink(folder) || isLink(target))
        return Result::LinkRefused;

    // The temporary file sits beside the target so the rename cannot cross file systems, and is
    // owner-only from the start, so the content is never readable by others.
    QByteArray temporary =
        nativePath(folder) + '/' + '.' + QFile::encodeName(QFileInfo(target).fileName()) + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return Result::Failed;
    const bool written =
        writeAll(descriptor, bytes) && ::fchmod(descriptor, 0600) == 0 && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.constData(), nativePath(target).constData()) != 0) {
        ::unlink(temporary.constData());
        return Result::Failed;
    }
    return Result::Written;
}

bool SecureFile::linkWithin(const QString &top, const QString &path)
{
    const QString last = QDir::cleanPath(top);
    QString current = QDir::cleanPath(path);
    while (true) {
        if (isLink(current))
            return true;
        if (current == last || !current.startsWith(last + u'/'))
            return false;
        current = QFileInfo(current).path();
    }
}

bool SecureFile::isLink(const QString &path)
{
    struct stat status {};
    return ::lstat(nativePath(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace PelmCore
