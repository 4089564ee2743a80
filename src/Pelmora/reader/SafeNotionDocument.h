#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QList>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <optional>

namespace Pelmora {

// One page's text as one document to read and select, built from the reader's Markdown without
// raw HTML. Each line of the text is one block, shown by a small fixed set of line rules (headings,
// check boxes, bullets, quotes, image lines as plain text, empty lines as narrow gaps) with inline
// Markdown inside. Nothing in it is ever loaded: images stay text, resources answer nothing, and a
// link's anchor is only an index into the addresses parsed strictly at build time.
class SafeNotionDocument final : public QTextDocument {
    Q_OBJECT

public:
    // The document of `markdown` in the colours of `scheme`.
    static std::unique_ptr<SafeNotionDocument> build(const QString &markdown, ColorScheme scheme);

    // The address a link's anchor stands for: none when the link's text did not parse strictly.
    std::optional<QUrl> link(const QString &anchor) const;
    // How many lines the text had; each is one block.
    qsizetype lineCount() const { return m_lineCount; }

protected:
    // Nothing from page text is fetched, neither files nor the network.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    SafeNotionDocument() = default;

    QList<std::optional<QUrl>> m_links;
    qsizetype m_lineCount = 0;
};

} // namespace Pelmora
