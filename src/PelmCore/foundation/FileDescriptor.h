#pragma once

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace PelmCore {

// A file descriptor that is closed when it goes out of scope, unless closed before.
class FileDescriptor final {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    Q_DISABLE_COPY(FileDescriptor)
    ~FileDescriptor() { close(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // False, with errno set, when the platform reports a failure (the descriptor is gone either way).
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0 || errno == EINTR;
    }

    // A pipe whose ends are closed on exec: only the end handed to a child on purpose reaches it.
    // False, with errno set, when the platform refuses one.
    static bool openPipe(FileDescriptor &readEnd, FileDescriptor &writeEnd)
    {
        int fds[2];
#ifdef Q_OS_LINUX
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
#else
        if (::pipe(fds) != 0)
            return false;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
        readEnd = FileDescriptor(fds[0]);
        writeEnd = FileDescriptor(fds[1]);
        return true;
    }

private:
    int m_fd = -1;
};

} // namespace PelmCore
