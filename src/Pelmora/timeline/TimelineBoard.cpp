#include "Pelmora/timeline/TimelineBoard.h"

#include "Pelmora/controls/PelmScrollBar.h"

#include <QEvent>
#include <QScrollBar>

namespace Pelmora {

TimelineBoard::TimelineBoard(QWidget *row, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A slim bar, shown only while the columns overflow: without a trackpad it is the way to the
    // later months.
    setHorizontalScrollBar(new PelmScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(row);
    viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The columns grow and shrink with their cards; the board follows.
    row->installEventFilter(this);
}

QSize TimelineBoard::sizeHint() const
{
    // Room for the bar whether it shows or not, so the page does not jump when a column appears.
    const int bar = horizontalScrollBar()->sizeHint().height();
    return QSize(widget()->sizeHint().width(), widget()->sizeHint().height() + bar);
}

QSize TimelineBoard::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

bool TimelineBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Pelmora
