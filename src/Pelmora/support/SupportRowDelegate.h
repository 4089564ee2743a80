#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"
#include "Pelmora/support/SupportRow.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QHash>

namespace Pelmora {

class WorkspaceModel;

// Paints one row of the support queue: the status badge and priority, the title in at most three
// lines, the relationship, the attention reasons and the context in at most two lines each, then
// the owner with the due date at the trailing edge. Each paint reads the request against the model
// and the clock, so overdue marks and reasons age with the window. Texts are drawn as plain text.
class SupportRowDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    SupportRowDelegate(const WorkspaceModel &model, PageClock clock = {}, QObject *parent = nullptr);

    // The row as painted now for the request at `index`.
    SupportRow row(const QModelIndex &index) const;
    // Rows are kept per request until the request, the records around it or the clock change.
    void forgetRows() const { m_rows.clear(); }
    int heightFor(const SupportRow &row, qreal width) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The title in full, for a title cut at three lines.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    struct Layout;

    const WorkspaceModel &m_model;
    const PageClock m_clock;
    struct KeptHeight {
        SupportRow row;
        qreal width;
        int height;
    };
    mutable QHash<QString, KeptHeight> m_heights;
    struct KeptRow {
        PelmCore::WorkRecord record;
        SupportRow row;
    };
    mutable QHash<QString, KeptRow> m_rows;
};

} // namespace Pelmora
