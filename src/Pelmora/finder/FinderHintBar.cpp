/*
 * Paints one row of key caps with their labels from the left and a text mark at the right edge,
 * with no child widgets or layout. The accessible name, the size hint and the painting all walk
 * the same table of hints, so a new hint reaches all three. sizeHint adds up the same spacings
 * that paintEvent steps through, so a change to one has to be made in the other.
 */
#include "Pelmora/finder/FinderHintBar.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/finder/FinderKeyCap.h"
#include "Pelmora/finder/FinderTexts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal hintHorizontalPadding = 22;
constexpr qreal hintVerticalPadding = 11;
constexpr qreal hintSpacing = 14;
constexpr qreal keySpacing = 4;

struct Hint {
    QString key;
    QString label;
};

std::array<Hint, 3> hints()
{
    return {{{u"↑↓"_s, u"choose"_s}, {u"↵"_s, u"open"_s}, {u"esc"_s, u"close"_s}}};
}

// Braces fill the struct in field order: key, font, padding, radius.
FinderKeyCap keyCap(const QString &key)
{
    return {key, PelmFont::mono(9.5, QFont::Medium), QMarginsF(4, 2, 4, 2), 3};
}

QFont labelFont()
{
    return PelmFont::mono(9.5, QFont::Normal);
}

QFont markFont()
{
    QFont font = PelmFont::mono(8, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

} // namespace

FinderHintBar::FinderHintBar(QWidget *parent)
    : QWidget(parent)
{
    // A layout may stretch the bar sideways, but its height stays at the one sizeHint gives.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QStringList description;
    for (const Hint &hint : hints())
        description.append(hint.key + u' ' + hint.label);
    setAccessibleName(description.join(u", "_s));
}

QSize FinderHintBar::sizeHint() const
{
    const QFontMetricsF label(labelFont());
    // One cap is enough to measure, since all caps share a font and padding and the height does
    // not depend on the key.
    const qreal content = std::max({keyCap(u"esc"_s).size().height(), label.ascent() + label.descent()});
    qreal width =
        2 * hintHorizontalPadding + QFontMetricsF(markFont()).horizontalAdvance(FinderTexts::commandMark());
    // The last hint also adds its trailing spacing, which keeps at least 14 between the hints and
    // the mark.
    for (const Hint &hint : hints())
        width +=
            keyCap(hint.key).size().width() + keySpacing + label.horizontalAdvance(hint.label) + hintSpacing;
    return QSize(int(std::ceil(width)), int(std::ceil(content + 2 * hintVerticalPadding)));
}

void FinderHintBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal middle = height() / 2.0;
    const QColor keyColor = BrandColors::muted().resolved(*this);
    const QColor outline = BrandColors::ink().opacity(0.12).resolved(*this);
    const QColor faint = BrandColors::subtle().opacity(0.8).resolved(*this);

    // Each text is centred on the row by its ascent and descent.
    const auto baseline = [middle](const QFontMetricsF &metrics) {
        // drawText takes a baseline: with middle 20, ascent 9 and descent 3 the text starts at 14
        // and its baseline is 23.
        return middle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    };

    const QFont label = labelFont();
    const QFontMetricsF labelMetrics(label);
    qreal x = hintHorizontalPadding;
    for (const Hint &hint : hints()) {
        const FinderKeyCap cap = keyCap(hint.key);
        const QSizeF size = cap.size();
        // Only the top is rounded to a whole coordinate; x keeps its fraction so the advances add
        // up as in sizeHint.
        cap.paint(painter, QPointF(x, std::round(middle - size.height() / 2)), keyColor, outline);
        x += size.width() + keySpacing;
        painter.setFont(label);
        painter.setPen(faint);
        painter.drawText(QPointF(x, baseline(labelMetrics)), hint.label);
        x += labelMetrics.horizontalAdvance(hint.label) + hintSpacing;
    }

    const QFont font = markFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(faint);
    // The start is backed off from the right margin by the mark's own width.
    painter.drawText(
        QPointF(width() - hintHorizontalPadding - metrics.horizontalAdvance(FinderTexts::commandMark()),
                baseline(metrics)),
        FinderTexts::commandMark());
}

} // namespace Pelmora
