#pragma once

#include "Pelmora/pages/FittedListView.h"
#include "Pelmora/pages/PageClock.h"
#include "Pelmora/records/RecordRow.h"

namespace Pelmora {

class WorkspaceModel;

// A short list of records on a card: as tall as its rows, never scrolling itself, with a rule
// between rows. Clicking a row, or Return or Space on the current one, selects its record in the
// workspace model, which opens the record's detail. Works over any model answering RecordRoles.
class RecordListView final : public FittedListView {
    Q_OBJECT

public:
    // The rules between rows: how far they stay from each edge, and whether the last row has
    // one too.
    struct Dividers {
        qreal leadingInset = 16;
        qreal trailingInset = 0;
        bool afterLast = false;
    };

    RecordListView(WorkspaceModel &model, QAbstractItemDelegate *delegate, Dividers dividers,
                   QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The rows' time-dependent texts are painted again; rows, heights, current row and focus stay.
    void repaintRows();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void select(const QModelIndex &index);

    WorkspaceModel &m_model;
    Dividers m_dividers;
};

} // namespace Pelmora
