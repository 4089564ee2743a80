/*
 * Lends out built text views by exact text and colour scheme, moving each one out of the list
 * while a reader holds it and back to the front on return.
 */
#include "Pelmora/reader/NotionDocumentCache.h"

#include "Pelmora/reader/SafeNotionMarkdown.h"

#include <algorithm>

namespace Pelmora {

NotionDocumentCache::NotionDocumentCache(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
{}

NotionDocumentCache::~NotionDocumentCache() = default;

std::unique_ptr<SafeNotionMarkdown> NotionDocumentCache::take(const QString &markdown, ColorScheme scheme)
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [&](const auto &view) {
        return view->scheme() == scheme && view->markdown() == markdown;
    });
    if (found == m_views.end())
        return std::make_unique<SafeNotionMarkdown>(markdown, scheme);
    std::unique_ptr<SafeNotionMarkdown> taken = std::move(*found);
    m_views.erase(found);
    return taken;
}

void NotionDocumentCache::giveBack(std::unique_ptr<SafeNotionMarkdown> view)
{
    view->hide();
    view->setParent(nullptr);
    // Cuts every receiver of this signal, so a former reader is not called when the next one shows
    // the view.
    QObject::disconnect(view.get(), &SafeNotionMarkdown::linkOpened, nullptr, nullptr);
    m_views.insert(m_views.begin(), std::move(view));
    // Drops the view returned longest ago.
    if (qsizetype(m_views.size()) > m_capacity)
        m_views.pop_back();
}

} // namespace Pelmora
