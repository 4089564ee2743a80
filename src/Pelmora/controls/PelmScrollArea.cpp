#include "Pelmora/controls/PelmScrollArea.h"

#include "Pelmora/controls/PelmScrollBar.h"

namespace Pelmora {

PelmScrollArea::PelmScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new PelmScrollBar(Qt::Vertical));
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

} // namespace Pelmora
