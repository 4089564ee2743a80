#pragma once

#include <QByteArray>
#include <QString>

namespace PelmCore {

// How the application keeps its own files: folders created 0700 (an existing folder keeps its
// permissions), files written atomically and then set to 0600.
class SecureFile final {
public:
    enum class Result { Written, LinkRefused, Failed };

    // Creates `folder` and its missing parents with permissions 0700. False when it cannot.
    static bool ensureFolder(const QString &folder);

    // Writes `bytes` to `path` atomically (temporary file in the same folder, then rename) and
    // sets 0600. Refuses when the file or its folder is a symbolic link, touching nothing.
    static Result write(const QString &path, const QByteArray &bytes);

    // True when the path itself (not what it points to) is a symbolic link.
    static bool isLink(const QString &path);
    // True when `path`, or any folder between it and `top` (`top` included), is a symbolic link:
    // the folders the application owns must not lead elsewhere. `path` lies within `top`.
    static bool linkWithin(const QString &top, const QString &path);
};

} // namespace PelmCore
