#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace Pelmora {

class SheetFrame;

// Presents one sheet at a time over the window as a modal dialog: the window dims behind it and
// the sheet hangs below the header, on the ground pair with rounded corners. While a sheet is on
// screen nothing behind it takes focus, keys or clicks: Tab cycles inside the sheet, Escape from
// any control in it dismisses it, and once it has gone focus returns to what had it before. The
// host only shows what it is given; `dismiss` writes the state that asked for the sheet back, and
// the window then takes the sheet away with `clear`.
class SheetHost final : public QWidget {
    Q_OBJECT

public:
    // `header`: the bar the sheets hang below, left readable above them.
    SheetHost(QWidget *header, QWidget *parent);

    // Replaces any sheet on screen with `sheet`, which the host takes over. `title` names the
    // dialog to assistive technology.
    void present(QWidget *sheet, const QString &title, std::function<void()> dismiss);
    void clear();
    QWidget *sheet() const { return m_sheet; }
    // What Escape does: the sheet's own way out, through its guard where it has one.
    void dismiss();
    // The controls Tab moves through while the sheet is on screen, in order.
    QList<QWidget *> tabStops() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    // Everything of the window beside the host stops taking input while a sheet is shown, and
    // takes it again once none is.
    void blockBackground();
    void unblockBackground();
    void focusSheet();

    QWidget *m_header;
    QPointer<SheetFrame> m_frame;
    QPointer<QWidget> m_sheet;
    std::function<void()> m_dismiss;
    // What had focus before the first sheet, and what the host switched off behind it.
    QPointer<QWidget> m_opener;
    QList<QPointer<QWidget>> m_blocked;
};

} // namespace Pelmora
