#pragma once

#include <QWidget>

namespace Pelmora {

// A 1-point rule across the finder, in the ink pair at low opacity.
class FinderRule final : public QWidget {
    Q_OBJECT

public:
    explicit FinderRule(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
