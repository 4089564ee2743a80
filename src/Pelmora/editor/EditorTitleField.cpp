/*
 * Paints the rounded ground and outline of a one-line field, then lets QLineEdit draw its text and
 * caret over them on a transparent base. The colours are resolved against the widget itself, so
 * the palette is refreshed at construction, after a palette change and at the start of a paint.
 */
#include "Pelmora/editor/EditorTitleField.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QEvent>
#include <QPainter>

namespace Pelmora {

namespace {

constexpr int fieldHeight = 30;
constexpr int sideInset = 9;
constexpr qreal cornerRadius = 7;

} // namespace

EditorTitleField::EditorTitleField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setFont(PelmFont::sans(13, QFont::Normal));
    setTextMargins(sideInset, 0, sideInset, 0);
    setFixedHeight(fieldHeight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyColors();
}

QSize EditorTitleField::sizeHint() const
{
    return QSize(QLineEdit::sizeHint().width(), fieldHeight);
}

void EditorTitleField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void EditorTitleField::paintEvent(QPaintEvent *event)
{
    // The inner block ends this painter before QLineEdit opens its own on the same widget.
    applyColors();
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.55);
        ContinuousRoundedRect::paintOutlined(
            painter, QRectF(rect()), cornerRadius, BrandColors::raised().resolved(*this),
            BrandColors::ink().opacity(hasFocus() ? 0.6 : 0.22).resolved(*this));
    }
    QLineEdit::paintEvent(event);
}

// The field ground is drawn above; the palette carries the ink pair for text and caret and the
// subtle pair for the placeholder.
void EditorTitleField::applyColors()
{
    // Setting the palette sends a PaletteChange, which comes back here through changeEvent; the
    // flag turns that nested call away.
    if (m_applying)
        return;
    m_applying = true;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    // An equal palette is left alone, as setting one during a paint would ask for another.
    if (colors != palette())
        setPalette(colors);
    m_applying = false;
}

} // namespace Pelmora
