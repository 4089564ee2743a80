#pragma once

#include <QListView>

namespace Pelmora {

// A list that is as tall as its rows and never scrolls itself: no frame, no selection of its own,
// no ground, and a height that follows every change of its model, so the card or page around it
// grows and shrinks with the rows.
class FittedListView : public QListView {
    Q_OBJECT

public:
    explicit FittedListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    bool hasHeightForWidth() const override { return true; }
    // The rows' heights as the delegate gives them at `width`.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace Pelmora
