#include "Pelmora/meetings/GrowingTextField.h"

#include "Pelmora/design/PelmFont.h"

#include <QTextBlock>
#include <QTextDocument>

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
    lines = std::clamp(lines, 1, m_maximumLines);
    const int height = int(
        std::ceil(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin() + 2 * frameWidth()));
    return {QPlainTextEdit::sizeHint().width(), std::max(24, height)};
}

} // namespace Pelmora
