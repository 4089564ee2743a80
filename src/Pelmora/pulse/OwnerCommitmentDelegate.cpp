#include "Pelmora/pulse/OwnerCommitmentDelegate.h"

#include "PelmCore/foundation/Graphemes.h"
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

// The avatar's initials: the first character of each of the first two words, upper-cased.
QString initialsOf(const QString &name)
{
    QString initials;
    for (const QString &word : name.split(u' ', Qt::SkipEmptyParts).mid(0, 2))
        initials += PelmCore::Graphemes::prefix(word, 1).toUpper();
    return initials;
}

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
    , m_initials(PelmFont::mono(9.5, QFont::Medium))
{}

QSize OwnerCommitmentDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const qreal line = std::max(avatarSide, QFontMetricsF(m_name).height());
    return QSize(option.rect.width(), int(std::ceil(line + 2 * verticalInset)));
}

void OwnerCommitmentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QWidget &view = *option.widget;
    const OwnerCommitment &owner =
        static_cast<const OwnerCommitmentModel *>(index.model())->owner(index.row());
    const QRectF row =
        QRectF(option.rect).adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);

    const QRectF disc(row.left() + 0.5, row.center().y() - avatarSide / 2 + 0.5, avatarSide - 1,
                      avatarSide - 1);
    painter->setBrush(BrandColors::inset().resolved(view));
    painter->setPen(QPen(BrandColors::ink().opacity(0.12).resolved(view), 1));
    painter->drawEllipse(disc);
    const QString initials = initialsOf(owner.name);
    painter->setPen(BrandColors::muted().resolved(view));
    drawLine(*painter, m_initials, initials,
             disc.center().x() - QFontMetricsF(m_initials).horizontalAdvance(initials) / 2, row);

    const QString count = QString::number(owner.open) + u" open"_s;
    const qreal countWidth = QFontMetricsF(m_count).horizontalAdvance(count);
    drawLine(*painter, m_count, count, row.right() - countWidth, row);

    const qreal nameLeft = row.left() + avatarSide + spacing;
    const qreal nameWidth = std::max<qreal>(0, row.right() - countWidth - spacing - nameLeft);
    painter->setPen(BrandColors::ink().resolved(view));
    drawLine(*painter, m_name, RowText::elided(RowText::flattened(owner.name), m_name, nameWidth), nameLeft,
             row);
    painter->restore();
}

} // namespace Pelmora
