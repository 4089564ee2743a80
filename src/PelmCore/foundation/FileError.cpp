/*
 * Builds the user-facing messages for failed writes, pairing each with its kind and naming files
 * and folders by their last path component, not the full path.
 */
#include "PelmCore/foundation/FileError.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PelmCore {

FileError FileError::noPermission(const QString &path)
{
    // Cleaning drops a trailing slash, which would otherwise leave the file name empty.
    const QFileInfo file(QDir::cleanPath(path));
    return {Kind::writeNoPermission,
            u"You don’t have permission to save the file “%1” in the folder “%2”."_s.arg(
                file.fileName(), QFileInfo(file.path()).fileName())};
}

FileError FileError::folderNotCreated(const QString &folder)
{
    return {Kind::writeFailed,
            u"The folder “%1” couldn’t be created."_s.arg(QFileInfo(QDir::cleanPath(folder)).fileName())};
}

FileError FileError::notSaved(const QString &path)
{
    return {Kind::writeFailed,
            u"The file “%1” couldn’t be saved."_s.arg(QFileInfo(QDir::cleanPath(path)).fileName())};
}

} // namespace PelmCore
