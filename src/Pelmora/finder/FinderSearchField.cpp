/*
 * Hands plain up and down arrows to its owner as a signal and leaves other keys to QLineEdit. The
 * colours are held in the palette, which is worked out at construction, after a palette change and
 * before each paint. Setting a palette raises a palette change in turn, so applyColors has to
 * guard against its own echo.
 */
#include "Pelmora/finder/FinderSearchField.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/finder/FinderTexts.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace Pelmora {

FinderSearchField::FinderSearchField(QWidget *parent)
    : QLineEdit(parent)
{
    const QString title = FinderTexts::searchTitle();
    setObjectName(u"finder-search"_s);
    setAccessibleName(title);
    setPlaceholderText(title);
    setFont(PelmFont::sans(19, QFont::Normal));
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyColors();
}

void FinderSearchField::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is let through because macOS reports it for the arrow keys. With Shift
    // or Control held, the arrows keep their usual meaning in the field.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            Q_EMIT moveRequested(event->key() == Qt::Key_Down ? 1 : -1);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FinderSearchField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void FinderSearchField::paintEvent(QPaintEvent *event)
{
    // The brand may have changed since the last appearance change.
    applyColors();
    QLineEdit::paintEvent(event);
}

// The ink pair for text and caret, the subtle pair for the placeholder, no field ground.
void FinderSearchField::applyColors()
{
    // setPalette below calls changeEvent, which calls back into this method while the flag is set.
    if (m_applying)
        return;
    m_applying = true;
    const QColor ink = BrandColors::ink().resolved(*this);
    QPalette colors = palette();
    // All three groups get the same colours, so the field looks alike when its window is inactive
    // or it is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, ink);
        colors.setColor(group, QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
        colors.setColor(group, QPalette::Base, Qt::transparent);
        colors.setColor(group, QPalette::Highlight, BrandColors::ink().opacity(0.18).resolved(*this));
        colors.setColor(group, QPalette::HighlightedText, ink);
    }
    // Writing only on a difference lets paintEvent call this freely; an unconditional setPalette
    // could ask for a new repaint from each paint.
    if (colors != palette())
        setPalette(colors);
    m_applying = false;
}

} // namespace Pelmora
