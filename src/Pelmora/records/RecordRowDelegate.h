#pragma once

#include "Pelmora/pages/PageClock.h"
#include "Pelmora/records/RecordRow.h"
#include "Pelmora/records/RecordRowLayout.h"

#include <QAbstractItemDelegate>
#include <QHash>

namespace Pelmora {

class WorkspaceModel;

// Paints the one record row of every list of records, in the list's form: a status dot, the title
// in at most two lines with its meta line (and, in full, the attention line), then the owners,
// the priority, the short due date and, in full, a chevron on hover. Each paint reads the record
// against the model and the clock, so context titles, overdue marks and reasons are current.
// Texts are drawn as plain text, cut between whole characters; nothing overlaps at any width.
class RecordRowDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    RecordRowDelegate(const WorkspaceModel &model, RecordRow::Form form, PageClock clock = {},
                      QObject *parent = nullptr);

    RecordRow::Form form() const { return m_form; }
    // The row as painted now for the record at `index`.
    RecordRow row(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The due date's "Overdue" or "Due", the context's titles and the owners' names.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The row's height for `row` at `width`.
    int heightFor(const RecordRow &row, qreal width) const;

private:
    const WorkspaceModel &m_model;
    const RecordRow::Form m_form;
    const PageClock m_clock;
    const RecordRowStyle m_style;
    struct KeptHeight {
        RecordRow row;
        qreal width;
        int height;
    };
    mutable QHash<QString, KeptHeight> m_heights;
};

} // namespace Pelmora
