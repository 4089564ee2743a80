/*
 * Lays out the search field between two drawings that the row paints itself: a magnifier on the
 * left and an "ESC" chip on the right. The constructor reserves their room as layout margins, and
 * paintEvent places them from the same constants and the same chip. A change to a padding, a gap
 * or the chip's font therefore moves the field and the drawings together.
 */
#include "Pelmora/finder/FinderSearchRow.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/finder/FinderKeyCap.h"
#include "Pelmora/finder/FinderSearchField.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal searchRowHorizontalPadding = 22;
constexpr qreal searchRowVerticalPadding = 18;
constexpr qreal searchRowSpacing = 12;
constexpr qreal magnifierPointSize = 17;

// Built anew by both the constructor and paintEvent, so that the width reserved for the chip is
// the width later drawn.
FinderKeyCap escapeChip()
{
    return {u"ESC"_s, PelmFont::mono(9.5, QFont::Medium), QMarginsF(6, 3, 6, 3), 4};
}

} // namespace

FinderSearchRow::FinderSearchRow(QWidget *parent)
    : QWidget(parent)
    , m_field(new FinderSearchField(this))
{
    // The magnifier and the chip are drawn in the margins on either side of the field.
    auto *layout = new QHBoxLayout(this);
    // Each side margin is the outer padding, the drawing and the gap, rounded up because margins
    // are whole numbers: rounding down could let the field reach into the gap.
    layout->setContentsMargins(
        int(std::ceil(searchRowHorizontalPadding + PelmIcons::side(magnifierPointSize) + searchRowSpacing)),
        int(searchRowVerticalPadding),
        int(std::ceil(searchRowHorizontalPadding + escapeChip().size().width() + searchRowSpacing)),
        int(searchRowVerticalPadding));
    layout->addWidget(m_field);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FinderSearchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal middle = height() / 2.0;
    const qreal side = PelmIcons::side(magnifierPointSize);
    PelmIcons::paint(painter, QRectF(searchRowHorizontalPadding, middle - side / 2, side, side),
                     u"magnifyingglass"_s, BrandColors::muted().resolved(*this), QFont::Medium);

    const FinderKeyCap chip = escapeChip();
    const QSizeF size = chip.size();
    // The chip's right edge keeps the outer padding from the row's edge.
    chip.paint(
        painter,
        QPointF(width() - searchRowHorizontalPadding - size.width(), std::round(middle - size.height() / 2)),
        BrandColors::subtle().opacity(0.8).resolved(*this), BrandColors::ink().opacity(0.12).resolved(*this));
}

} // namespace Pelmora
