#include "Pelmora/reader/SafeNotionMarkdown.h"

#include "Pelmora/model/NotionLinkPolicy.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/reader/SafeNotionDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>

#include <cmath>
#include <utility>

namespace Pelmora {

SafeNotionMarkdown::SafeNotionMarkdown(NotionDocumentCache &cache, Open open, QWidget *parent)
    : QTextBrowser(parent)
    , m_cache(cache)
    , m_open(std::move(open))
{
    // Links are reported, never followed: no navigation inside the view, nothing handed to the
    // desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SafeNotionMarkdown::activate);
}

SafeNotionMarkdown::~SafeNotionMarkdown()
{
    // Let go of the shared document before the view's text control does.
    setDocument(nullptr);
}

void SafeNotionMarkdown::showMarkdown(const QString &markdown)
{
    if (m_document && markdown == m_markdown)
        return;
    m_markdown = markdown;
    load();
}

void SafeNotionMarkdown::load()
{
    m_scheme = colorScheme(*this);
    // The cache hands a document out once at a time: give this one back first.
    if (m_document) {
        disconnect(m_document->documentLayout(), nullptr, this, nullptr);
        setDocument(nullptr);
        m_document.reset();
    }
    m_document = m_cache.document(m_markdown, m_scheme);
    setDocument(m_document.get());
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &QWidget::updateGeometry);
    updateGeometry();
}

int SafeNotionMarkdown::heightForWidth(int width) const
{
    QTextDocument *shown = document();
    const int frame = 2 * frameWidth();
    const QMargins margins = viewportMargins();
    // The layout follows the width asked about; the view sets its own width again when resized.
    shown->setTextWidth(std::max(0, width - frame - margins.left() - margins.right()));
    return int(std::ceil(shown->size().height())) + frame + margins.top() + margins.bottom();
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
    if (event->type() == QEvent::PaletteChange && m_document && colorScheme(*this) != m_scheme)
        load();
}

void SafeNotionMarkdown::activate(const QUrl &anchor)
{
    if (!m_document)
        return;
    const std::optional<QUrl> url = m_document->link(anchor.toString());
    if (url && NotionLinkPolicy::allowed(*url))
        m_open(url);
}

} // namespace Pelmora
