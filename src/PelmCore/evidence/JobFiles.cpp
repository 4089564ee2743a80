/*
 * Puts job files in place and takes them away, handing each file-system failure back as a
 * PelmDataError.
 */
#include "PelmCore/evidence/JobFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace PelmCore::JobFiles {

Result<void, PelmDataError> write(const QString &path, const QByteArray &contents)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return PelmDataError::sourceUnavailable(u"The folder “"_s + folder + u"” couldn’t be created."_s);
    QSaveFile file(path);
    // Until commit() succeeds the old file at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        return PelmDataError::sourceUnavailable(file.errorString());
    return {};
}

Result<void, PelmDataError> remove(const QString &path)
{
    QFile file(path);
    // exists() follows links and is false for a dangling one, so isSymLink() catches that case and
    // the link is removed too.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return {};
    if (!file.remove())
        return PelmDataError::sourceUnavailable(file.errorString());
    return {};
}

} // namespace PelmCore::JobFiles
