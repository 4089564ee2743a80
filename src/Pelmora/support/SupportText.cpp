/*
 * Makes a QTextEdit behave like a label that wraps and can be selected: it has no frame, scroll
 * bars or background, and reports the height its text needs. Both size hints go through
 * heightForWidth, which measures a copy of the document and remembers the last result. changeEvent
 * drops that result and reapplies the colour when the font or palette changes.
 */
#include "Pelmora/support/SupportText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace Pelmora {

SupportText::SupportText(const QString &text, const QFont &font, Color color, QWidget *parent)
    : QTextEdit(parent)
    , m_color(std::move(color))
{
    setAcceptRichText(false);
    setReadOnly(true);
    // Comes after setReadOnly, which picks interaction flags of its own and would otherwise undo
    // the keyboard selection.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Tab moves on to the next control rather than into the text.
    setTabChangesFocus(true);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(font);
    document()->setDocumentMargin(0);
    setPlainText(text);
    applyColor();
}

// The remembered height is keyed by width alone, so whatever else alters the layout must set
// m_measuredWidth back to -1.
int SupportText::heightForWidth(int width) const
{
    if (width == m_measuredWidth)
        return m_measuredHeight;
    // A copy lays out at the asked width without touching what is on screen.
    std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setDefaultFont(font());
    // A negative text width would turn wrapping off, hence the floor of 1.
    measured->setTextWidth(std::max(1, width));
    m_measuredWidth = width;
    // Rounded up so the last line is not clipped: 40.2 becomes 41.
    m_measuredHeight = int(std::ceil(measured->size().height()));
    return m_measuredHeight;
}

QSize SupportText::sizeHint() const
{
    const int width = std::max(this->width(), 120);
    return QSize(width, heightForWidth(width));
}

QSize SupportText::minimumSizeHint() const
{
    // The width may shrink to nothing, but the height still has to hold the wrapped text.
    return QSize(0, heightForWidth(std::max(width(), 120)));
}

void SupportText::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        m_measuredWidth = -1;
        applyColor();
    }
}

void SupportText::applyColor()
{
    const QColor color = m_color().resolved(*this);
    QPalette palette = this->palette();
    // setPalette raises another PaletteChange, which leads back here through changeEvent; this
    // check ends that loop.
    if (palette.color(QPalette::Text) == color && palette.color(QPalette::Base).alpha() == 0)
        return;
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

} // namespace Pelmora
