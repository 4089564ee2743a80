#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QList>
#include <QString>

#include <memory>

namespace Pelmora {

class SafeNotionDocument;

// The last page documents built, keyed by the reader's Markdown and the appearance, so reopening a
// page costs a lookup instead of a build. A document shown by one view is never handed to a second
// one (a document has one layout width): that view gets a fresh, uncached build.
class NotionDocumentCache final {
public:
    explicit NotionDocumentCache(qsizetype capacity = 8);

    std::shared_ptr<SafeNotionDocument> document(const QString &markdown, ColorScheme scheme);
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        QString markdown;
        ColorScheme scheme;
        std::shared_ptr<SafeNotionDocument> document;
    };

    qsizetype m_capacity;
    // Most recently used first.
    QList<Entry> m_entries;
};

} // namespace Pelmora
