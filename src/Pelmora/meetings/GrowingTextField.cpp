/*
 * Sizes a plain-text editor by its wrapped line count and paints the rounded ground behind its
 * text. A text change calls updateGeometry, so the parent layout asks sizeHint again, and the
 * fixed vertical policy turns that hint into the real height. Focus changes repaint the whole
 * viewport because the outline's opacity depends on focus.
 */
#include "Pelmora/meetings/GrowingTextField.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace Pelmora {

GrowingTextField::GrowingTextField(const QString &label, int maximumLines, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maximumLines(maximumLines)
{
    setAccessibleName(label);
    setPlaceholderText(label);
    setTabChangesFocus(true);
    setFont(PelmFont::sans(12, QFont::Normal));
    setFrameShape(QFrame::NoFrame);
    // The viewport must not fill itself, or a square ground would show around the rounded corners
    // painted in paintEvent.
    viewport()->setAutoFillBackground(false);
    // The text starts where a one-line field's does.
    document()->setDocumentMargin(5);
    QTextFrameFormat inset = document()->rootFrame()->frameFormat();
    inset.setLeftMargin(5);
    inset.setRightMargin(5);
    document()->rootFrame()->setFrameFormat(inset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Grown to its last line, it scrolls with the caret rather than with a bar of its own.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &QWidget::updateGeometry);
    connect(document(), &QTextDocument::documentLayoutChanged, this, &QWidget::updateGeometry);
}

QSize GrowingTextField::sizeHint() const
{
    // Wrapped lines count: the document's layout knows them once it has a width.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // An empty document still has one block and counts as one line. With a maximum of 3, a
    // paragraph wrapped to 4 lines plus an empty one counts 5 and is held at 3. The maximum must
    // be at least 1 for the clamp to be valid.
    lines = std::clamp(lines, 1, m_maximumLines);
    const int height = int(
        std::ceil(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin() + 2 * frameWidth()));
    return {QPlainTextEdit::sizeHint().width(), std::max(PickerLook::height, height)};
}

void GrowingTextField::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void GrowingTextField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

void GrowingTextField::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // viewport to draw the text on top.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.55);
        ContinuousRoundedRect::paintOutlined(
            painter, QRectF(viewport()->rect()), 7, BrandColors::raised().resolved(*this),
            BrandColors::ink().opacity(hasFocus() ? 0.6 : 0.22).resolved(*this));
    }
    QPlainTextEdit::paintEvent(event);
}

} // namespace Pelmora
