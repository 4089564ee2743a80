/*
 * Shows support requests as painted rows and reports the chosen one through a callback. The
 * records live in a RecordListModel owned by the view; the delegate fetches each one through its
 * record role and draws it, with no widget per row. Mouse clicks and the opening keys meet in
 * `openRow`, which looks the record up by row number and passes it on.
 */
#include "Pelmora/support/RelatedSupportList.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/records/RowText.h"

#include <QAbstractItemDelegate>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;
using PelmCore::WorkRecord;

namespace Pelmora {

namespace {

// `sizeHint` and `paint` both build on these, so a change here moves the row height and the
// drawing together. `padding` lies inside the plate, `gap` below it, `lineGap` between title and
// owners, and `trailingGap` on either side of the status.
constexpr qreal padding = 12;
constexpr qreal gap = 6;
constexpr qreal lineGap = 5;
constexpr qreal trailingGap = 8;

QFont titleFont()
{
    return PelmFont::sans(13, QFont::Medium);
}

QFont captionFont()
{
    return PelmFont::sans(11, QFont::Normal);
}

QString ownerLine(const WorkRecord &record)
{
    return record.owners.isEmpty() ? u"Unassigned"_s : record.owners.join(u", "_s);
}

// Only an absent status gets the substitute; one that is present but empty stays empty.
QString statusText(const WorkRecord &record)
{
    return record.status.value_or(u"Unspecified"_s);
}

// One plate per request: title over owners at the leading edge, status and chevron at the
// trailing one.
class RowDelegate final : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const qreal height = padding * 2 + QFontMetricsF(titleFont()).height() + lineGap +
                             QFontMetricsF(captionFont()).height() + gap;
        return QSize(option.rect.width(), int(std::ceil(height)));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QWidget &view = *option.widget;
        const auto record = index.data(RecordRoles::record).value<WorkRecord>();
        // The space between plates is part of each row: a row 65 high gets a plate 59 high.
        const QRectF plate = QRectF(option.rect).adjusted(0, 0, 0, -gap);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal tint = option.state.testFlag(QStyle::State_MouseOver) ? 0.1 : 0.06;
        painter->fillPath(ContinuousRoundedRect::path(plate, 8),
                          BrandColors::ink().opacity(tint).resolved(view));
        // The pen is 2 wide and centred on its path, so insetting the path by 1 keeps the whole
        // ring within the plate.
        if (option.state.testFlag(QStyle::State_HasFocus) && FocusRing::shows(view)) {
            painter->setPen(QPen(PelmColor::info().resolved(view), 2));
            painter->drawPath(ContinuousRoundedRect::path(plate.adjusted(1, 1, -1, -1), 8));
        }

        const QRectF inner = plate.adjusted(padding, padding, -padding, -padding);
        const QFont caption = captionFont();
        const QFontMetricsF captionMetrics(caption);
        const qreal chevron = PelmIcons::side(10);
        // The status is fitted first, because the title and owners get what it leaves. Its limit
        // is 35% of the inner width: 105 of 300.
        const QString status =
            RowText::elided(RowText::flattened(statusText(record)), caption, inner.width() * 0.35);
        const qreal statusWidth = captionMetrics.horizontalAdvance(status);
        // With an inner width of 300, a status 60 wide and a chevron 10 wide, the text gets 300 -
        // 60 - 10 - 16 = 214. The lower bound of 1 keeps the width positive in a very narrow row.
        const qreal textWidth = std::max<qreal>(1, inner.width() - statusWidth - chevron - 2 * trailingGap);

        const QFont title = titleFont();
        const QFontMetricsF titleMetrics(title);
        painter->setFont(title);
        painter->setPen(BrandColors::ink().resolved(view));
        // drawText places the baseline at the point, hence the ascent added to the top of the line
        // here and in the two captions below.
        painter->drawText(QPointF(inner.left(), inner.top() + titleMetrics.ascent()),
                          RowText::elided(RowText::flattened(record.title), title, textWidth));
        painter->setFont(caption);
        painter->setPen(BrandColors::muted().resolved(view));
        painter->drawText(
            QPointF(inner.left(), inner.top() + titleMetrics.height() + lineGap + captionMetrics.ascent()),
            RowText::elided(RowText::flattened(ownerLine(record)), caption, textWidth));

        const qreal statusLeft = inner.right() - chevron - trailingGap - statusWidth;
        // The colour is chosen from the full status text, so shortening it for a narrow row does
        // not change its colour.
        painter->setPen(statusColor(statusText(record)).resolved(view));
        painter->drawText(QPointF(statusLeft, inner.top() + captionMetrics.ascent()), status);
        PelmIcons::paint(*painter, QRectF(inner.right() - chevron, inner.top(), chevron, chevron),
                         u"chevron.right"_s, BrandColors::muted().resolved(view));
        painter->restore();
    }
};

} // namespace

// The model and the delegate are children of the view and are deleted with it.
RelatedSupportList::RelatedSupportList(Open open, QWidget *parent)
    : FittedListView(parent)
    , m_open(std::move(open))
    , m_records(new RecordListModel(this))
{
    setObjectName(u"related-support-list"_s);
    setAccessibleName(u"Support requests"_s);
    m_records->setIdentifierPrefix(u"related-support-"_s);
    setItemDelegate(new RowDelegate(this));
    setModel(m_records);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking and the hover attribute let the view notice the pointer without a pressed button,
    // which the stronger tint in `paint` relies on.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    connect(this, &QListView::clicked, this, &RelatedSupportList::openRow);
}

void RelatedSupportList::setRecords(const QList<WorkRecord> &records)
{
    m_records->setRecords(records);
}

// An opening key is used up here when there is a current row, so the base class does not handle it
// as well. Without a current row it goes on to the base class like other keys.
void RelatedSupportList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        openRow(currentIndex());
        return;
    }
    FittedListView::keyPressEvent(event);
}

// The view shows `m_records` directly, with no proxy between, so the index's row is also the row
// in that model.
void RelatedSupportList::openRow(const QModelIndex &index)
{
    if (index.isValid())
        m_open(m_records->record(index.row()));
}

} // namespace Pelmora
