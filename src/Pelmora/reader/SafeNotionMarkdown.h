#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Pelmora {

class NotionDocumentCache;
class SafeNotionDocument;

// A page's rendered text as one selectable, read-only document, as tall as its text (the page
// around it scrolls). It opens nothing itself: a clicked or keyboard-activated link reaches `open`
// only when its address parsed strictly and the link rule allows it; any other link does nothing.
class SafeNotionMarkdown final : public QTextBrowser {
    Q_OBJECT

public:
    using Open = std::function<void(const std::optional<QUrl> &)>;

    SafeNotionMarkdown(NotionDocumentCache &cache, Open open, QWidget *parent = nullptr);
    ~SafeNotionMarkdown() override;

    // Shows `markdown`, already made safe by the markup display; the same text again changes
    // nothing.
    void showMarkdown(const QString &markdown);
    const QString &markdown() const { return m_markdown; }
    const SafeNotionDocument *shownDocument() const { return m_document.get(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Nothing is loaded for the view either.
    QVariant loadResource(int type, const QUrl &name) override;
    void changeEvent(QEvent *event) override;

private:
    void load();
    void activate(const QUrl &anchor);

    NotionDocumentCache &m_cache;
    Open m_open;
    QString m_markdown;
    ColorScheme m_scheme = ColorScheme::light;
    std::shared_ptr<SafeNotionDocument> m_document;
};

} // namespace Pelmora
