#pragma once

#include <QTimer>
#include <QWidget>

namespace Pelmora {

// "Syncing" beside a small indeterminate spinner. The spinner turns only while the indicator is
// on screen; the header shows it only while a refresh runs.
class SyncingIndicator final : public QWidget {
    Q_OBJECT

public:
    explicit SyncingIndicator(QWidget *parent = nullptr);

    // Whether the spinner is turning.
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace Pelmora
