#pragma once

#include "Pelmora/pages/FittedListView.h"

namespace Pelmora {

class WorkspaceModel;

// The cards of one timeline column: as tall as its cards, never scrolling itself. Clicking a card,
// or Return or Space on the current one, selects its record in the workspace model, which opens
// the record's detail; hovering shows the title.
class TimelineCardList final : public FittedListView {
    Q_OBJECT

public:
    explicit TimelineCardList(WorkspaceModel &model, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void select(const QModelIndex &index);

    WorkspaceModel &m_model;
};

} // namespace Pelmora
