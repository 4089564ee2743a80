#pragma once

#include <QListView>

namespace Pelmora {

class WorkspaceModel;

// The cards of one timeline column: as tall as its cards, never scrolling itself. Clicking a card,
// or Return or Space on the current one, selects its record in the workspace model, which opens
// the record's detail; hovering shows the title.
class TimelineCardList final : public QListView {
    Q_OBJECT

public:
    explicit TimelineCardList(WorkspaceModel &model, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void select(const QModelIndex &index);

    WorkspaceModel &m_model;
};

} // namespace Pelmora
