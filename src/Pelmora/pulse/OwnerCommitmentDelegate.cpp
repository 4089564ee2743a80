/*
 * Lays out and paints a row of the owner list without widgets, straight from the owner held in
 * OwnerCommitmentModel. paint() insets the row, places the avatar at the left and the count at the
 * right, and gives the name what is left between them; sizeHint() uses the same insets and avatar
 * side, so the two have to change together.
 */
#include "Pelmora/pulse/OwnerCommitmentDelegate.h"

#include "Pelmora/controls/PelmAvatar.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/pulse/OwnerCommitmentModel.h"
#include "Pelmora/records/RowText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal horizontalInset = 18;
constexpr qreal verticalInset = 10;
constexpr qreal avatarSide = 22;
constexpr qreal spacing = 10;

void drawLine(QPainter &painter, const QFont &font, const QString &text, qreal x, const QRectF &row)
{
    painter.setFont(font);
    painter.drawText(QPointF(x, row.top() + PelmFont::baselineIn(row.height(), QFontMetricsF(font))), text);
}

} // namespace

OwnerCommitmentDelegate::OwnerCommitmentDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_name(PelmFont::sans(12, QFont::Medium))
    , m_count(PelmFont::mono(9, QFont::Normal))
{}

QSize OwnerCommitmentDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The taller of avatar and name sets the row: with a name font no higher than 22 that is 22 +
    // 2 * 10 = 42.
    const qreal line = std::max(avatarSide, QFontMetricsF(m_name).height());
    return QSize(option.rect.width(), int(std::ceil(line + 2 * verticalInset)));
}

void OwnerCommitmentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QWidget &view = *option.widget;
    // The cast is unchecked, so the view has to show an OwnerCommitmentModel directly, not through
    // a proxy.
    const OwnerCommitment &owner =
        static_cast<const OwnerCommitmentModel *>(index.model())->owner(index.row());
    const QRectF row =
        QRectF(option.rect).adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);

    PelmAvatar::paint(*painter, QRectF(row.left(), row.center().y() - avatarSide / 2, avatarSide, avatarSide),
                      owner.name, view);

    const QString count = QString::number(owner.open) + u" open"_s;
    const qreal countWidth = QFontMetricsF(m_count).horizontalAdvance(count);
    drawLine(*painter, m_count, count, row.right() - countWidth, row);

    const qreal nameLeft = row.left() + avatarSide + spacing;
    // In an item 300 wide at x 0 the row runs from 18 to 282; a count 40 wide leaves the name 282
    // - 40 - 10 - 50 = 182.
    const qreal nameWidth = std::max<qreal>(0, row.right() - countWidth - spacing - nameLeft);
    painter->setPen(BrandColors::ink().resolved(view));
    drawLine(*painter, m_name, RowText::elided(RowText::flattened(owner.name), m_name, nameWidth), nameLeft,
             row);
    painter->restore();
}

} // namespace Pelmora
