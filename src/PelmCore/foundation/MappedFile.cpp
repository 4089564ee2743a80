#include "PelmCore/foundation/MappedFile.h"

#include <sys/mman.h>
#include <utility>

namespace PelmCore {

std::optional<MappedFile> MappedFile::map(const BoundedFile &file)
{
    // An empty file has nothing to map.
    if (file.size() == 0)
        return MappedFile(nullptr, 0);
    // Populated at once: the pages are in the page cache already after a recent write, and taking
    // them in one call spares a fault per page while the text is read.
    void *address = ::mmap(nullptr, static_cast<size_t>(file.size()), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                           file.descriptor(), 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    return MappedFile(address, file.size());
}

MappedFile::MappedFile(void *address, qsizetype size)
    : m_address(address)
    , m_size(size)
{}

MappedFile::MappedFile(MappedFile &&other) noexcept
    : m_address(std::exchange(other.m_address, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{}

MappedFile &MappedFile::operator=(MappedFile &&other) noexcept
{
    if (this != &other) {
        if (m_address)
            ::munmap(m_address, static_cast<size_t>(m_size));
        m_address = std::exchange(other.m_address, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (m_address)
        ::munmap(m_address, static_cast<size_t>(m_size));
}

} // namespace PelmCore
