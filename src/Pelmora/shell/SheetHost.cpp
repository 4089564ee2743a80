#include "Pelmora/shell/SheetHost.h"

#include "Pelmora/design/ColorScheme.h"
#include "Pelmora/shell/SheetFrame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace Pelmora {

namespace {

// Room between the window's top edge and a sheet, and around a sheet in a small window.
constexpr int topGap = 56;
constexpr int sideGap = 24;

} // namespace

SheetHost::SheetHost(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sheet-host"));
    hide();
    parent->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

void SheetHost::present(QWidget *sheet, std::function<void()> dismiss)
{
    clear();
    m_sheet = sheet;
    m_dismiss = std::move(dismiss);
    m_frame = new SheetFrame(sheet, this);
    setGeometry(parentWidget()->rect());
    place();
    m_frame->show();
    raise();
    show();
    // Keyboard work goes to the sheet: where it put the focus itself on showing, else its focus
    // proxy, else the host, which still hears Escape.
    if (sheet->focusWidget())
        return;
    if (QWidget *proxy = sheet->focusProxy() ? sheet->focusProxy() : sheet;
        proxy->focusPolicy() != Qt::NoFocus)
        proxy->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void SheetHost::clear()
{
    m_dismiss = nullptr;
    if (m_frame) {
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_frame = nullptr;
    m_sheet = nullptr;
    hide();
}

void SheetHost::dismiss()
{
    if (m_dismiss)
        m_dismiss();
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SheetHost::place()
{
    if (!m_frame)
        return;
    const QSize wanted = m_frame->sizeHint();
    const int width = std::min(wanted.width(), this->width() - 2 * sideGap);
    const int height = std::min(wanted.height(), this->height() - topGap - sideGap);
    m_frame->setGeometry((this->width() - width) / 2, topGap, width, height);
}

void SheetHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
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
