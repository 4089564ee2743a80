#pragma once

#include "PelmCore/foundation/SecureFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace PelmCore {

// One file written piece by piece the way SecureFile::write() writes whole bytes: into an
// owner-only temporary file beside it, put in place by one rename only when finished, so a large
// file is never held in memory and a reader never sees half of it. The temporary file is named
// "." + the file's name + "." + six letters or digits, and locked while it is written, so what a
// write left behind when its process ended can be told from a write under way.
class SecureFileWriter final {
public:
    // Refuses (touching nothing) when the file or its folder is a symbolic link.
    explicit SecureFileWriter(const QString &path);
    // A file neither finished nor discarded is removed: the target stays as it was.
    ~SecureFileWriter();

    SecureFileWriter(const SecureFileWriter &) = delete;
    SecureFileWriter &operator=(const SecureFileWriter &) = delete;

    // A failed append is reported by finish().
    void append(QByteArrayView bytes);
    // Sets 0600, syncs and renames the file into place.
    SecureFile::Result finish();
    // Leaves the target as it was.
    void discard();

    // Removes the temporary files that writes under `folder` (and the folders in it, links not
    // entered) left behind when their process ended before they finished: owner-only files named
    // as the writer names them that no write holds any longer. Nothing else is touched. Returns
    // how many were removed.
    static int removeLeftovers(const QString &folder);

private:
    QByteArray m_target;
    QByteArray m_temporary;
    int m_descriptor = -1;
    bool m_refused = false;
    bool m_failed = false;
};

} // namespace PelmCore
