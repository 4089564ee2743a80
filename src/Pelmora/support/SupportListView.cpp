#include "Pelmora/support/SupportListView.h"

#include "Pelmora/controls/PelmScrollBar.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/support/SupportRowDelegate.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace Pelmora {

SupportListView::SupportListView(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_records(new RecordListModel(this))
    , m_delegate(new SupportRowDelegate(model, std::move(clock), this))
{
    setObjectName(u"support-list"_s);
    setAccessibleName(u"Support requests"_s);
    m_records->setIdentifierPrefix(u"support-row-"_s);
    setModel(m_records);
    setItemDelegate(m_delegate);
    setVerticalScrollBar(new PelmScrollBar(Qt::Vertical, this));
    // Always there (drawn only when there is something to scroll), so rows never re-wrap.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // No ground of its own: the card's shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSpacing(0);
    // Rows of thousands of requests are measured in batches, so the first of them show at once; a
    // batch of rows never measured before stays within a frame, so typing goes on between batches.
    setLayoutMode(QListView::Batched);
    setBatchSize(50);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SupportListView::selectionWritten);
}

void SupportListView::setRecords(const QList<PelmCore::WorkRecord> &records)
{
    const QScopedValueRollback showing(m_showing, true);
    m_records->setRecords(records);
}

void SupportListView::showSelection(const std::optional<QString> &id)
{
    const QScopedValueRollback showing(m_showing, true);
    int row = -1;
    if (id) {
        const QList<PelmCore::WorkRecord> &records = m_records->records();
        for (int at = 0; at < records.size(); ++at) {
            if (records.at(at).id == *id) {
                row = at;
                break;
            }
        }
    }
    if (row < 0) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_records->index(row);
    if (selectionModel()->isSelected(index) && currentIndex() == index)
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void SupportListView::repaintRows()
{
    // Overdue marks and reasons follow the clock.
    m_delegate->forgetRows();
    viewport()->update();
}

void SupportListView::selectionWritten()
{
    if (m_showing)
        return;
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    if (chosen.isEmpty())
        return;
    m_model.setSupportSelection(chosen.first().data(RecordRoles::id).toString());
}

} // namespace Pelmora
