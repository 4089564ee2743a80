#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"

#include <QList>
#include <QWidget>

namespace Pelmora {

class BoardCardView;
class RecordListModel;
class WorkspaceModel;

// One status column of the planning board: a header with the status's symbol, name, card count and
// the hint for adding work, a rule, then the column's cards (or "Drop work here"). Dropping a card
// here hands its record id and this status to the model's status change. Only the column takes
// drops, and the dropped text is only ever read as a record id. The card whose record a write is
// saving says so until the write's re-read is shown or the write ends.
class BoardColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 274;
    static constexpr int minimumHeight = 420;

    BoardColumn(WorkspaceModel &model, const QString &status, const PageClock &clock,
                QWidget *parent = nullptr);

    const QString &status() const { return m_status; }
    void setRecords(const QList<PelmCore::WorkRecord> &records);
    RecordListModel *records() const { return m_records; }
    BoardCardView *cards() const { return m_cards; }
    // Whether a drag hovers over the column.
    bool targeted() const { return m_targeted; }
    // Moves the work item `id` to this column's status through the model's guarded status change:
    // what a drop of its card here does, and what choosing this column in a card's menu does.
    void moveHere(const QString &id);

    // The id a drop of `text` moves: its first line as it stands. Absent when nothing is to move:
    // in preview mode, or for no text or an empty first line.
    static std::optional<QString> droppedID(const QString &text, bool hasText, bool preview);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setTargeted(bool targeted);
    QRectF plusRect() const;

    WorkspaceModel &m_model;
    const QString m_status;
    RecordListModel *m_records;
    BoardCardView *m_cards;
    bool m_targeted = false;
};

} // namespace Pelmora
