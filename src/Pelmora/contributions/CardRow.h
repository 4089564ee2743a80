#pragma once

#include "Pelmora/contributions/TextStyle.h"

#include <QList>
#include <QString>

namespace Pelmora {

// One card of a list in the Contributions area, as texts: a heading with a trailing note, lines
// below it and a row of link actions. The list paints it; no widget is made per card.
struct CardRow {
    enum class Tone { primary, secondary, orange };
    struct Line {
        QString text;
        TextStyle::Style style = TextStyle::Style::body;
        Tone tone = Tone::primary;
        friend bool operator==(const Line &, const Line &) = default;
    };
    struct Action {
        // What the list reports when the action is clicked.
        QString key;
        QString label;
        bool enabled = true;
        friend bool operator==(const Action &, const Action &) = default;
    };

    QString id;
    QString title;
    QString trailing;
    Tone trailingTone = Tone::secondary;
    QList<Line> lines;
    QList<Action> actions;

    friend bool operator==(const CardRow &, const CardRow &) = default;
};

} // namespace Pelmora
