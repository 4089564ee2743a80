#pragma once

#include "Pelmora/reader/NotionContentState.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Pelmora {

class NotionDocumentCache;
class PelmButton;
class SafeNotionMarkdown;

// The read-only reader of one Notion page as this Mac knows it: a freshness line (checked,
// last-known or not loaded), the page's properties with support summaries decoded and relations
// resolved to loaded records, the page text, its warnings and error, and a link to the full page.
// Every link, button and clicked address ends in `open`, the owner's guarded link opening; the view
// changes nothing itself. The record detail and the library embed it and hand it a new state
// whenever what they know of the page changes.
class NotionContentView final : public QWidget {
    Q_OBJECT

public:
    using Open = std::function<void(const std::optional<QUrl> &)>;

    // `cache` keeps the page texts shown before and must outlive the view.
    NotionContentView(NotionDocumentCache &cache, Open open, QWidget *parent = nullptr);
    ~NotionContentView() override;

    const NotionContentState &state() const { return m_state; }
    // Redraws every section from `state`; the page text's document is rebuilt only when its text
    // changed.
    void setState(NotionContentState state);

private:
    void rebuild();
    QWidget *header() const;
    QWidget *properties() const;
    QWidget *property(const PelmCore::NotionField &field) const;
    QWidget *relation(const QString &pageID) const;
    void fillContent();
    // Shows `markdown` in a text view from the cache, giving back the one shown before; an empty
    // text shows none.
    void showText(const QString &markdown);

    NotionDocumentCache &m_cache;
    Open m_open;
    NotionContentState m_state;
    QVBoxLayout *m_layout = nullptr;
    // The sections rebuilt on each state. The page text's view is borrowed from the cache and kept
    // while the text stays the same, so its selection survives a redraw.
    QWidget *m_header = nullptr;
    QWidget *m_properties = nullptr;
    QWidget *m_contentSection = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QList<QWidget *> m_contentNotes;
    SafeNotionMarkdown *m_text = nullptr;
    PelmButton *m_openFullPage = nullptr;
};

} // namespace Pelmora
