#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

class QMenu;

namespace Pelmora {

class SafeNotionDocument;

// A page's rendered text as one selectable, read-only document, as tall as its text (the page
// around it scrolls). It opens nothing itself: a clicked or keyboard-activated link is announced
// through `linkOpened` only when its address parsed strictly and the link rule allows it; any
// other link does nothing.
class SafeNotionMarkdown final : public QTextBrowser {
    Q_OBJECT

public:
    // `markdown` already made safe by the markup display, in the colours of `scheme` until the
    // view's palette says otherwise.
    SafeNotionMarkdown(const QString &markdown, ColorScheme scheme, QWidget *parent = nullptr);
    ~SafeNotionMarkdown() override;

    const QString &markdown() const { return m_markdown; }
    ColorScheme scheme() const { return m_scheme; }
    const SafeNotionDocument *shownDocument() const { return m_document.get(); }

    // The view's context menu at `position` (viewport coordinates): copying a link copies the
    // address the link stands for, and only one that parsed strictly.
    std::unique_ptr<QMenu> contextMenu(const QPoint &position);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkOpened(const QUrl &url);

protected:
    // Nothing is loaded for the view either.
    QVariant loadResource(int type, const QUrl &name) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void load(ColorScheme scheme);
    void activate(const QUrl &anchor);

    QString m_markdown;
    ColorScheme m_scheme;
    std::unique_ptr<SafeNotionDocument> m_document;
};

} // namespace Pelmora
