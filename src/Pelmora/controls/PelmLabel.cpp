/*
 * Keeps a QLabel's text colour in step with a colour function, asked again at construction, on
 * palette changes and before each paint.
 */
#include "Pelmora/controls/PelmLabel.h"

#include <QEvent>

namespace Pelmora {

PelmLabel::PelmLabel(const QString &text, const QFont &font, Color color, QWidget *parent)
    : QLabel(parent)
    , m_color(std::move(color))
{
    // Set before the text, so that markup in it is never detected.
    setTextFormat(Qt::PlainText);
    setFont(font);
    setText(text);
    applyColor();
}

void PelmLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void PelmLabel::paintEvent(QPaintEvent *event)
{
    // The brand may have changed since the last appearance change.
    applyColor();
    QLabel::paintEvent(event);
}

void PelmLabel::applyColor()
{
    // setPalette() below sends a PaletteChange, which comes back here through changeEvent(); the
    // flag stops that recursion.
    if (m_applying)
        return;
    m_applying = true;
    const QColor color = m_color().resolved(*this);
    // An unchanged colour is not set again, or each paint would cause another.
    if (palette().color(QPalette::WindowText) != color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
    }
    m_applying = false;
}

} // namespace Pelmora
