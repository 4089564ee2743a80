#pragma once

#include <QWidget>

namespace Pelmora {

// The chrome of a sheet: the ground pair with rounded corners, a faint outline and a soft
// shadow around its one content widget, which scrolls where the frame is lower than it. Assistive technology
// hears it as a dialog named `title`.
class SheetFrame final : public QWidget {
    Q_OBJECT

public:
    SheetFrame(QWidget *content, const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
