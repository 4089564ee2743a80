#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

#include <memory>
#include <optional>

namespace Pelmora {

// One page's text as one document to read and select, built from the reader's Markdown without
// raw HTML. Each line of the text is one block, shown by a small fixed set of line rules (headings,
// check boxes, bullets, quotes, image lines as plain text, empty lines as narrow gaps) with inline
// Markdown inside (a line crowded with Markdown marks is shown as written). Nothing in it is ever loaded:
// images stay text, resources answer nothing, and a link's anchor is only an index into the addresses parsed
// strictly at build time.
class SafeNotionDocument final : public QTextDocument {
    Q_OBJECT

public:
    // The document of `markdown` in the colours of `scheme`.
    static std::unique_ptr<SafeNotionDocument> build(const QString &markdown, ColorScheme scheme);

    // The address a link's anchor stands for: none when the link's text did not parse strictly.
    std::optional<QUrl> link(const QString &anchor) const;
    // How many lines are shown; each is one block.
    qsizetype lineCount() const { return m_lineCount; }
    // Whether the text went on past what one page shows (10,000 lines or 400,000 characters).
    bool shortened() const { return m_shortened; }
    // How the view wraps the text: anywhere when a run without spaces is too long to break at word
    // boundaries in good time.
    QTextOption::WrapMode wrapMode() const { return defaultTextOption().wrapMode(); }

    // The document's height laid out at `width`, laid out in full once and then remembered: a view
    // that takes the document again lays it out lazily, a screen at a time, and asks its height
    // here instead of laying out all of it at once.
    int heightAt(int width);

protected:
    // Nothing from page text is fetched, neither files nor the network.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    SafeNotionDocument() = default;

    QList<std::optional<QUrl>> m_links;
    QHash<int, int> m_heights;
    qsizetype m_lineCount = 0;
    bool m_shortened = false;
};

} // namespace Pelmora
