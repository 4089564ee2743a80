#include "Pelmora/shell/SheetHost.h"

#include "Pelmora/controls/GuardedSheet.h"
#include "Pelmora/controls/SheetFrame.h"
#include "Pelmora/design/ColorScheme.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// Room between the header and a sheet, and around a sheet in a small window.
constexpr int topGap = 12;
constexpr int sideGap = 24;

bool takesTab(const QWidget &widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) && widget.isEnabled() && widget.isVisible() &&
           !widget.focusProxy();
}

} // namespace

SheetHost::SheetHost(QWidget *header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    setObjectName(u"sheet-host"_s);
    hide();
    parent->installEventFilter(this);
}

void SheetHost::present(QWidget *sheet, const QString &title, std::function<void()> dismiss)
{
    if (m_frame) {
        // One sheet replaces another: the first one's opener still waits for focus.
        m_frame->hide();
        m_frame->deleteLater();
    } else {
        QWidget *focus = QApplication::focusWidget();
        m_opener = focus && parentWidget()->isAncestorOf(focus) && !isAncestorOf(focus) ? focus : nullptr;
    }
    m_sheet = sheet;
    m_dismiss = std::move(dismiss);
    m_frame = new SheetFrame(sheet, title.isEmpty() ? sheet->accessibleName() : title, this);
    setGeometry(parentWidget()->rect());
    place();
    blockBackground();
    m_frame->show();
    raise();
    show();
    qApp->installEventFilter(this);
    focusSheet();
    QAccessibleEvent opened(m_frame, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&opened);
}

void SheetHost::focusSheet()
{
    // Keyboard work goes to the sheet: where it put the focus itself on showing, else its focus
    // proxy, else its first control, else the frame, which still hears Escape.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_frame->isAncestorOf(focus))
        return;
    // A proxy may hand focus on to its own proxy, as a framed text area does to its editor: the
    // last of the chain is the control that takes it.
    QWidget *proxy = m_sheet->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    if (proxy && takesTab(*proxy)) {
        proxy->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget *> stops = tabStops();
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::OtherFocusReason);
    else
        m_frame->setFocus(Qt::OtherFocusReason);
}

void SheetHost::clear()
{
    m_dismiss = nullptr;
    if (!m_frame)
        return;
    qApp->removeEventFilter(this);
    QAccessibleEvent closed(m_frame, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&closed);
    m_frame->hide();
    m_frame->deleteLater();
    m_frame = nullptr;
    m_sheet = nullptr;
    hide();
    unblockBackground();
    if (QWidget *opener = std::exchange(m_opener, nullptr);
        opener && opener->isVisible() && opener->isEnabled())
        opener->setFocus(Qt::OtherFocusReason);
}

void SheetHost::dismiss()
{
    // A sheet that may hold unsaved input decides itself whether it goes, asks first or stays.
    if (auto *guarded = dynamic_cast<GuardedSheet *>(m_sheet.data())) {
        guarded->cancel();
        return;
    }
    if (m_dismiss)
        m_dismiss();
}

QList<QWidget *> SheetHost::tabStops() const
{
    QList<QWidget *> stops;
    if (!m_frame)
        return stops;
    // The window's focus chain keeps the order the sheet's controls were made in.
    for (QWidget *widget = m_frame->nextInFocusChain(); widget != m_frame;
         widget = widget->nextInFocusChain()) {
        if (m_frame->isAncestorOf(widget) && takesTab(*widget))
            stops.append(widget);
    }
    return stops;
}

void SheetHost::blockBackground()
{
    if (!m_blocked.isEmpty())
        return;
    for (QObject *child : parentWidget()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget == this || !widget->isEnabled())
            continue;
        widget->setEnabled(false);
        m_blocked.append(widget);
    }
}

void SheetHost::unblockBackground()
{
    for (const QPointer<QWidget> &widget : std::exchange(m_blocked, {})) {
        if (widget)
            widget->setEnabled(true);
    }
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible()) {
            setGeometry(parentWidget()->rect());
            place();
        }
        return QWidget::eventFilter(watched, event);
    }
    // Escape leaves the sheet from whichever of its controls has the keyboard.
    if (event->type() == QEvent::KeyPress && m_frame) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
            (widget == m_frame || m_frame->isAncestorOf(widget))) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetHost::place()
{
    if (!m_frame)
        return;
    // Hung below the header, so no line of it is cut by the sheet.
    const int top = m_header->mapTo(parentWidget(), QPoint(0, m_header->height())).y() + topGap;
    // The sheet's own size, not its layout's height for its width, which would cut a sheet short
    // of the size it asks for; a window with less room gets a frame that scrolls the sheet.
    const QSize wanted =
        m_sheet->sizeHint().expandedTo(m_sheet->minimumSize()).boundedTo(m_sheet->maximumSize());
    const int width = std::max(0, std::min(wanted.width(), this->width() - 2 * sideGap));
    const int height = std::max(0, std::min(wanted.height(), this->height() - top - sideGap));
    m_frame->setGeometry((this->width() - width) / 2, top, width, height);
}

void SheetHost::paintEvent(QPaintEvent *)
{
    // A dark window needs a deeper shade for the sheet to stand out.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, colorScheme(*this) == ColorScheme::dark ? 120 : 40));
}

void SheetHost::mousePressEvent(QMouseEvent *event)
{
    // A sheet is modal: clicks beside it go nowhere.
    event->accept();
}

} // namespace Pelmora
