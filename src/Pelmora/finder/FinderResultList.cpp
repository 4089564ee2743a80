/*
 * Sets up a list view with its own row model and delegate, and reports clicks on enabled rows by
 * position. The view's own selection is off: the highlight lives in the row model, and the list
 * only scrolls to a result when told to. The height is a clamped preference that sizeHint passes
 * to the parent's layout.
 */
#include "Pelmora/finder/FinderResultList.h"

#include "Pelmora/controls/PelmScrollBar.h"
#include "Pelmora/finder/FinderResultModel.h"
#include "Pelmora/finder/FinderRowDelegate.h"

#include <QResizeEvent>

#include <algorithm>

namespace Pelmora {

FinderResultList::FinderResultList(const WorkspaceModel &model, QWidget *parent)
    : QListView(parent)
    , m_rows(new FinderResultModel(this))
{
    setModel(m_rows);
    setItemDelegate(new FinderRowDelegate(model, this));
    setVerticalScrollBar(new PelmScrollBar(Qt::Vertical, this));
    // Always there (drawn only when there is something to scroll), so rows never re-wrap.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows differ in height, so scrolling by whole items would move in uneven steps.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // The delegate tints the row under the mouse, which needs move events with no button held.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // No ground of its own: the sheet's shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(minimumHeight);
    setMaximumHeight(maximumHeight);

    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Captions carry no item flags, so a click on one ends here.
        if (index.flags().testFlag(Qt::ItemIsEnabled))
            Q_EMIT rowClicked(index.row());
    });
}

void FinderResultList::setPreferredHeight(int height)
{
    // Clamping before the comparison means that asking for 500 while 440 is held changes nothing
    // and costs no new layout.
    height = std::clamp(height, minimumHeight, maximumHeight);
    if (height == m_preferredHeight)
        return;
    m_preferredHeight = height;
    updateGeometry();
}

void FinderResultList::reveal(const QString &resultID)
{
    // An id that is not listed gives -1, and the scroll position stays as it is.
    const int position = m_rows->position(resultID);
    if (position >= 0)
        scrollTo(m_rows->index(position), QAbstractItemView::EnsureVisible);
}

QSize FinderResultList::sizeHint() const
{
    return QSize(QListView::sizeHint().width(), m_preferredHeight);
}

QSize FinderResultList::minimumSizeHint() const
{
    return QSize(QListView::minimumSizeHint().width(), minimumHeight);
}

void FinderResultList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Row heights follow the width (titles wrap): lay out now rather than after the view's delay.
    if (event->size().width() != event->oldSize().width())
        doItemsLayout();
}

} // namespace Pelmora
