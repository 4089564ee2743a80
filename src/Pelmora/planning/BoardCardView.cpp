/*
 * Turns input on a column's cards into a selection in the workspace model, a drag that carries the
 * record id, or a request for the card's menu. A left press stores its card in m_pressed; either a
 * long enough move spends it on a drag or a release over the same card spends it on a selection,
 * so one gesture cannot do both. Separately, changes in the list model keep m_saving pointing at
 * the card being saved, and a timer repaints that card while there is one.
 */
#include "Pelmora/planning/BoardCardView.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/records/RowText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal previewPadding = 8;
constexpr qreal previewWidth = 240;

// The drag's picture: the title on a small raised card.
QPixmap dragPreview(const QString &title, const QWidget &view)
{
    const QFont font = PelmFont::sans(12, QFont::Normal);
    const QFontMetricsF metrics(font);
    const QString line = RowText::elided(RowText::flattened(title), font, previewWidth);
    const QSizeF size(std::ceil(metrics.horizontalAdvance(line)) + 2 * previewPadding,
                      std::ceil(metrics.height()) + 2 * previewPadding);
    const qreal ratio = view.devicePixelRatioF();
    // Allocated in device pixels, then given the ratio so that the painting below can stay in
    // logical units: at ratio 2 a card 117 wide gets 234 pixels.
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the area outside the rounded corners is not painted
    // over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ContinuousRoundedRect::paintOutlined(painter, QRectF(QPointF(), size), 6,
                                         BrandColors::raised().resolved(view),
                                         BrandColors::ink().opacity(0.2).resolved(view));
    painter.setFont(font);
    painter.setPen(BrandColors::ink().resolved(view));
    // drawText takes the baseline, so the ascent is added to the top padding.
    painter.drawText(QPointF(previewPadding, previewPadding + metrics.ascent()), line);
    return pixmap;
}

} // namespace

BoardCardView::BoardCardView(WorkspaceModel &model, QAbstractItemDelegate *delegate, QWidget *parent)
    : FittedListView(parent)
    , m_model(model)
{
    // A view does not take ownership of the delegate set on it; as its parent it deletes it.
    delegate->setParent(this);
    setItemDelegate(delegate);
    // Drags start here by hand; drops belong to the column around the cards.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Moves now arrive with no button held too, which is why mouseMoveEvent tests the button.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_spinner.setInterval(PelmSpinner::stepInterval);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        if (m_saving.isValid())
            viewport()->update(visualRect(m_saving));
    });
}

void BoardCardView::setModel(QAbstractItemModel *model)
{
    // The base class comes first because followSaving() reads the rows through model().
    FittedListView::setModel(model);
    if (!model)
        return;
    // Only the rows a change names are looked at: a publish may announce many.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                followSaving(topLeft.row(), bottomRight.row());
            });
    // These changes can add, drop or renumber rows, so all of them are read again instead of a
    // range.
    const auto all = [this] { followSaving(); };
    connect(model, &QAbstractItemModel::modelReset, this, all);
    connect(model, &QAbstractItemModel::rowsInserted, this, all);
    connect(model, &QAbstractItemModel::rowsRemoved, this, all);
    connect(model, &QAbstractItemModel::layoutChanged, this, all);
    followSaving();
}

void BoardCardView::followSaving()
{
    m_saving = QPersistentModelIndex();
    // Without a model or rows the range is 0 to -1: the loop does not run and the spinner stops.
    followSaving(0, model() ? model()->rowCount() - 1 : -1);
}

// Rows outside the range leave m_saving alone, and a row that no longer saves clears it only if it
// is still the one held. If saving passes from row 2 to row 5 and row 5 is announced first, the
// later news of row 2 does not undo it. With several saving rows in the range, the last one is
// kept.
void BoardCardView::followSaving(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex card = model()->index(row, 0);
        if (card.data(RecordRoles::saving).toBool())
            m_saving = card;
        else if (m_saving == card)
            m_saving = QPersistentModelIndex();
    }
    // A running timer is not started again: that would restart its interval, and frequent changes
    // could hold back the next step.
    if (!m_saving.isValid())
        m_spinner.stop();
    else if (!m_spinner.isActive())
        m_spinner.start();
}

void BoardCardView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    m_pressAt = event->position().toPoint();
    // Any other button clears the stored card, so only a left press can lead to a drag or a
    // selection. The index is persistent because the model may change before the release.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(m_pressAt) : QModelIndex();
}

void BoardCardView::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is across plus down: with a start distance of 10, a move of 6 and 4 begins the
    // drag.
    if (m_pressed.isValid() && event->buttons().testFlag(Qt::LeftButton) &&
        (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex dragged = m_pressed;
        // Cleared before the drag, which runs its own event loop until the drop, so that nothing
        // after it is taken for a click.
        m_pressed = QModelIndex();
        // A card being saved stays where it is until its write ends; the gesture is no click either.
        if (dragged.flags().testFlag(Qt::ItemIsDragEnabled))
            drag(dragged);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void BoardCardView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    QListView::mouseReleaseEvent(event);
    // Releasing over another card, or over none, selects nothing.
    if (pressed.isValid() && indexAt(event->position().toPoint()) == pressed)
        select(pressed);
}

void BoardCardView::keyPressEvent(QKeyEvent *event)
{
    // Without a current card these keys go on to QListView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        select(currentIndex());
        return;
    }
    // The menu key reaches the view as a context menu event; Shift+F10 is its stand-in on keyboards
    // without one.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        requestMenuFromKeyboard();
        return;
    }
    QListView::keyPressEvent(event);
}

void BoardCardView::contextMenuEvent(QContextMenuEvent *event)
{
    // A keyboard request is about the current card, not about whatever lies at the event's
    // position.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        requestMenuFromKeyboard();
        return;
    }
    const QModelIndex card = indexAt(event->pos());
    if (!card.isValid()) {
        // Ignored, so that Qt offers the event to the parent widget.
        event->ignore();
        return;
    }
    // Made current first, so that keys pressed afterwards act on the card whose menu was asked
    // for.
    setCurrentIndex(card);
    Q_EMIT menuRequested(card, event->globalPos());
}

void BoardCardView::requestMenuFromKeyboard()
{
    const QModelIndex card = currentIndex();
    if (!card.isValid())
        return;
    // Scrolling can move the card, so its rectangle is read only afterwards.
    scrollTo(card);
    Q_EMIT menuRequested(card, viewport()->mapToGlobal(visualRect(card).center()));
}

void BoardCardView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A new width can wrap titles into more or fewer lines, so the layout has to ask for the
    // height again.
    updateGeometry();
}

void BoardCardView::select(const QModelIndex &index)
{
    m_model.setSelected(index.data(RecordRoles::record).value<PelmCore::WorkRecord>());
}

void BoardCardView::drag(const QModelIndex &index)
{
    auto *data = new QMimeData;
    data->setText(index.data(RecordRoles::id).toString());
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object once it is over, so
    // neither is deleted here.
    drag->setMimeData(data);
    const QPixmap preview = dragPreview(index.data(Qt::DisplayRole).toString(), *this);
    drag->setPixmap(preview);
    // The hot spot is in logical pixels: a pixmap 64 pixels high at ratio 2 is 32 high, which puts
    // it at 16.
    drag->setHotSpot(QPoint(12, int(preview.deviceIndependentSize().height() / 2)));
    // Blocks until the drag ends. The result is not read and no row is removed here: the column
    // that takes the drop asks for the status change.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

} // namespace Pelmora
