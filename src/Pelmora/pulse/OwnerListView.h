#pragma once

#include <QListView>

namespace Pelmora {

// The owners of open work on their card: as tall as its rows, never scrolling, with a rule between
// rows indented from the leading edge. The rows only inform, so the list takes no clicks or focus.
class OwnerListView final : public QListView {
    Q_OBJECT

public:
    explicit OwnerListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
