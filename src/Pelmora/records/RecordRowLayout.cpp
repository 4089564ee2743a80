/*
 * Places the parts of a record row inside given bounds and cuts their texts to fit. The
 * constructor takes the trailing items from the right edge inwards, gives the title and the lines
 * under it what remains, and derives the row's height from the result. placeMeta fills the meta
 * line and depends on the top, text column and wrapped title being set before it. Nothing is
 * painted here: the rectangles and cut texts are the result.
 */
#include "Pelmora/records/RecordRowLayout.h"

#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/records/RowText.h"

#include <QFontMetricsF>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal horizontalInset = 18;
constexpr qreal spacing = 11;
constexpr qreal spacerMinimum = 6;
constexpr qreal dotSide = 8;
constexpr qreal dotDrop = 5;
constexpr qreal lineGap = 4;
constexpr qreal metaSpacing = 6;
// The slots for owners, due date and chevron have a set width whatever they hold, while the
// priority is as wide as its text up to its maximum.
constexpr qreal ownersSlot = 62;
constexpr qreal dueSlot = 52;
constexpr qreal chevronSlot = 8;
constexpr qreal priorityMaximum = 64;
// Below this a meta item is left out rather than shown as a lone "…".
constexpr qreal metaMinimum = 18;
constexpr int titleLines = 2;

QFont tracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

qreal advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

bool priorityShown(const std::optional<QString> &priority)
{
    // An absent, empty or "Unspecified" priority takes no slot, so the owners move right into its
    // place.
    return priority && !priority->isEmpty() && *priority != "Unspecified"_L1;
}

} // namespace

// The line heights are measured from the title, meta and attention fonts. Members are initialised
// in the order they are declared, so those fonts must be declared before the heights.
RecordRowStyle::RecordRowStyle(RecordRow::Form form)
    : title(PelmFont::sans(form == RecordRow::Form::full ? 13.5 : 12.5, QFont::Medium))
    , status(tracked(PelmFont::mono(9.5, QFont::Medium), 0.6))
    , collection(tracked(PelmFont::mono(9.5, QFont::Normal), 0.8))
    , meta(PelmFont::mono(9.5, QFont::Normal))
    , attention(PelmFont::mono(9, QFont::Medium))
    , due(PelmFont::mono(9.5, QFont::Medium))
    , priority(PelmFont::mono(9, QFont::Medium))
    , titleLine(QFontMetricsF(title).lineSpacing())
    , metaLine(QFontMetricsF(meta).lineSpacing())
    , attentionLine(QFontMetricsF(attention).lineSpacing())
    , verticalInset(form == RecordRow::Form::full ? 13 : 11)
{}

qreal RecordRowLayout::supportSymbolSide()
{
    return PelmIcons::side(9.5);
}

qreal RecordRowLayout::prioritySymbolSide()
{
    return PelmIcons::side(7);
}

RecordRowLayout::RecordRowLayout(const RecordRow &row, const QRectF &bounds, const RecordRowStyle &style)
{
    top = bounds.top() + style.verticalInset;
    // The trailing items sit level with the title's first line.
    const qreal firstLineMiddle = top + style.titleLine / 2;
    const qreal left = bounds.left() + horizontalInset;
    qreal right = bounds.left() + bounds.width() - horizontalInset;
    bool trailing = false;

    // The trailing items, from the trailing edge inwards, one spacing apart.
    const auto take = [&](qreal width, qreal height) {
        const QRectF slot(right - width, firstLineMiddle - height / 2, width, height);
        right -= width + spacing;
        trailing = true;
        return slot;
    };
    // The order of the take() calls is the order from right to left. In a full row 600 wide
    // starting at 0, the right limit is 582: the chevron gets 574 to 582, the due date 511 to 563
    // and, with no priority, the owners 438 to 500.
    if (row.isFull())
        chevron = take(chevronSlot, PelmIcons::side(8));
    if (row.dueCaption) {
        due = take(dueSlot, QFontMetricsF(style.due).height());
        dueText = RowText::elided(RowText::flattened(*row.dueCaption), style.due, dueSlot);
    }
    if (row.isFull() && priorityShown(row.priority)) {
        // The text is cut before its slot is taken, because the slot's width follows from the cut
        // text.
        const qreal textRoom = priorityMaximum - prioritySymbolSide() - prioritySpacing;
        priorityText = RowText::elided(RowText::flattened(*row.priority), style.priority, textRoom);
        priority = take(prioritySymbolSide() + prioritySpacing + advance(style.priority, priorityText),
                        QFontMetricsF(style.priority).height());
    }
    if (row.isFull())
        owners = take(ownersSlot, avatarSide);

    dot = QRectF(left, top + dotDrop, dotSide, dotSide);
    // In that 600 wide row the text runs from 37 to 410, so it is 373 wide. A compact row without
    // a due date has no trailing item and its text reaches the right inset.
    textLeft = left + dotSide + spacing;
    // Before the trailing items: a spacing, the flexible space and another spacing (`right`
    // already stands one spacing inside them).
    const qreal textRight = trailing ? right - spacerMinimum - spacing : right;
    // Bounds too narrow for the trailing items would give zero or less; wrapping and cutting still
    // get a positive width.
    textWidth = std::max<qreal>(1, textRight - textLeft);

    // The title comes first because its number of lines decides where the meta line starts.
    title = RowText::wrapped(RowText::flattened(row.title, titleLines), style.title, textWidth, titleLines);
    placeMeta(row, style);
    // The meta line's height is counted even when no meta item ends up placed.
    qreal bottom = top + title.size() * style.titleLine + lineGap + style.metaLine;
    if (!row.attention.isEmpty()) {
        attentionTop = bottom + lineGap;
        attention = RowText::elided(row.attention, style.attention, textWidth);
        bottom = attentionTop + style.attentionLine;
    }
    // With a short title the avatars can reach lower than the text, so the lower of the two sets
    // the height. Subtracting the top of the bounds makes the height independent of where the row
    // lies in the list.
    const qreal trailingBottom = owners.isNull() ? bottom : owners.bottom();
    height = std::max(bottom, trailingBottom) + style.verticalInset - bounds.top();
}

