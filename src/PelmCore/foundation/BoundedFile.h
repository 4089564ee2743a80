#pragma once

#include "PelmCore/foundation/Result.h"

#include <QByteArray>
#include <QString>

namespace PelmCore {

// One file read from the user's folders (or the bundle), opened so that nothing but a regular file
// of at most the caller's cap is ever read: the open never waits (a named pipe without a writer
// would hold it for good), a folder, pipe, device or socket is refused by what the opened
// descriptor is, and a file over the cap is refused before a byte of it is read. Every reader of
// such a file goes through here, each with a cap fitting what its file can hold.
class BoundedFile final {
public:
    // Whether a symbolic link in place of the file is refused (every file the application keeps)
    // or followed (the bundle's brand file).
    enum class Links { refuse, follow };

    struct Error {
        enum class Kind {
            // Nothing is there.
            missing,
            // A symbolic link stands in place of the file.
            link,
            folder,
            // A named pipe, device or socket.
            notRegular,
            // Larger than the caller's cap.
            tooLarge,
            // It could not be opened or read (permissions, input and output).
            unreadable,
        };

        Kind kind = Kind::unreadable;
        // The system's error number that goes with it (ENOENT, ELOOP, EISDIR, EFBIG, …).
        int code = 0;

        // The system's description of `code`, for the messages that quote it.
        QString systemDescription() const;

        friend bool operator==(const Error &, const Error &) = default;
    };

    // Opens `path` for reading; nothing is read yet.
    static Result<BoundedFile, Error> open(const QString &path, qint64 cap, Links links = Links::refuse);
    // The whole of `path`.
    static Result<QByteArray, Error> read(const QString &path, qint64 cap, Links links = Links::refuse);

    BoundedFile(BoundedFile &&other) noexcept;
    BoundedFile &operator=(BoundedFile &&other) noexcept;
    BoundedFile(const BoundedFile &) = delete;
    BoundedFile &operator=(const BoundedFile &) = delete;
    ~BoundedFile();

    // The size the file had when it was opened (at most the cap).
    qint64 size() const { return m_size; }
    // The rest of the file; refused as too large when it has grown past the cap since it was opened.
    Result<QByteArray, Error> readAll();
    // The next `size` bytes into `data`: how many were read (fewer only at the end of the file), or
    // -1 when reading failed.
    qint64 read(char *data, qint64 size);

private:
    BoundedFile(int descriptor, qint64 size, qint64 cap);

    int m_descriptor = -1;
    qint64 m_size = 0;
    qint64 m_cap = 0;
};

} // namespace PelmCore
