/*
 * Paints record rows, measures them and answers their tooltips. All three start from row(), which
 * reads the record from the index and combines it with the model and the current time, and then
 * place the parts with RecordRowLayout. Since they share that layout and style, the height, the
 * painted parts and the hover areas agree for the same row and width. A null rectangle in the
 * layout means the part is left out, so it is tested before the part is drawn or hit.
 */
#include "Pelmora/records/RecordRowDelegate.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/controls/PelmAvatar.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/records/RecordDates.h"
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

constexpr qreal hoverOpacity = 0.45;

// The width a caller asks about, else the list's.
qreal rowWidth(const QStyleOptionViewItem &option)
{
    // A view may ask for a size before it has set the option's rectangle. The viewport's width
    // then serves, as it excludes the frame and scroll bars.
    if (option.rect.width() > 0)
        return option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

using MetaItem = RecordRowLayout::MetaItem;

void drawLine(QPainter &painter, const QFont &font, const QString &text, qreal left, qreal top)
{
    // drawText takes the baseline at a point, so the ascent turns the top of the line into it.
    painter.setFont(font);
    painter.drawText(QPointF(left, top + QFontMetricsF(font).ascent()), text);
}

void drawCentred(QPainter &painter, const QFont &font, const QString &text, const QRectF &box,
                 Qt::Alignment horizontal)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // Only AlignRight is told apart; any other alignment starts at the box's left edge.
    const qreal x = horizontal == Qt::AlignRight ? box.right() - width : box.left();
    painter.setFont(font);
    painter.drawText(QPointF(x, box.top() + PelmFont::baselineIn(box.height(), metrics)), text);
}

} // namespace

RecordRowDelegate::RecordRowDelegate(const WorkspaceModel &model, RecordRow::Form form, PageClock clock,
                                     QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_model(model)
    , m_form(form)
    , m_clock(std::move(clock))
    , m_style(form)
{}

RecordRow RecordRowDelegate::row(const QModelIndex &index) const
{
    // An index that holds no record under this role yields a default-constructed record rather
    // than an error.
    const auto record = index.data(RecordRoles::record).value<PelmCore::WorkRecord>();
    return RecordRow::make(m_model, record, m_form, m_clock.now(), m_clock.zone);
}

int RecordRowDelegate::heightFor(const RecordRow &row, qreal width) const
{
    // Wrapping the title is what costs; a row shown the same at the same width keeps its height.
    const auto kept = m_heights.constFind(row.id);
    // The whole row is compared, not just its id, so a changed title or a new attention reason is
    // measured again. The style needs no comparison because it is fixed for this delegate. One
    // height is kept per id: asking at 400 and then at 300 replaces the first entry.
    if (kept != m_heights.cend() && kept->width == width && kept->row == row)
        return kept->height;
    // The bounds have no height because the layout works it out from the contents. Rounding up,
    // 61.2 to 62, keeps the last line from being clipped.
    const int height = int(std::ceil(RecordRowLayout(row, QRectF(0, 0, width, 0), m_style).height));
    m_heights.insert(row.id, KeptHeight{row, width, height});
    return height;
}

QSize RecordRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const qreal width = rowWidth(option);
    return QSize(int(width), heightFor(row(index), width));
}

void RecordRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // Colours are resolved against this widget, so the option must carry one.
    const QWidget &view = *option.widget;
    const RecordRow shown = row(index);
    const QRectF bounds = option.rect;
    const RecordRowLayout layout(shown, bounds, m_style);
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Keeps anything drawn past the row's edge out of its neighbours; restore() at the end lifts
    // the clip again.
    painter->setClipRect(bounds);

    if (hovering)
        painter->fillRect(bounds, BrandColors::inset().opacity(hoverOpacity).resolved(view));
    if (option.state.testFlag(QStyle::State_HasFocus) && FocusRing::shows(view)) {
        painter->setPen(QPen(PelmColor::info().resolved(view), 2));
        painter->setBrush(Qt::NoBrush);
        // The ring is drawn inside the row, since the clip would cut off a pen stroke lying on or
        // beyond its edge.
        painter->drawPath(ContinuousRoundedRect::path(bounds.adjusted(3, 2, -3, -2), 6));
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(statusColor(shown.dotStatus).resolved(view));
    painter->drawEllipse(layout.dot);

    const QColor muted = BrandColors::muted().resolved(view);
    const QColor subtle = BrandColors::subtle().resolved(view);
    painter->setPen(BrandColors::ink().resolved(view));
    qreal y = layout.top;
    for (const QString &line : layout.title) {
        drawLine(*painter, m_style.title, line, layout.textLeft, y);
        // The same step the layout used to count the title's height, so the meta line starts below
        // the last title line.
        y += m_style.titleLine;
    }

    painter->setPen(muted);
    for (const MetaItem &item : layout.meta) {
        switch (item.kind) {
        case MetaItem::Kind::status:
            drawLine(*painter, m_style.status, item.text, item.rect.left(), item.rect.top());
            break;
        case MetaItem::Kind::collection:
            drawLine(*painter, m_style.collection, item.text, item.rect.left(), item.rect.top());
            break;
        case MetaItem::Kind::context:
        case MetaItem::Kind::reason:
            drawLine(*painter, m_style.meta, item.text, item.rect.left(), item.rect.top());
            break;
        case MetaItem::Kind::support: {
            // The symbol is centred on the line and the text follows after the same side and
            // spacing that the layout reserved for them.
            const qreal side = RecordRowLayout::supportSymbolSide();
            PelmIcons::paint(*painter,
                             QRectF(item.rect.left(), item.rect.center().y() - side / 2, side, side),
                             u"lifepreserver"_s, muted);
            drawLine(*painter, m_style.meta, item.text,
                     item.rect.left() + side + RecordRowLayout::supportSpacing, item.rect.top());
            break;
        }
        }
    }
    if (!layout.attention.isEmpty()) {
        painter->setPen(PelmColor::warn().resolved(view));
        drawLine(*painter, m_style.attention, layout.attention, layout.textLeft, layout.attentionTop);
    }

    if (!layout.owners.isNull()) {
        if (shown.ownersUnassigned) {
            painter->setPen(muted);
            drawCentred(*painter, m_style.meta, u"Unassigned"_s, layout.owners, Qt::AlignRight);
        } else {
            constexpr qreal side = RecordRowLayout::avatarSide;
            const qreal step = side - RecordRowLayout::avatarOverlap;
            // The cluster ends at the slot's right edge: with three badges the first starts two
            // steps left of the last, with one it sits at the edge itself. Later avatars are
            // painted over the overlapping edge of earlier ones.
            qreal x = layout.owners.right() - side - step * (shown.badges.size() - 1);
            for (const QString &name : shown.badges) {
                PelmAvatar::paint(*painter, QRectF(x, layout.owners.top(), side, side), name, view,
                                  PelmAvatar::Edge::separated);
                x += step;
            }
        }
    }
    if (!layout.priority.isNull()) {
        // The layout places a priority only when the row has one, so the optional holds a value
        // here.
        const QString &priority = *shown.priority;
        // P0 is drawn in the danger tone with an exclamation mark and P1 in the warning tone with
        // a flag; other values get the flag in the subtle tone.
        const QColor tone = priority == "P0"_L1   ? PelmColor::danger().resolved(view)
                            : priority == "P1"_L1 ? PelmColor::warn().resolved(view)
                                                  : subtle;
        const qreal side = RecordRowLayout::prioritySymbolSide();
        PelmIcons::paint(*painter,
                         QRectF(layout.priority.left(), layout.priority.center().y() - side / 2, side, side),
                         priority == "P0"_L1 ? u"exclamationmark"_s : u"flag.fill"_s, tone, QFont::Bold);
        painter->setPen(tone);
        // The slot was sized for symbol, spacing and text, so aligning the text right leaves the
        // symbol its room on the left.
        drawCentred(*painter, m_style.priority, layout.priorityText, layout.priority, Qt::AlignRight);
    }
    if (!layout.due.isNull()) {
        painter->setPen(shown.overdue ? PelmColor::danger().resolved(view) : subtle);
        drawCentred(*painter, m_style.due, layout.dueText, layout.due, Qt::AlignRight);
    }
    // The layout reserves the chevron's slot whether or not the pointer is over the row, so
    // hovering shifts nothing.
    if (!layout.chevron.isNull() && hovering) {
        const qreal side = PelmIcons::side(8);
        PelmIcons::paint(*painter,
                         QRectF(layout.chevron.left(), layout.chevron.center().y() - side / 2, side, side),
                         u"chevron.right"_s, subtle, QFont::DemiBold);
    }
    painter->restore();
}

bool RecordRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const RecordRow shown = row(index);
    // Laid out again from option.rect, so the areas tested are in the same viewport coordinates as
    // the event's position.
    const RecordRowLayout layout(shown, option.rect, m_style);
    const QPointF at = event->pos();
    std::optional<QString> help;
    if (!layout.due.isNull() && layout.due.contains(at))
        help = RecordDates::dueHelp(shown.overdue);
    else if (!layout.owners.isNull() && layout.owners.contains(at))
        help = shown.ownersHelp;
    // The context's area is its width after cutting, while the help holds the full names. A
    // context made from owners has no help of its own, so `help` stays empty and no tooltip shows.
    for (const MetaItem &item : layout.meta) {
        if (item.kind == MetaItem::Kind::context && item.rect.contains(at))
            help = shown.contextHelp;
    }
    if (!help) {
        // A tooltip left from another part of the row must go once the pointer rests where there
        // is no help.
        QToolTip::hideText();
        return false;
    }
    // Outside text: escaped, so a title holding markup shows as written.
    QToolTip::showText(event->globalPos(),
                       Qt::convertFromPlainText(RowText::flattened(*help, 4), Qt::WhiteSpaceNormal),
                       view->viewport(), option.rect);
    return true;
}

} // namespace Pelmora
