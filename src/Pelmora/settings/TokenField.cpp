/*
 * Restyles a line edit as a masked token field with its own ground and outline. Colours are
 * resolved in applyColors(), which runs at construction, on a palette change and before each
 * paint, and writes them into the palette that QLineEdit draws with. The base class still handles
 * editing, the caret and the text.
 */
#include "Pelmora/settings/TokenField.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QKeyEvent>
#include <QPainter>

namespace Pelmora {

namespace {

constexpr int fieldHeight = 34;
constexpr int sideInset = 11;
constexpr qreal cornerRadius = 7;

} // namespace

TokenField::TokenField(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                        Qt::ImhHiddenText);
    // Password echo already blocks copying; without the menu and dragging, the mouse offers no
    // other route for the text.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setFrame(false);
    setFont(PelmFont::mono(11, QFont::Normal));
    setTextMargins(sideInset, 0, sideInset, 0);
    setFixedHeight(fieldHeight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyColors();
}

void TokenField::setPrompt(const QString &prompt)
{
    setPlaceholderText(prompt);
    setAccessibleName(prompt);
}

QSize TokenField::sizeHint() const
{
    return QSize(QLineEdit::sizeHint().width(), fieldHeight);
}

void TokenField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TokenField::keyPressEvent(QKeyEvent *event)
{
    // Return neither saves nor reaches a default button: saving is the button's alone.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TokenField::paintEvent(QPaintEvent *event)
{
    applyColors();
    {
        // The inner scope ends this painter before QLineEdit::paintEvent opens its own on the same
        // widget, since only one may be active at a time. The ground goes first so that the text
        // lands on top.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        ContinuousRoundedRect::paintOutlined(
            painter, QRectF(rect()), cornerRadius, BrandColors::raised().resolved(*this),
            BrandColors::ink().opacity(focused ? 0.6 : 0.12).resolved(*this));
    }
    QLineEdit::paintEvent(event);
}

// The field ground is drawn above; the palette carries the ink pair for text and caret and the
// subtle pair for the placeholder.
void TokenField::applyColors()
{
    // setPalette sends a PaletteChange at once, and changeEvent calls back into here; the flag
    // stops that recursion.
    if (m_applying)
        return;
    m_applying = true;
    QPalette colors = palette();
    // A transparent base keeps QLineEdit from covering the ground painted beneath it.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    // Setting a palette schedules a repaint, and paintEvent calls this method, so an unconditional
    // set would keep the field repainting.
    if (colors != palette())
        setPalette(colors);
    m_applying = false;
}

} // namespace Pelmora
