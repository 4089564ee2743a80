#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/FittedListView.h"

#include <functional>

namespace Pelmora {

class RecordListModel;

// The rows of a project's or client's support requests: each a plate with the title, the owners
// and the status, as tall as the rows need. Clicking a row, or Return or Space on the current one,
// hands its request to `open`.
class RelatedSupportList final : public FittedListView {
    Q_OBJECT

public:
    using Open = std::function<void(const PelmCore::WorkRecord &)>;

    explicit RelatedSupportList(Open open, QWidget *parent = nullptr);

    RecordListModel *records() const { return m_records; }
    void setRecords(const QList<PelmCore::WorkRecord> &records);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openRow(const QModelIndex &index);

    Open m_open;
    RecordListModel *m_records;
};

} // namespace Pelmora
