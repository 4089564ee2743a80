#pragma once

#include <QWidget>

namespace Pelmora {

// The chrome of a sheet: the ground pair with rounded corners, a faint outline and a soft
// shadow around its one content widget.
class SheetFrame final : public QWidget {
    Q_OBJECT

public:
    explicit SheetFrame(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
