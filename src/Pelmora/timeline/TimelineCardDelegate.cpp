/*
 * Draws timeline cards and reports how tall their rows must be. The size hint and the painter both
 * take a card's height from cardHeight, which adds up the same blocks, gaps and title lines that
 * paint steps through from top to bottom, so a block changed in one has to change in the other.
 * Title line counts are cached between calls, while the title itself is wrapped again at each
 * paint.
 */
#include "Pelmora/timeline/TimelineCardDelegate.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/pages/DateTexts.h"
#include "Pelmora/records/RowText.h"
#include "Pelmora/timeline/TimelineCardModel.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal inset = 10;
constexpr qreal lineSpacing = 7;
constexpr qreal cardGap = 8;
constexpr qreal radius = 9;
constexpr qreal dotSide = 6;
constexpr qreal barHeight = 4 * 0.7;
constexpr int maxTitleLines = 3;

// The cast is unchecked, so the index must come straight from a TimelineCardModel and not from a
// proxy. The reference points into that model's list and holds only until the cards change.
const TimelineCard &cardAt(const QModelIndex &index)
{
    return static_cast<const TimelineCardModel *>(index.model())->card(index.row());
}

bool isLast(const QModelIndex &index)
{
    return index.row() + 1 >= index.model()->rowCount();
}

// drawText places text by its baseline, so the ascent is added to let callers pass the top edge of
// the line.
void drawLine(QPainter &painter, const QFont &font, const QString &text, qreal x, qreal top)
{
    painter.setFont(font);
    painter.drawText(QPointF(x, top + QFontMetricsF(font).ascent()), text);
}

} // namespace

TimelineCardDelegate::TimelineCardDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_caption(PelmFont::mono(7.5, QFont::Normal))
    , m_title(PelmFont::sans(12, QFont::Medium))
    , m_meta(PelmFont::mono(8, QFont::Normal))
{}

// Counts are keyed by the title's text, so equal titles share one entry. They hold for a single
// width: another width empties the cache, as does growing past the limit, and both are done before
// the lookup so that its iterator stays valid.
qsizetype TimelineCardDelegate::titleLines(const QString &title, qreal width) const
{
    constexpr qsizetype cacheLimit = 20'000;
    if (width != m_measuredWidth || m_titleLines.size() > cacheLimit) {
        m_titleLines.clear();
        m_measuredWidth = width;
    }
    auto found = m_titleLines.constFind(title);
    if (found == m_titleLines.cend()) {
        const qsizetype lines =
            RowText::wrapped(RowText::flattened(title, maxTitleLines), m_title, width, maxTitleLines).size();
        // An empty title counts as one line, matching the blank line paint leaves for it.
        found = m_titleLines.insert(title, std::max<qsizetype>(1, lines));
    }
    return *found;
}

qreal TimelineCardDelegate::cardHeight(const TimelineCard &card, qreal width) const
{
    const qreal textWidth = std::max<qreal>(0, width - 2 * inset);
    const qsizetype shownTitleLines = titleLines(card.record.title, textWidth);
    qreal height = 2 * inset + QFontMetricsF(m_caption).height();
    height += lineSpacing + shownTitleLines * QFontMetricsF(m_title).lineSpacing();
    height += lineSpacing + QFontMetricsF(m_meta).height();
    // A project at 0/0 gets no bar and no room for one, though its progress text still stands in
    // the status line.
    if (card.progress && card.progress->total > 0)
        height += lineSpacing + barHeight;
    if (!card.record.owners.isEmpty())
        height += lineSpacing + QFontMetricsF(m_caption).height();
    return height;
}

QSize TimelineCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int width = option.rect.width();
    // The title's wrapping, and so the height, depends on the width; an option without one falls
    // back to the viewport's.
    if (width <= 0) {
        if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget))
            width = view->viewport()->width();
    }
    // The gap belongs to the row and not to the card, and the last row goes without it. Rounding
    // up keeps a fraction from being cut off: a card of 90.3 needs a row of 99, or of 91 when it
    // is last.
    const qreal height = cardHeight(cardAt(index), width) + (isLast(index) ? 0 : cardGap);
    return QSize(width, int(std::ceil(height)));
}

void TimelineCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const QWidget &view = *option.widget;
    const TimelineCard &card = cardAt(index);
    const QRectF bounds(option.rect.left(), option.rect.top(), option.rect.width(),
                        cardHeight(card, option.rect.width()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);

    // Light in the light appearance, dark in the dark one.
    const QPainterPath shape = ContinuousRoundedRect::path(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius);
    painter->fillPath(shape, BrandColors::ground().resolved(view));
    if (option.state.testFlag(QStyle::State_MouseOver))
        painter->fillPath(shape, BrandColors::inset().opacity(0.35).resolved(view));
    // The path is pulled in by 0.5, half the pen's width, so the outline stays within the card's
    // bounds.
    painter->setPen(QPen(BrandColors::ink().opacity(0.08).resolved(view), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
    if (option.state.testFlag(QStyle::State_HasFocus) && FocusRing::shows(view)) {
        painter->setPen(QPen(PelmColor::info().resolved(view), 2));
        painter->drawPath(ContinuousRoundedRect::path(bounds.adjusted(1, 1, -1, -1), radius - 1));
    }

    const qreal left = bounds.left() + inset;
    const qreal right = bounds.right() - inset;
    const qreal width = std::max<qreal>(0, right - left);
    const QColor muted = BrandColors::muted().resolved(view);
    const QFontMetricsF caption(m_caption);
    const QFontMetricsF meta(m_meta);

    // The collection in capitals, and the priority at the trailing edge.
    qreal top = bounds.top() + inset;
    painter->setPen(Qt::NoPen);
    painter->setBrush(PelmColor::warn().resolved(view));
    painter->drawEllipse(QRectF(left, top + (caption.height() - dotSide) / 2, dotSide, dotSide));
    qreal collectionRight = right;
    painter->setPen(muted);
    // The priority is measured first and takes at most half the text width, because the collection
    // is cut to what is left. On a card 220 wide starting at 0, a priority 40 wide begins at 170
    // and the collection may run from 22 to 164.
    if (card.record.priority && !card.record.priority->isEmpty()) {
        const QString priority =
            RowText::elided(RowText::flattened(*card.record.priority), m_caption, width / 2);
        const qreal priorityWidth = caption.horizontalAdvance(priority);
        drawLine(*painter, m_caption, priority, right - priorityWidth, top);
        collectionRight = right - priorityWidth - 6;
    }
    const qreal collectionLeft = left + dotSide + 6;
    drawLine(*painter, m_caption,
             RowText::elided(card.record.collection.displayName().toUpper(), m_caption,
                             std::max<qreal>(0, collectionRight - collectionLeft)),
             collectionLeft, top);
    top += caption.height() + lineSpacing;

    // The title, in up to three lines.
    painter->setPen(BrandColors::ink().resolved(view));
    // Font, width and line limit must match the call in titleLines, or the blocks below the title
    // would no longer fit the measured height.
    const QStringList lines =
        RowText::wrapped(RowText::flattened(card.record.title, maxTitleLines), m_title, width, maxTitleLines);
    for (const QString &line : lines) {
        drawLine(*painter, m_title, line, left, top);
        top += QFontMetricsF(m_title).lineSpacing();
    }
    if (lines.isEmpty())
        top += QFontMetricsF(m_title).lineSpacing();
    top += lineSpacing;

    // Status and due date, and a project's finished over linked work.
    painter->setPen(muted);
    qreal metaRight = right;
    if (card.progress) {
        const QString progress = card.progress->text();
        const qreal progressWidth = meta.horizontalAdvance(progress);
        drawLine(*painter, m_meta, progress, right - progressWidth, top);
        metaRight = right - progressWidth - 8;
    }
    // Absent or empty parts are left out, so the separator stands only between two texts. With
    // neither, the line stays blank but keeps its height.
    QStringList parts;
    if (card.record.status && !card.record.status->isEmpty())
        parts.append(RowText::flattened(*card.record.status));
    if (card.record.dueDate && !card.record.dueDate->isEmpty())
        parts.append(RowText::flattened(DateTexts::isoDay(*card.record.dueDate)));
    drawLine(*painter, m_meta,
             RowText::elided(parts.join(u"  "_s), m_meta, std::max<qreal>(0, metaRight - left)), left, top);
    top += meta.height();

    if (card.progress && card.progress->total > 0) {
        top += lineSpacing;
        const QRectF track(left, top, width, barHeight);
        painter->setPen(Qt::NoPen);
        painter->setBrush(BrandColors::ink().opacity(0.14).resolved(view));
        painter->drawPath(ContinuousRoundedRect::capsule(track));
        // With 3 of 4 finished and a width of 200, the filled part is 150. The check on the total
        // above also keeps this from dividing by zero.
        const qreal filled = width * qreal(card.progress->finished) / qreal(card.progress->total);
        if (filled > 0) {
            painter->setBrush(BrandColors::ink().resolved(view));
            painter->drawPath(ContinuousRoundedRect::capsule(QRectF(left, top, filled, barHeight)));
        }
        top += barHeight;
    }

    if (!card.record.owners.isEmpty()) {
        top += lineSpacing;
        painter->setPen(BrandColors::subtle().opacity(0.8).resolved(view));
        drawLine(*painter, m_caption,
                 RowText::elided(RowText::flattened(card.record.owners.first()), m_caption, width), left,
                 top);
    }
    painter->restore();
}

} // namespace Pelmora
