/*
 * Keeps the support views' fonts and widget settings in one place, so that a change here reaches
 * each view that uses them.
 */
#include "Pelmora/support/SupportDeskStyle.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/support/SupportText.h"

namespace Pelmora::SupportDeskStyle {

QFont caption()
{
    return PelmFont::sans(11, QFont::Normal);
}

QFont callout()
{
    return PelmFont::sans(12, QFont::Normal);
}

QFont headline()
{
    return PelmFont::sans(13, QFont::DemiBold);
}

QFont title()
{
    return PelmFont::sans(17, QFont::DemiBold);
}

// The result has no owner when `parent` is null; the caller then has to add it to a layout or
// parent it.
PelmLabel *label(const QString &text, const QFont &font, PelmLabel::Color color, QWidget *parent)
{
    auto *made = new PelmLabel(text, font, std::move(color), parent);
    made->setWordWrap(true);
    return made;
}

SupportText *selectable(const QString &text, const QFont &font, PelmLabel::Color color, QWidget *parent)
{
    return new SupportText(text, font, std::move(color), parent);
}

// The accessible name is copied from the text once. Code that changes the text later has to set
// the name again, as the brief's copy button does.
PelmButton *button(PelmButtonStyle style, const QString &text, const QString &identifier, QWidget *parent)
{
    auto *made = new PelmButton(style, text, parent);
    made->setObjectName(identifier);
    made->setAccessibleName(text);
    made->setMinimumHeight(24);
    return made;
}

} // namespace Pelmora::SupportDeskStyle
