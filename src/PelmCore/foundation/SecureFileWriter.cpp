#include "PelmCore/foundation/SecureFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    m_temporary =
        QFile::encodeName(folder) + '/' + '.' + QFile::encodeName(QFileInfo(target).fileName()) + ".XXXXXX";
    m_descriptor = ::mkstemp(m_temporary.data());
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
    const bool written = ::fchmod(m_descriptor, 0600) == 0 && ::fsync(m_descriptor) == 0;
    const bool closed = ::close(std::exchange(m_descriptor, -1)) == 0;
    if (!written || !closed || ::rename(m_temporary.constData(), m_target.constData()) != 0) {
        ::unlink(m_temporary.constData());
        m_failed = true;
        return SecureFile::Result::Failed;
    }
    return SecureFile::Result::Written;
}

void SecureFileWriter::discard()
{
    if (m_descriptor < 0)
        return;
    ::close(std::exchange(m_descriptor, -1));
    ::unlink(m_temporary.constData());
}

} // namespace PelmCore
