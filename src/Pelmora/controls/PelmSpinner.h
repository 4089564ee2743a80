#pragma once

#include <QTimer>
#include <QWidget>

class QPainter;

namespace Pelmora {

// The platform's mini indeterminate progress indicator: spokes in the muted pair fading behind a
// leading one. It turns only while it is on screen.
class PelmSpinner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 10;
    // How long each spoke leads, in milliseconds.
    static constexpr int stepInterval = 100;

    // Draws the spinner with its leading spoke at `step`, for views that paint one themselves.
    static void paint(QPainter &painter, const QRectF &bounds, int step, const QColor &color);
    // The step a spinner painted by a view shows now: the clock turns it, so the view need only
    // repaint it every `stepInterval`.
    static int currentStep();

    // `name`: what assistive technology hears, such as "Loading".
    explicit PelmSpinner(const QString &name, QWidget *parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return QSize(side, side); }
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
