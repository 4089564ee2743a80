/*
 * Turns a style and a colour source into a ready label. Colours are handed over as functions, not
 * values, so whoever holds one can ask again after the appearance changes.
 */
#include "Pelmora/contributions/TextStyle.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"

#include <QApplication>

namespace Pelmora::TextStyle {

QFont font(Style style)
{
    // A copy of the application font: family and other traits follow the application, and styles
    // that set no weight keep its weight too.
    QFont face = QApplication::font();
    switch (style) {
    case Style::title2:
        face.setPixelSize(17);
        face.setWeight(QFont::DemiBold);
        break;
    case Style::title3:
        face.setPixelSize(15);
        face.setWeight(QFont::DemiBold);
        break;
    case Style::headline:
        face.setPixelSize(13);
        face.setWeight(QFont::DemiBold);
        break;
    case Style::body:
        face.setPixelSize(13);
        break;
    case Style::callout:
        face.setPixelSize(12);
        break;
    case Style::caption:
        face.setPixelSize(10);
        break;
    }
    return face;
}

PelmLabel::Color primary()
{
    return &BrandColors::ink;
}

PelmLabel::Color secondary()
{
    return &BrandColors::muted;
}

PelmLabel::Color orange()
{
    return [] { return PelmColor::warn(); };
}

PelmLabel::Color red()
{
    return [] { return PelmColor::danger(); };
}

PelmLabel *label(const QString &text, Style style, PelmLabel::Color color, QWidget *parent)
{
    auto *made = new PelmLabel(text, font(style), std::move(color), parent);
    // Without this, Qt would guess the format and could render text that looks like markup instead
    // of showing it literally.
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(true);
    return made;
}

} // namespace Pelmora::TextStyle
