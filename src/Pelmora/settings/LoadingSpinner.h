#pragma once

#include <QTimer>
#include <QWidget>

namespace Pelmora {

// A mini indeterminate progress indicator: an arc in the muted pair that turns while it is on
// screen.
class LoadingSpinner final : public QWidget {
    Q_OBJECT

public:
    explicit LoadingSpinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(12, 12); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace Pelmora
