/*
 * Paints library rows as outlined cards and tells the list how tall each one is. sizeHint() and
 * paint() share the same insets, fonts and row gap, so a change to the layout in one has to be
 * made in the other. The texts come from LibraryTexts and are worked out at paint time, while the
 * height depends on the record alone.
 */
#include "Pelmora/library/LibraryRowDelegate.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/library/LibraryTexts.h"
#include "Pelmora/records/RecordListModel.h"

#include <QPainter>

using namespace PelmCore;

namespace Pelmora {

namespace {

constexpr int inset = 12;
constexpr int lineGap = 4;
constexpr int labelGap = 12;

const QFont &titleFont()
{
    static const QFont font = PelmFont::sans(13, QFont::Medium);
    return font;
}

const QFont &captionFont()
{
    static const QFont font = PelmFont::sans(10.5, QFont::Normal);
    return font;
}

// Asked for every row whenever the list is laid out, so it reads no more than the summary's presence.
int rowHeight(bool withSummary)
{
    // Both heights are measured once and kept for the life of the process, so later rows cost just
    // an addition.
    static const int title = QFontMetrics(titleFont()).height();
    static const int caption = QFontMetrics(captionFont()).height();
    return 2 * inset + title + (withSummary ? lineGap + caption : 0);
}

// The row's record by reference: layouts ask for every row of lists thousands of rows long.
const WorkRecord &recordAt(const QModelIndex &index)
{
    // The cast is unchecked: the index must come straight from a RecordListModel, and a proxy
    // model in between would make this undefined behaviour.
    return static_cast<const RecordListModel *>(index.model())->record(index.row());
}

} // namespace

LibraryRowDelegate::LibraryRowDelegate(const WorkspaceModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const WorkRecord &record = recordAt(index);
    // The gap below the card is part of the row's height; paint() leaves it empty. The width is
    // whatever the list offers.
    return {option.rect.width(), rowHeight(record.summary && !record.summary->isEmpty()) + rowGap};
}

void LibraryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const WorkRecord &record = recordAt(index);
    const QWidget *widget = option.widget;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The bottom edge gives up rowGap as well as the half pixel: a row 60 high gets a card 60 -
    // 0.5 - 8.5 = 51 high.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -rowGap - 0.5);
    const bool hovered = option.state & QStyle::State_MouseOver;
    ContinuousRoundedRect::paintOutlined(*painter, card, 12, BrandColors::raised().resolved(*widget),
                                         BrandColors::ink().opacity(hovered ? 0.3 : 0.12).resolved(*widget));
    // The ring needs both the row's focus state and real keyboard focus on the list. It sits one
    // pixel inside the card, hence radius 11 against the card's 12.
    if (option.state & QStyle::State_HasFocus && widget->hasFocus()) {
        painter->setPen(QPen(BrandColors::accent().resolved(*widget), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(ContinuousRoundedRect::path(card.adjusted(1, 1, -1, -1), 11));
    }

    const QRect content = card.toRect().adjusted(inset, inset, -inset, -inset);
    const QString label = LibraryTexts::rowContentLabel(m_model, record);
    const QFontMetrics captionMetrics(captionFont());
    // The label is measured first and keeps its full width; the title and summary are elided to
    // what remains. With a label 60 wide they lose 60 + 12 = 72.
    const int labelWidth = captionMetrics.horizontalAdvance(label);
    const QRect text = content.adjusted(0, 0, -(labelWidth + labelGap), 0);

    painter->setFont(titleFont());
    painter->setPen(BrandColors::ink().resolved(*widget));
    const QFontMetrics titleMetrics(titleFont());
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(record.title, Qt::ElideRight, text.width()));
    painter->setFont(captionFont());
    painter->setPen(BrandColors::muted().resolved(*widget));
    const QString summary = LibraryTexts::summaryLine(record);
    if (!summary.isEmpty()) {
        const QRect line(text.left(), text.top() + titleMetrics.height() + lineGap, text.width(),
                         captionMetrics.height());
        // One line of it: the page text itself is a click away.
        QString flat = summary;
        flat.replace(u'\n', u' ');
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(flat, Qt::ElideRight, line.width()));
    }
    // Still uses the caption font and muted pen set above, but takes the title line's height, so
    // the smaller label is centred on the title.
    painter->drawText(QRect(content.right() - labelWidth, content.top(), labelWidth, titleMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, label);
    painter->restore();
}

} // namespace Pelmora