void RecordRowLayout::placeMeta(const RecordRow &row, const RecordRowStyle &style)
{
    struct Wanted {
        MetaItem::Kind kind;
        QString text;
        const QFont *font;
        bool flexible;
    };
    // Items are appended in the order they appear from left to right. Their font pointers refer to
    // `style`, which outlives this list.
    QList<Wanted> wanted;
    if (row.statusCaption)
        wanted.append({MetaItem::Kind::status, RowText::flattened(*row.statusCaption), &style.status, false});
    if (row.collectionCaption)
        wanted.append({MetaItem::Kind::collection, *row.collectionCaption, &style.collection, false});
    if (row.context)
        wanted.append({MetaItem::Kind::context, RowText::flattened(*row.context), &style.meta, true});
    if (row.support)
        wanted.append({MetaItem::Kind::support, u"Support"_s, &style.meta, false});
    if (row.personalReason)
        wanted.append({MetaItem::Kind::reason, RowText::flattened(*row.personalReason), &style.meta, true});

    const auto naturalWidth = [](const Wanted &item) {
        const qreal text = advance(*item.font, item.text);
        return item.kind == MetaItem::Kind::support ? supportSymbolSide() + supportSpacing + text : text;
    };
    // The fixed captions keep their room first; the context, then the reason, share the rest.
    qreal fixed = 0;
    for (const Wanted &item : wanted) {
        if (!item.flexible)
            fixed += naturalWidth(item) + metaSpacing;
    }
    // With a text width of 373 and 100 for fixed captions and their gaps, 273 remain: a context of
    // 200 is shown whole and leaves 73 for the reason.
    qreal flexibleRoom = std::max<qreal>(0, textWidth - fixed);
    const qreal metaTop = top + title.size() * style.titleLine + lineGap;
    const qreal end = textLeft + textWidth;
    qreal x = textLeft;
    for (const Wanted &item : wanted) {
        const qreal natural = naturalWidth(item);
        qreal width = natural;
        if (item.flexible) {
            width = std::min(width, flexibleRoom);
            flexibleRoom -= width;
        }
        // The gaps after flexible items are not in that sum, so the line's end is the final limit:
        // the reason above starts 306 into the line and gets 67, not 73. Once the line is full
        // this goes negative and the item is dropped. A caption naturally narrower than the
        // minimum still shows if it fits whole.
        width = std::min(width, end - x);
        // A caption that does not fit whole is cut; one with no real room left is left out.
        if (width < natural && (width < metaMinimum || item.kind == MetaItem::Kind::support))
            continue;
        const QString text =
            item.kind == MetaItem::Kind::support ? item.text : RowText::elided(item.text, *item.font, width);
        // Only placed items advance `x`, so a dropped one leaves no gap. The rectangle also serves
        // as the hover area of the context.
        meta.append({item.kind, text, QRectF(x, metaTop, width, style.metaLine)});
        x += width + metaSpacing;
    }
}

} // namespace Pelmora
