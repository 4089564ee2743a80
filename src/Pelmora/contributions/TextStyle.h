#pragma once

#include "Pelmora/controls/PelmLabel.h"

#include <QFont>
#include <QString>

namespace Pelmora {

// The system text styles the Contributions area is set in (not the brand's faces), and its few
// colours: secondary text, the orange of warnings and the red of failed actions.
namespace TextStyle {

enum class Style { title2, title3, headline, body, callout, caption };
QFont font(Style style);

PelmLabel::Color primary();
PelmLabel::Color secondary();
PelmLabel::Color orange();
PelmLabel::Color red();

// A plain-text label that wraps, in a style and colour.
PelmLabel *label(const QString &text, Style style, PelmLabel::Color color = primary(),
                 QWidget *parent = nullptr);

} // namespace TextStyle

} // namespace Pelmora
