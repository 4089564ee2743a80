#include "PelmCore/foundation/SecureFile.h"

#include "PelmCore/foundation/SecureFileWriter.h"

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
    SecureFileWriter file(path);
    file.append(bytes);
    return file.finish();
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
