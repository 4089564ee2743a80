#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"

#include <QListView>

#include <optional>

namespace Pelmora {

class RecordListModel;
class SupportRowDelegate;
class WorkspaceModel;

// The support queue's request list: one scrolling list with single selection, bound to the
// model's selected request. Clicking a row or moving with the arrow keys writes the selection;
// a selection set elsewhere is shown without being written back. A publish updates the rows in
// place, so the scroll position and the selected row stay where they can.
class SupportListView final : public QListView {
    Q_OBJECT

public:
    SupportListView(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    RecordListModel *records() const { return m_records; }
    SupportRowDelegate *rowDelegate() const { return m_delegate; }
    // The requests to list, in their order.
    void setRecords(const QList<PelmCore::WorkRecord> &records);
    // Shows `id` as the selected row (none when absent or not listed), reporting nothing.
    void showSelection(const std::optional<QString> &id);
    // The rows' time-dependent texts are painted again.
    void repaintRows();

private:
    void selectionWritten();

    WorkspaceModel &m_model;
    RecordListModel *m_records;
    SupportRowDelegate *m_delegate;
    bool m_showing = false;
};

} // namespace Pelmora
