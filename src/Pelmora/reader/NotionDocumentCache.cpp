#include "Pelmora/reader/NotionDocumentCache.h"

#include "Pelmora/reader/SafeNotionDocument.h"

#include <algorithm>

namespace Pelmora {

NotionDocumentCache::NotionDocumentCache(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
{}

std::shared_ptr<SafeNotionDocument> NotionDocumentCache::document(const QString &markdown, ColorScheme scheme)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        return entry.scheme == scheme && entry.markdown == markdown;
    });
    if (found != m_entries.end()) {
        if (found->document.use_count() > 1)
            return SafeNotionDocument::build(markdown, scheme);
        Entry entry = std::move(*found);
        m_entries.erase(found);
        m_entries.prepend(std::move(entry));
        return m_entries.constFirst().document;
    }
    std::shared_ptr<SafeNotionDocument> document = SafeNotionDocument::build(markdown, scheme);
    m_entries.prepend({markdown, scheme, document});
    if (m_entries.size() > m_capacity)
        m_entries.removeLast();
    return document;
}

} // namespace Pelmora
