/*
 * Paints a rounded ground and outline, then lets QLineEdit draw text, caret and selection over
 * them. That works only while the palette's base is transparent, which applyColors() ensures at
 * construction, on palette changes and before each paint.
 */
#include "Pelmora/controls/OutlinedLineEdit.h"

#include "Pelmora/controls/PickerLook.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QEvent>
#include <QPainter>

namespace Pelmora {

namespace {

constexpr qreal fieldCornerRadius = 7;

} // namespace

OutlinedLineEdit::Look OutlinedLineEdit::formLook()
{
    return {.height = PickerLook::height,
            .sideInset = 9,
            .font = PelmFont::sans(12, QFont::Normal),
            .idleOutline = 0.22};
}

OutlinedLineEdit::OutlinedLineEdit(const Look &look, QWidget *parent)
    : QLineEdit(parent)
    , m_height(look.height)
    , m_idleOutline(look.idleOutline)
{
    setFrame(false);
    setFont(look.font);
    setTextMargins(look.sideInset, 0, look.sideInset, 0);
    setFixedHeight(m_height);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyColors();
}

QSize OutlinedLineEdit::sizeHint() const
{
    return QSize(QLineEdit::sizeHint().width(), m_height);
}

void OutlinedLineEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void OutlinedLineEdit::paintEvent(QPaintEvent *event)
{
    // Resolves the colours again, so a changed appearance shows even if no palette event announced
    // it.
    applyColors();
    {
        // The inner scope ends this painter before QLineEdit opens its own: a widget can have only
        // one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Fades the ground and outline only; the text is drawn later by the base class.
        if (!isEnabled())
            painter.setOpacity(0.55);
        ContinuousRoundedRect::paintOutlined(
            painter, QRectF(rect()), fieldCornerRadius, BrandColors::raised().resolved(*this),
            BrandColors::ink().opacity(hasFocus() ? 0.6 : m_idleOutline).resolved(*this));
    }
    QLineEdit::paintEvent(event);
}

// The field ground is drawn above; the palette carries the ink pair for text and caret and the
// subtle pair for the placeholder.
void OutlinedLineEdit::applyColors()
{
    // setPalette() sends a PaletteChange, which leads back here through changeEvent(); the flag
    // stops that recursion.
    if (m_applying)
        return;
    m_applying = true;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    // Setting the palette only on a difference keeps a paint from triggering further updates.
    if (colors != palette())
        setPalette(colors);
    m_applying = false;
}

} // namespace Pelmora
