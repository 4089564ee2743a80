#pragma once

#include <QWidget>

namespace Pelmora {

// The finder's bottom row: the keys that choose, open and close, and the "PELM COMMAND" mark.
class FinderHintBar final : public QWidget {
    Q_OBJECT

public:
    explicit FinderHintBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
