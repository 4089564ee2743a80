#include "Pelmora/reader/SafeNotionMarkdown.h"

#include "Pelmora/model/NotionLinkPolicy.h"
#include "Pelmora/reader/SafeNotionDocument.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

namespace Pelmora {

SafeNotionMarkdown::SafeNotionMarkdown(const QString &markdown, ColorScheme scheme, QWidget *parent)
    : QTextBrowser(parent)
    , m_markdown(markdown)
    , m_scheme(scheme)
{
    // Links are reported, never followed: no navigation inside the view, nothing handed to the
    // desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SafeNotionMarkdown::activate);
    load(scheme);
}

SafeNotionMarkdown::~SafeNotionMarkdown()
{
    // Let go of the document before the view's text control does.
    setDocument(nullptr);
}

void SafeNotionMarkdown::load(ColorScheme scheme)
{
    m_scheme = scheme;
    // The old document lives until the view has let go of it.
    const std::unique_ptr<SafeNotionDocument> previous = std::move(m_document);
    m_document = SafeNotionDocument::build(m_markdown, scheme);
    // The view puts its own wrap mode on the document it shows.
    setWordWrapMode(m_document->wrapMode());
    setDocument(m_document.get());
    updateGeometry();
}

int SafeNotionMarkdown::heightForWidth(int width) const
{
    const int frame = 2 * frameWidth();
    const QMargins margins = viewportMargins();
    const int textWidth = std::max(0, width - frame - margins.left() - margins.right());
    return m_document->heightAt(textWidth) + frame + margins.top() + margins.bottom();
}

QSize SafeNotionMarkdown::sizeHint() const
{
    const int width = std::max(320, this->width());
    return QSize(width, heightForWidth(width));
}

QSize SafeNotionMarkdown::minimumSizeHint() const
{
    return QSize(0, 0);
}

QVariant SafeNotionMarkdown::loadResource(int, const QUrl &)
{
    return {};
}

void SafeNotionMarkdown::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && colorScheme(*this) != m_scheme)
        load(colorScheme(*this));
}

std::unique_ptr<QMenu> SafeNotionMarkdown::contextMenu(const QPoint &position)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(position));
    // The text control's own copy would copy the anchor, which is only an index here.
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("link-copy"))
            continue;
        const std::optional<QUrl> url = m_document->link(anchorAt(position));
        if (!url) {
            menu->removeAction(action);
            break;
        }
        action->disconnect();
        connect(action, &QAction::triggered, this,
                [address = url->toString()] { QGuiApplication::clipboard()->setText(address); });
        break;
    }
    return menu;
}

void SafeNotionMarkdown::contextMenuEvent(QContextMenuEvent *event)
{
    contextMenu(event->pos())->exec(event->globalPos());
}

void SafeNotionMarkdown::activate(const QUrl &anchor)
{
    const std::optional<QUrl> url = m_document->link(anchor.toString());
    if (url && NotionLinkPolicy::allowed(*url))
        Q_EMIT linkOpened(*url);
}

} // namespace Pelmora
