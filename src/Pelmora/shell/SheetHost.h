#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace Pelmora {

// Presents one sheet at a time over the window: the window dims behind it and the sheet stands
// centred near the top, on the ground pair with rounded corners. Escape dismisses it. The host
// only shows what it is given; `dismiss` writes the state that asked for the sheet back, and the
// window then takes the sheet away with `clear`.
class SheetHost final : public QWidget {
    Q_OBJECT

public:
    explicit SheetHost(QWidget *parent);

    // Replaces any sheet on screen with `sheet`, which the host takes over.
    void present(QWidget *sheet, std::function<void()> dismiss);
    void clear();
    QWidget *sheet() const { return m_sheet; }
    // What Escape does: the sheet's own way out.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_sheet;
    std::function<void()> m_dismiss;
};

} // namespace Pelmora
