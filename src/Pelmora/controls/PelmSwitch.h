#pragma once

#include <QCheckBox>

namespace Pelmora {

// An on/off switch with its label after it, drawn in the brand's pairs so it reads in both
// appearances: a capsule track, ink when on and the design system's control mark when off, with a
// round knob. The label is plain text; the whole row takes the click.
class PelmSwitch final : public QCheckBox {
    Q_OBJECT

public:
    explicit PelmSwitch(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint &position) const override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
