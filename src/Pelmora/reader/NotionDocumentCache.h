#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QString>

#include <memory>
#include <vector>

namespace Pelmora {

class SafeNotionMarkdown;

// The last page texts shown, each kept as its view with the document built and laid out for it, so
// reopening a page costs a lookup instead of a build and a layout (a document has one layout, and
// a text view lays out anew whatever document it is given). A reader takes a view while it shows
// the text and gives it back when it shows another text or closes; a view taken is not handed out
// again, so a text shown twice at once gets a second, fresh view. The cache outlives the readers
// it serves.
class NotionDocumentCache final {
public:
    explicit NotionDocumentCache(qsizetype capacity = 8);
    ~NotionDocumentCache();

    // A view of `markdown` (already made safe by the markup display) in `scheme`'s colours.
    std::unique_ptr<SafeNotionMarkdown> take(const QString &markdown, ColorScheme scheme);
    // Keeps `view` for the next reader of its text, without parent or connections.
    void giveBack(std::unique_ptr<SafeNotionMarkdown> view);
    // How many views wait here.
    qsizetype size() const { return qsizetype(m_views.size()); }

private:
    qsizetype m_capacity;
    // Most recently given back first.
    std::vector<std::unique_ptr<SafeNotionMarkdown>> m_views;
};

} // namespace Pelmora
