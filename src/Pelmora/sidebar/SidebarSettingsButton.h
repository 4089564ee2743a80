#pragma once

#include <QAbstractButton>

namespace Pelmora {

// The rail footer's way to the settings area: a gear and "Settings" in the muted pair, without
// a background and without a selected look.
class SidebarSettingsButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit SidebarSettingsButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
