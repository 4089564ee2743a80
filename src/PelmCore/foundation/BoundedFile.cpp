#include "PelmCore/foundation/BoundedFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace PelmCore {

namespace {

using Error = BoundedFile::Error;
using Kind = BoundedFile::Error::Kind;

// What a file's type says about reading it, or nothing for a regular file.
std::optional<Error> refusalOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return Error{Kind::link, ELOOP};
    if (S_ISDIR(mode))
        return Error{Kind::folder, EISDIR};
    if (!S_ISREG(mode))
        return Error{Kind::notRegular, EINVAL};
    return std::nullopt;
}

Error failureOf(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return {Kind::missing, code};
    case ELOOP:
        return {Kind::link, code};
    case EISDIR:
        return {Kind::folder, code};
    case ENXIO:
        return {Kind::notRegular, code};
    default:
        return {Kind::unreadable, code};
    }
}

qint64 readSome(int descriptor, char *data, qint64 size)
{
    while (true) {
        const ssize_t read = ::read(descriptor, data, static_cast<size_t>(size));
        if (read >= 0 || errno != EINTR)
            return read;
    }
}

} // namespace

QString BoundedFile::Error::systemDescription() const
{
    return qt_error_string(code);
}

Result<BoundedFile, BoundedFile::Error> BoundedFile::open(const QString &path, qint64 cap, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so a device is never opened at all; what was opened is looked
    // at again below, as the name may have been pointed elsewhere in between.
    struct stat named {};
    const int looked =
        links == Links::refuse ? ::lstat(name.constData(), &named) : ::stat(name.constData(), &named);
    if (looked != 0)
        return failureOf(errno);
    if (const std::optional<Error> refused = refusalOf(named.st_mode))
        return *refused;

    // Non-blocking, so that a named pipe put in place meanwhile cannot hold the open.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::refuse)
        flags |= O_NOFOLLOW;
    int descriptor = -1;
    do {
        descriptor = ::open(name.constData(), flags);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return failureOf(errno);

    BoundedFile file(descriptor, 0, cap);
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0)
        return failureOf(errno);
    if (const std::optional<Error> refused = refusalOf(opened.st_mode))
        return *refused;
    if (opened.st_size > cap)
        return Error{Kind::tooLarge, EFBIG};
    file.m_size = opened.st_size;
    return file;
}

Result<QByteArray, BoundedFile::Error> BoundedFile::read(const QString &path, qint64 cap, Links links)
{
    Result<BoundedFile, Error> file = open(path, cap, links);
    if (!file)
        return file.error();
    return file.value().readAll();
}

BoundedFile::BoundedFile(int descriptor, qint64 size, qint64 cap)
    : m_descriptor(descriptor)
    , m_size(size)
    , m_cap(cap)
{}

BoundedFile::BoundedFile(BoundedFile &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_size(other.m_size)
    , m_cap(other.m_cap)
{}

BoundedFile &BoundedFile::operator=(BoundedFile &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_size = other.m_size;
        m_cap = other.m_cap;
    }
    return *this;
}

BoundedFile::~BoundedFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Result<QByteArray, BoundedFile::Error> BoundedFile::readAll()
{
    // Sized once for the file as it was opened, so a large file is read without copies.
    QByteArray bytes(m_size, Qt::Uninitialized);
    qint64 filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            // One more read tells the end from a file that grew since it was opened; it asks for
            // no more than one byte past the cap.
            char more[4096];
            const qint64 room = std::min<qint64>(sizeof more, m_cap + 1 - filled);
            const qint64 read = readSome(m_descriptor, more, room);
            if (read < 0)
                return failureOf(errno);
            if (read == 0)
                return bytes;
            if (filled + read > m_cap)
                return Error{Kind::tooLarge, EFBIG};
            bytes.append(more, read);
            filled += read;
            continue;
        }
        const qint64 read = readSome(m_descriptor, bytes.data() + filled, bytes.size() - filled);
        if (read < 0)
            return failureOf(errno);
        if (read == 0) {
            // It shrank since it was opened.
            bytes.truncate(filled);
            return bytes;
        }
        filled += read;
    }
}

qint64 BoundedFile::read(char *data, qint64 size)
{
    qint64 filled = 0;
    while (filled < size) {
        const qint64 read = readSome(m_descriptor, data + filled, size - filled);
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        filled += read;
    }
    return filled;
}

} // namespace PelmCore
