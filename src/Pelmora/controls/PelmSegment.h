#pragma once

#include <QAbstractButton>

namespace Pelmora {

// One segment of a `PelmSegmented`: its title on a rounded rectangle, the whole of which takes
// clicks. Checked while its option is the selection; the control, not a click, sets that.
class PelmSegment final : public QAbstractButton {
    Q_OBJECT

public:
    explicit PelmSegment(const QString &title, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}
};

} // namespace Pelmora
