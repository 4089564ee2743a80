#pragma once

#include <QString>

namespace PelmCore {

// Why a store could not write one of the application's own files; the message is for the user.
struct FileError {
    enum class Kind {
        // A symbolic link stands where the file or its folder belongs.
        writeNoPermission,
        // The folder could not be created or the file could not be written.
        writeFailed,
    };

    Kind kind = Kind::writeFailed;
    QString message;

    static FileError noPermission(const QString &path);
    static FileError folderNotCreated(const QString &folder);
    static FileError notSaved(const QString &path);
};

} // namespace PelmCore
