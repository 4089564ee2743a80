/*
 * Measures, paints and explains the cards of the board straight from the index's roles, with no
 * widget per card. A card's values are rebuilt for each paint and tooltip, while its height is
 * cached per record because wrapping the title is the costly part of measuring. Measuring,
 * painting and hit-testing each work out positions for themselves from the shared constants and
 * helpers, so a change to the card's layout has to be carried through all three.
 */
#include "Pelmora/planning/BoardCardDelegate.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/controls/PelmAvatar.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/records/RowText.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal padding = 11;
constexpr qreal spacing = 8;
constexpr qreal titleLines = 3;
constexpr qreal footerHeight = 22;
constexpr qreal avatarSide = 22;
constexpr qreal avatarOverlap = 4;
constexpr qreal radius = 9;
// The title and links of a card being saved.
constexpr qreal savingOpacity = 0.45;

qreal textWidth(qreal width)
{
    // An item narrower than its padding gives zero, not a negative width, to the wrapping and
    // eliding.
    return std::max<qreal>(0, width - 2 * padding);
}

// The card within its item: the gap below belongs to the item.
QRectF cardRect(const QRect &item)
{
    // sizeHint adds the gap to each item's height, and this takes it off again, so painting and
    // hit-testing see only the card.
    return QRectF(item).adjusted(0, 0, 0, -BoardCardDelegate::gap);
}

QColor toneColor(BoardCard::DueTone tone, const QWidget &view)
{
    switch (tone) {
    case BoardCard::DueTone::warn:
        return PelmColor::warn().resolved(view);
    case BoardCard::DueTone::danger:
        return PelmColor::danger().resolved(view);
    case BoardCard::DueTone::subtle:
        break;
    }
    return BrandColors::subtle().resolved(view);
}

// The owners' slot at the footer's trailing end, before the due date.
QRectF ownersRect(const BoardCard &card, const QRectF &footer, const QFont &caption, qreal dueWidth)
{
    // The 6 points of separation apply only when there is a due date; without one the owners reach
    // the footer's edge.
    const qreal right = footer.right() - (dueWidth > 0 ? dueWidth + 6 : 0);
    // Two avatars take 22 + 1 × (22 − 4) = 40 points. With the footer's right edge at 200 and a
    // due date 30 wide, the slot runs from 124 to 164.
    const qreal width = card.avatars.isEmpty()
                            ? QFontMetricsF(caption).horizontalAdvance(u"Unassigned"_s)
                            : avatarSide + (card.avatars.size() - 1) * (avatarSide - avatarOverlap);
    return QRectF(right - width, footer.top(), width, footer.height());
}

} // namespace

BoardCardDelegate::BoardCardDelegate(const WorkspaceModel &model, PageClock clock, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_title(PelmFont::sans(12.5, QFont::Medium))
    , m_caption(PelmFont::mono(9.5, QFont::Normal))
    , m_due(PelmFont::mono(9.5, QFont::Medium))
{}

BoardCard BoardCardDelegate::card(const QModelIndex &index) const
{
    // The clock is read on every call, so a card turns to its warning or late tone at the first
    // repaint after midnight.
    const auto record = index.data(RecordRoles::record).value<PelmCore::WorkRecord>();
    BoardCard card = BoardCard::make(m_model, record, m_clock.now(), m_clock.zone);
    if (index.data(RecordRoles::saving).toBool()) {
        // A null status means that the write leaves the status alone, which gives the shorter
        // saving text.
        const QVariant status = index.data(RecordRoles::savingStatus);
        card.savingText =
            BoardCard::saving(status.isNull() ? std::nullopt : std::optional(status.toString()));
    }
    return card;
}

int BoardCardDelegate::cardHeight(const QString &title, bool context, int width) const
{
    // Flattening and wrapping use the same arguments as in paint, so the number of lines measured
    // is the number drawn.
    const QStringList lines =
        RowText::wrapped(RowText::flattened(title, titleLines), m_title, textWidth(width), titleLines);
    const qreal lineHeight = QFontMetricsF(m_title).lineSpacing();
    // With a title line spacing of 15, a one-line card without context takes 11 + 15 + 8 + 22 + 11
    // = 67 points, and a second title line makes it 82. An empty title still counts as one line.
    qreal height = padding + std::max<qsizetype>(1, lines.size()) * lineHeight + spacing;
    if (context)
        height += QFontMetricsF(m_caption).lineSpacing() + spacing;
    height += footerHeight + padding;
    return int(std::ceil(height));
}

QSize BoardCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A view may ask before it has laid the item out; the widget's width then stands in, or 0 when
    // there is no widget.
    const int width = option.rect.width() > 0 ? option.rect.width()
                      : option.widget         ? option.widget->width()
                                              : 0;
    const auto record = index.data(RecordRoles::record).value<PelmCore::WorkRecord>();
    const bool context = !record.projectIDs.isEmpty() || !record.clientIDs.isEmpty();
    const auto kept = m_heights.constFind(record.id);
    // The entry is reused only while everything the height depends on is unchanged. Another input
    // to cardHeight must also be stored and compared here, or cards would keep an outdated height.
    // The fonts need no check because they are set once in the constructor.
    if (kept != m_heights.cend() && kept->width == width && kept->context == context &&
        kept->title == record.title)
        return QSize(width, kept->height + gap);
    const int height = cardHeight(record.title, context, width);
    // Inserting under the same id replaces the old entry, so the cache holds one width per record.
    // The gap is left out of the stored height and added on both return paths.
    m_heights.insert(record.id, Height{record.title, context, width, height});
    return QSize(width, height + gap);
}

void BoardCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // The widget is dereferenced without a check, so painting needs an option that carries its
    // view.
    const QWidget &view = *option.widget;
    const BoardCard shown = card(index);
    const QRectF bounds = cardRect(option.rect);
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    // The painter is shared with the rest of the view, so each way out of this method must restore
    // its clip, opacity and pens.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // A soft shadow one point down, then the card.
    painter->fillPath(
        ContinuousRoundedRect::path(bounds.translated(0, 1), radius),
        AppearanceColor(BrandColors::ink().light(), BrandColors::ink().light()).opacity(0.05).resolved(view));
    ContinuousRoundedRect::paintOutlined(*painter, bounds, radius, BrandColors::raised().resolved(view),
                                         BrandColors::ink().opacity(hovering ? 0.22 : 0.20).resolved(view));
    if (option.state.testFlag(QStyle::State_HasFocus) && FocusRing::shows(view)) {
        // The path lies 1 point inside the card and the pen is 2 wide, so the ring covers the
        // outermost 2 points without leaving the card. The radius shrinks by the same point to
        // stay parallel to the corner.
        painter->setPen(QPen(PelmColor::info().resolved(view), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(ContinuousRoundedRect::path(bounds.adjusted(1, 1, -1, -1), radius - 1));
    }
    // Clipping starts only now because the shadow reaches one point below the card and would be
    // cut off.
    painter->setClipRect(bounds);
    // A card being saved is dimmed, and says so where its footer was until the write ends.
    if (shown.savingText)
        painter->setOpacity(savingOpacity);

    const qreal left = bounds.left() + padding;
    const qreal width = textWidth(bounds.width());
    // From here on, y is the top of the next row; each row drawn moves it down by its own height
    // and the spacing.
    qreal y = bounds.top() + padding;
    const QFontMetricsF titleMetrics(m_title);
    painter->setFont(m_title);
    painter->setPen(BrandColors::ink().resolved(view));
    const QStringList lines =
        RowText::wrapped(RowText::flattened(shown.title, titleLines), m_title, width, titleLines);
    for (const QString &line : lines) {
        painter->drawText(QPointF(left, y + titleMetrics.ascent()), line);
        y += titleMetrics.lineSpacing();
    }
    // An empty title keeps the height of one line, matching the minimum of one in cardHeight.
    if (lines.isEmpty())
        y += titleMetrics.lineSpacing();
    y += spacing;

    const QFontMetricsF captionMetrics(m_caption);
    const QColor muted = BrandColors::muted().resolved(view);
    if (!shown.context.isEmpty()) {
        painter->setFont(m_caption);
        painter->setPen(muted);
        painter->drawText(QPointF(left, y + captionMetrics.ascent()),
                          RowText::elided(RowText::flattened(shown.context), m_caption, width));
        y += captionMetrics.lineSpacing() + spacing;
    }

    // The footer: priority and support mark leading, owners and due date trailing.
    const QRectF footer(left, y, width, footerHeight);
    if (shown.savingText) {
        paintSaving(*painter, footer, *shown.savingText, view);
        // This early exit skips the normal footer and needs its own restore to balance the save
        // above.
        painter->restore();
        return;
    }
    qreal x = left;
    // "Unspecified" is a stored value but is treated like no priority, so the support mark moves
    // up to the leading edge.
    if (shown.priority && *shown.priority != "Unspecified"_L1) {
        const QString &priority = *shown.priority;
        // Shape and colour both rank the priority: "P0" has its own symbol, while "P1" and the
        // rest share the flag and differ by tone.
        const QColor tone = priority == "P0"_L1   ? PelmColor::danger().resolved(view)
                            : priority == "P1"_L1 ? PelmColor::warn().resolved(view)
                                                  : BrandColors::subtle().resolved(view);
        const qreal side = PelmIcons::side(9);
        PelmIcons::paint(*painter, QRectF(x, footer.center().y() - side / 2, side, side),
                         priority == "P0"_L1 ? u"exclamationmark"_s : u"flag.fill"_s, tone, QFont::Bold);
        x += side + 3;
        // Priority and due date may each take a third of the row at most: in a card 222 wide the
        // text width is 200, so either is elided beyond about 66 points.
        const QString text = RowText::elided(priority, m_due, width / 3);
        painter->setFont(m_due);
        painter->setPen(tone);
        painter->drawText(
            QPointF(x, footer.top() + PelmFont::baselineIn(footer.height(), QFontMetricsF(m_due))), text);
        x += QFontMetricsF(m_due).horizontalAdvance(text) + 6;
    }
    if (shown.support) {
        const qreal side = PelmIcons::side(9);
        PelmIcons::paint(*painter, QRectF(x, footer.center().y() - side / 2, side, side), u"lifepreserver"_s,
                         PelmColor::warn().resolved(view));
    }
    const QFontMetricsF dueMetrics(m_due);
    // The due date is measured before the owners are placed, since their slot ends where it
    // begins.
    const QString due = shown.dueText ? RowText::elided(*shown.dueText, m_due, width / 3) : QString();
    const qreal dueWidth = due.isEmpty() ? 0 : dueMetrics.horizontalAdvance(due);
    if (!due.isEmpty()) {
        painter->setFont(m_due);
        painter->setPen(toneColor(shown.dueTone, view));
        painter->drawText(QPointF(footer.right() - dueWidth,
                                  footer.top() + PelmFont::baselineIn(footer.height(), dueMetrics)),
                          due);
    }
    const QRectF owners = ownersRect(shown, footer, m_caption, dueWidth);
    if (shown.avatars.isEmpty()) {
        painter->setFont(m_caption);
        painter->setPen(muted);
        painter->drawText(
            QPointF(owners.left(), owners.top() + PelmFont::baselineIn(owners.height(), captionMetrics)),
            u"Unassigned"_s);
    } else {
        qreal at = owners.left();
        for (const QString &name : shown.avatars) {
            PelmAvatar::paint(*painter, QRectF(at, owners.top(), avatarSide, avatarSide), name, view,
                              PelmAvatar::Edge::separated);
            // Each avatar starts 18 points after the one before and is painted over its last 4
            // points.
            at += avatarSide - avatarOverlap;
        }
    }
    painter->restore();
}

void BoardCardDelegate::paintSaving(QPainter &painter, const QRectF &footer, const QString &text,
                                    const QWidget &view) const
{
    // paint has dimmed the painter by now; full opacity is set back so that the message stands out
    // from the faded title.
    painter.setOpacity(1);
    const QColor muted = BrandColors::muted().resolved(view);
    const qreal side = PelmSpinner::side;
    // This draws a single step of the spinner, the one current at this paint; it turns only as the
    // view repaints the card.
    PelmSpinner::paint(painter, QRectF(footer.left(), footer.center().y() - side / 2, side, side),
                       PelmSpinner::currentStep(), muted);
    const qreal left = footer.left() + side + 6;
    painter.setFont(m_caption);
    painter.setPen(muted);
    // The text gets what is left after the spinner and its 6-point gap, and is elided there.
    painter.drawText(
        QPointF(left, footer.top() + PelmFont::baselineIn(footer.height(), QFontMetricsF(m_caption))),
        RowText::elided(RowText::flattened(text), m_caption, footer.right() - left));
}

bool BoardCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only tooltip requests are answered here; the base class handles other events and missing
    // arguments.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const BoardCard shown = card(index);
    // While a write runs the whole card gives one answer, as neither the owners nor the hint to
    // drag is on offer.
    if (shown.savingText) {
        QToolTip::showText(event->globalPos(),
                           Qt::convertFromPlainText(RowText::flattened(*shown.savingText)), view->viewport(),
                           option.rect);
        return true;
    }
    // Where the footer lies is not kept: the owners are the trailing part of the card's last row.
    const QRectF bounds = cardRect(option.rect);
    // Counting up from the bottom avoids wrapping the title again. For a card 67 high the footer
    // starts at 67 − 11 − 22 = 34, the same place that paint reaches from the top with 11 + 15 +
    // 8.
    const QRectF footer(bounds.left() + padding, bounds.bottom() - padding - footerHeight,
                        textWidth(bounds.width()), footerHeight);
    // The due date is elided exactly as in paint; measuring the full text would shift the owners'
    // slot away from where it was drawn.
    const qreal dueWidth = shown.dueText ? QFontMetricsF(m_due).horizontalAdvance(
                                               RowText::elided(*shown.dueText, m_due, footer.width() / 3))
                                         : 0;
    // The test covers the slot's full height, including the word shown when there are no owners.
    // Any other point on the item gets the drag hint or, in preview, the reason it is disabled.
    const QString help = ownersRect(shown, footer, m_caption, dueWidth).contains(event->pos())
                             ? shown.ownersHelp
                             : BoardCard::help(m_model.isDemo());
    // QToolTip renders text that looks like markup as rich text, so an owner's name containing
    // "<b>" is converted first and shows literally. The rectangle is the item's, and the tip
    // closes once the cursor leaves it.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(RowText::flattened(help, 4)),
                       view->viewport(), option.rect);
    return true;
}

} // namespace Pelmora
