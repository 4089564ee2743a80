#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"

#include <QList>
#include <QScrollArea>
#include <QStringList>

class QHBoxLayout;

namespace Pelmora {

class BoardColumn;
class WorkspaceModel;

// The status board of the planning area: the fixed status columns, then one for every other status
// among the records, side by side and scrolling sideways, as tall as the tallest column. A new list
// of records updates each column's cards in place; a column is made or removed only when its
// status comes or goes. A card's menu lists the columns and moves the card to the one chosen, as
// dropping it there does.
class PlanBoard final : public QScrollArea {
    Q_OBJECT

public:
    PlanBoard(WorkspaceModel &model, PageClock clock, QWidget *parent = nullptr);

    void setRecords(const QList<PelmCore::WorkRecord> &records);
    // The columns' statuses, in order.
    QStringList statuses() const;
    BoardColumn *column(const QString &status) const;
    // The cards' time-dependent texts are painted again.
    void repaintCards();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens `card`'s menu of the board's statuses at `globalPos`.
    void showMenu(const QModelIndex &card, const QPoint &globalPos);

    WorkspaceModel &m_model;
    const PageClock m_clock;
    QWidget *m_content;
    QHBoxLayout *m_row;
    QList<BoardColumn *> m_columns;
};

} // namespace Pelmora
