#pragma once

#include <QTimer>
#include <QWidget>

namespace Pelmora {

// The reader's small indeterminate spinner while a page's text loads; it turns only while shown.
class ReaderSpinner final : public QWidget {
    Q_OBJECT

public:
    explicit ReaderSpinner(QWidget *parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return QSize(10, 10); }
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
