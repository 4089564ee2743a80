#pragma once

#include "Pelmora/controls/PelmButtonStyle.h"
#include "Pelmora/controls/PelmLabel.h"

#include <QFont>

class QWidget;

namespace Pelmora {

class PelmButton;
class SupportText;

// The text styles and small pieces the support desk's views share, in the design system's faces:
// the platform's caption, callout, headline and title styles, wrapping plain-text labels and
// buttons.
namespace SupportDeskStyle {

QFont caption();
QFont callout();
QFont headline();
QFont title();

// Plain text that wraps onto as many lines as it needs, anywhere when a word is too long.
PelmLabel *label(const QString &text, const QFont &font, PelmLabel::Color color, QWidget *parent = nullptr);
// Outside text to read and select, wrapping anywhere a word is too long for the line.
SupportText *selectable(const QString &text, const QFont &font, PelmLabel::Color color,
                        QWidget *parent = nullptr);
// A button whose accessible name is its label, at least 24 points high.
PelmButton *button(PelmButtonStyle style, const QString &text, const QString &identifier,
                   QWidget *parent = nullptr);

} // namespace SupportDeskStyle

} // namespace Pelmora
