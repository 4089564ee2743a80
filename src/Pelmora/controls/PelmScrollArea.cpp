#include "Pelmora/controls/PelmScrollArea.h"

#include "Pelmora/controls/PelmScrollBar.h"

namespace Pelmora {

PelmScrollArea::PelmScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The controls inside take focus, never the scrolling frame itself, which shows no mark.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new PelmScrollBar(Qt::Vertical));
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

} // namespace Pelmora
