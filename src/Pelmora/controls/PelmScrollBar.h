#pragma once

#include <QScrollBar>

#include <optional>

namespace Pelmora {

// A slim scroll bar: a rounded thumb in the subtle pair on no track, without arrows.
class PelmScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    explicit PelmScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF thumb() const;
    int valueAt(qreal position) const;

    std::optional<qreal> m_grab;
    bool m_hovered = false;
};

} // namespace Pelmora
