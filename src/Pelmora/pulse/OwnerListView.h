#pragma once

#include "Pelmora/pages/FittedListView.h"

namespace Pelmora {

// The owners of open work on their card: as tall as its rows, never scrolling, with a rule between
// rows indented from the leading edge. The rows only inform, so the list takes no clicks or focus.
class OwnerListView final : public FittedListView {
    Q_OBJECT

public:
    explicit OwnerListView(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
