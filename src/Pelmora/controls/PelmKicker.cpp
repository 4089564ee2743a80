#include "Pelmora/controls/PelmKicker.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

namespace Pelmora {

namespace {

QFont kickerFont()
{
    QFont font = PelmFont::mono(10, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

} // namespace

PelmKicker::PelmKicker(const QString &text, QWidget *parent)
    : ElidedLabel(&kickerFont, &BrandColors::muted, parent)
{
    setText(text);
}

void PelmKicker::setText(const QString &text)
{
    m_text = text;
    // Upper-cased by the Unicode rules alone, whatever the locale; read out as given.
    ElidedLabel::setText(text.toUpper());
    setAccessibleName(text);
}

} // namespace Pelmora
