#pragma once

#include <QByteArrayList>

#include <vector>

namespace PelmBench {

// The null-terminated list of C strings `posix_spawn` takes as argv or envp, valid while `texts` is.
inline std::vector<char *> spawnList(const QByteArrayList &texts)
{
    std::vector<char *> list;
    list.reserve(std::size_t(texts.size()) + 1);
    for (const QByteArray &text : texts)
        list.push_back(const_cast<char *>(text.constData()));
    list.push_back(nullptr);
    return list;
}

} // namespace PelmBench
