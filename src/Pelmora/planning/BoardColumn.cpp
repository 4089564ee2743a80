/*
 * Paints one status column and turns a drop on it into a status change. The header and the empty
 * column's hint are painted by hand, in room the layout's top margin keeps free, while the cards
 * are a child view over the column's own RecordListModel. A drop goes through droppedID() and
 * moveHere() to the model's write gate without touching the column's rows; those are replaced
 * through setRecords(). The highlight follows the drag events through setTargeted().
 */
#include "Pelmora/planning/BoardColumn.h"

#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/planning/BoardCard.h"
#include "Pelmora/planning/BoardCardDelegate.h"
#include "Pelmora/planning/BoardCardView.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RowText.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// The layout margin, the painting and the tooltip area all use this height, so they stay in line
// with each other.
constexpr qreal headerHeight = 40;
constexpr qreal horizontalPadding = 12;
constexpr qreal columnRadius = 10;

} // namespace

BoardColumn::BoardColumn(WorkspaceModel &model, const QString &status, const PageClock &clock,
                         QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_status(status)
    , m_records(new RecordListModel(this))
{
    setObjectName(u"board-column-"_s + status);
    setAccessibleName(status);
    setAcceptDrops(true);
    setFixedWidth(columnWidth);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_records->setIdentifierPrefix(BoardCard::identifier({}));

    auto *column = new QVBoxLayout(this);
    const int gap = BoardCardDelegate::gap;
    // The top margin is the header, its rule and a gap: 40 + 1 + 8 = 49. The bottom needs none
    // because each card's own height includes the gap below it. The side gaps leave the cards 274
    // - 2 * 8 = 258.
    column->setContentsMargins(gap, int(headerHeight) + 1 + gap, gap, 0);
    column->setSpacing(0);
    // The delegate gets no parent here because the view's constructor adopts it.
    m_cards = new BoardCardView(model, new BoardCardDelegate(model, clock));
    // Set before the view gets the model, so that the view's first scan already finds a save in
    // progress.
    m_records->setSavingRecord(model.writes().savingRecord());
    m_cards->setModel(m_records);
    // With the column as its context the connection ends when the column is deleted, which the
    // board does once its status is gone.
    connect(&model.writes(), &WriteGate::savingRecordChanged, this,
            [this] { m_records->setSavingRecord(m_model.writes().savingRecord()); });
    // Cards are laid out at their one width from the start, so heights are right before showing.
    m_cards->setFixedWidth(columnWidth - 2 * gap);
    m_cards->setAccessibleName(status);
    m_cards->setObjectName(u"board-cards-"_s + status);
    column->addWidget(m_cards);
    // Takes up the spare height, so that few cards stay at the top of a tall column.
    column->addStretch(1);
}

void BoardColumn::setRecords(const QList<PelmCore::WorkRecord> &records)
{
    m_records->setRecords(records);
    // An empty view is hidden, which leaves the body to the hint that paintEvent draws.
    m_cards->setVisible(!records.isEmpty());
    // The count in the header, or the empty column's hint.
    update();
}

std::optional<QString> BoardColumn::droppedID(const QString &text, bool hasText, bool preview)
{
    if (preview || !hasText)
        return std::nullopt;
    // Several dragged items arrive one per line; only the first counts.
    QString first = text.section(u'\n', 0, 0);
    // Lines ending in CR LF keep the CR after the split: "a1\r\nb2" first gives "a1\r", then "a1".
    // Other white space stays part of the id.
    if (first.endsWith(u'\r'))
        first.chop(1);
    // A text such as "\nb2" moves nothing, although a later line has content.
    if (first.isEmpty())
        return std::nullopt;
    return first;
}

// The icon's square at the trailing end, centred on y = 21: with a side of 12 its top is (40 + 2 -
// 12) / 2 = 15 and its middle 15 + 6.
QRectF BoardColumn::plusRect() const
{
    const qreal side = PelmIcons::side(9);
    return QRectF(width() - horizontalPadding - side, (headerHeight + 2 - side) / 2, side, side);
}

void BoardColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.5 outline, which is drawn centred on the path, so that the stroke is not
    // cut at the widget's edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QPainterPath shape = ContinuousRoundedRect::path(bounds, columnRadius);
    painter.fillPath(shape, (m_targeted ? BrandColors::inset() : BrandColors::sunken()).resolved(*this));
    if (m_targeted) {
        painter.setPen(QPen(BrandColors::ink().opacity(0.4).resolved(*this), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }

    // Header: symbol, status, count, then the add hint at the trailing end.
    const QFont name = PelmFont::sans(12, QFont::Medium);
    const QFont count = PelmFont::mono(9.5, QFont::Normal);
    const QFontMetricsF nameMetrics(name);
    const QFontMetricsF countMetrics(count);
    // The same centre line that plusRect() works out from the header's height.
    const qreal middle = 21;
    qreal x = horizontalPadding;
    const qreal symbol = PelmIcons::side(10);
    PelmIcons::paint(painter, QRectF(x, middle - symbol / 2, symbol, symbol), statusIcon(m_status),
                     statusColor(m_status).resolved(*this), QFont::Medium);
    x += symbol + 7;
    const QString number = QString::number(m_records->rowCount());
    const qreal plusLeft = plusRect().left();
    // The name gives way so that the count and the plus keep their places. With icons 12 wide and
    // a count 10 wide, the plus starts at 274 - 12 - 12 = 250 and the name at 12 + 12 + 7 = 31,
    // which leaves 250 - 8 - 31 - 7 - 10 = 194.
    const qreal room = plusLeft - 8 - x - 7 - countMetrics.horizontalAdvance(number);
    // A very wide count could make the room negative, hence the floor of 0.
    const QString title = RowText::elided(RowText::flattened(m_status), name, std::max<qreal>(0, room));
    painter.setFont(name);
    painter.setPen(BrandColors::ink().resolved(*this));
    // Converts the centre line to a baseline: with ascent 11 and descent 3 it is 21 - 7 + 11 = 25.
    painter.drawText(
        QPointF(x, middle - (nameMetrics.ascent() + nameMetrics.descent()) / 2 + nameMetrics.ascent()),
        title);
    x += nameMetrics.horizontalAdvance(title) + 7;
    painter.setFont(count);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(
        QPointF(x, middle - (countMetrics.ascent() + countMetrics.descent()) / 2 + countMetrics.ascent()),
        number);
    // The shift is zero as long as plusRect() centres on the same line as the header's text.
    const QRectF plus = plusRect().translated(0, middle - plusRect().center().y());
    PelmIcons::paint(painter, plus, u"plus"_s, BrandColors::subtle().resolved(*this), QFont::Medium);
    painter.fillRect(QRectF(0, headerHeight, width(), 1), BrandColors::ink().opacity(0.08).resolved(*this));

    if (m_records->rowCount() == 0) {
        const QFontMetricsF metrics(count);
        const QString empty = u"Drop work here"_s;
        // Centred in the body below the header: at height 420 the middle is 40 + 380 / 2 = 230,
        // and half the ascent is added because drawText takes the baseline.
        painter.drawText(QPointF((width() - metrics.horizontalAdvance(empty)) / 2,
                                 headerHeight + (height() - headerHeight) / 2 + metrics.ascent() / 2),
                         empty);
    }
}

bool BoardColumn::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The tip's area is larger than the icon: the header's full height, from 4 pixels before
        // the plus to the column's right edge.
        if (QRectF(0, 0, width(), headerHeight).contains(help->pos()) &&
            help->pos().x() >= plusRect().left() - 4) {
            QToolTip::showText(help->globalPos(),
                               u"Use "_s + WorkspaceShortcuts::text(WorkspaceShortcuts::newWorkItem()) +
                                   u" to add a work item"_s,
                               this);
        } else {
            // Takes away a tip still showing from the plus once the pointer rests elsewhere.
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void BoardColumn::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of text is tested; what it says is not read until the drop.
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Qt sends the moves and the drop only to a widget that accepted the enter. Preview mode is
    // not tested here, so the column lights up there too, and dragMoveEvent then refuses.
    event->acceptProposedAction();
    setTargeted(true);
}

void BoardColumn::dragMoveEvent(QDragMoveEvent *event)
{
    // Preview mode never changes a status: the pointer says so before the drop.
    if (m_model.isDemo())
        event->ignore();
    else
        event->acceptProposedAction();
}

void BoardColumn::dragLeaveEvent(QDragLeaveEvent *)
{
    setTargeted(false);
}

void BoardColumn::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the highlight has to be cleared here, before
    // any early return.
    setTargeted(false);
    const QMimeData *data = event->mimeData();
    const std::optional<QString> id = droppedID(data->text(), data->hasText(), m_model.isDemo());
    if (!id) {
        event->ignore();
        return;
    }
    // Says that the column took the id, not that the new status was saved.
    event->acceptProposedAction();
    moveHere(*id);
}

void BoardColumn::moveHere(const QString &id)
{
    // The card shows that it is being saved, and moves when the saved work items are read back and
    // published; a refused or failed save is told in the window's notice.
    m_model.writes().changeStatus(id, m_status);
}

void BoardColumn::setTargeted(bool targeted)
{
    // Repeated calls with the same value cause no repaint.
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
}

} // namespace Pelmora
