#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// What a hostile environment puts where a reader expects one of its files, and a way to run that
// reader so that one stuck on it fails its test instead of hanging it.
namespace PelmTest::OddFiles {

enum class Kind {
    // A named pipe no one writes to.
    namedPipe,
    // A link to /dev/zero, which gives bytes without end.
    linkToZero,
    // One byte over the reader's cap.
    overCap,
    folder,
    danglingLink,
};

// Caps up to this size are exceeded with the reader's own valid file padded with line feeds, so
// only the cap keeps it from being read; larger ones with a sparse file of no use to any reader.
inline constexpr qint64 largestPaddedCap = 64 * 1024 * 1024;

// Puts `kind` at `path` in place of whatever is there. `valid` is what the reader would accept,
// for a file over `cap`.
inline bool put(Kind kind, const QString &path, qint64 cap, const QByteArray &valid = {})
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::namedPipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Kind::linkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::folder:
        return QDir().mkpath(path);
    case Kind::danglingLink:
        return QFile::link(QFileInfo(path).path() + QStringLiteral("/nowhere"), path);
    case Kind::overCap: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(valid) != valid.size())
            return false;
        if (cap > largestPaddedCap)
            return file.resize(cap + 1);
        const QByteArray padding(cap + 1 - valid.size(), '\n');
        return file.write(padding) == padding.size();
    }
    }
    return false;
}

// Lets a reader go that is stuck opening the named pipe at `path`: it opens the other end and
// closes it again, so the reader's open returns and its reads find the end.
inline void releasePipe(const QString &path)
{
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

// Runs `read` on a thread of its own and gives its result once it has ended, or nothing when it
// has not ended within `limit`; the thread then goes on by itself, owning all it uses.
template <typename T>
std::optional<T> finishedWithin(std::chrono::milliseconds limit, std::function<T()> read)
{
    struct Outcome {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<T> result;
    };
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, read = std::move(read)] {
        T result = read();
        const std::lock_guard lock(outcome->mutex);
        outcome->result = std::move(result);
        outcome->ended.notify_all();
    }).detach();
    std::unique_lock lock(outcome->mutex);
    outcome->ended.wait_for(lock, limit, [&outcome] { return outcome->result.has_value(); });
    return outcome->result;
}

} // namespace PelmTest::OddFiles

Q_DECLARE_METATYPE(PelmTest::OddFiles::Kind)
