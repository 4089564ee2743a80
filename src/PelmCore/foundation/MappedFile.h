#pragma once

#include "PelmCore/foundation/BoundedFile.h"

#include <QByteArrayView>

#include <optional>

namespace PelmCore {

// An opened file's bytes mapped read-only, so a large file is read front to back without a copy
// of it in memory of the process's own. Only for files that are replaced whole (a new file
// renamed into place) and never shortened in place: bytes a shortened file no longer has would
// fault when read.
class MappedFile final {
public:
    // The bytes `file` held when it was opened; nothing when the system refuses the mapping.
    static std::optional<MappedFile> map(const BoundedFile &file);

    MappedFile(MappedFile &&other) noexcept;
    MappedFile &operator=(MappedFile &&other) noexcept;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile();

    QByteArrayView bytes() const { return {static_cast<const char *>(m_address), m_size}; }

private:
    MappedFile(void *address, qsizetype size);

    void *m_address = nullptr;
    qsizetype m_size = 0;
};

} // namespace PelmCore
