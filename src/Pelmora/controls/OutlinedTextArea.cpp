/*
 * Wraps a frameless, transparent QPlainTextEdit in a widget that paints the fill and the outline
 * itself, so the child supplies only text, caret and scrolling. Focus given to the wrapper goes to
 * the editor, whose focus events come back through the event filter to repaint the outline. Text
 * changes leave as edited() unless setText() is running, which m_setting marks.
 */
#include "Pelmora/controls/OutlinedTextArea.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>

namespace Pelmora {

OutlinedTextArea::OutlinedTextArea(const QString &name, int minimumHeight, const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_cornerRadius(look.cornerRadius)
{
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, look.vertical);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(look.margins);
    layout->addWidget(m_editor);

    m_editor->setAccessibleName(name);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(PelmFont::sans(look.fontSize, QFont::Normal));
    m_editor->setTabChangesFocus(true);
    // With no document margin, look.margins alone sets the gap between the field's edge and the
    // text.
    m_editor->document()->setDocumentMargin(0);
    m_editor->viewport()->setAutoFillBackground(false);
    setFocusProxy(m_editor);
    m_editor->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            Q_EMIT edited(m_editor->toPlainText());
    });
    applyColors();
}

QString OutlinedTextArea::text() const
{
    return m_editor->toPlainText();
}

void OutlinedTextArea::setText(const QString &text)
{
    // setPlainText() would also drop the undo history, so a listener can hand the text from
    // edited() straight back here without disturbing the typing.
    if (text == m_editor->toPlainText())
        return;
    // textChanged fires inside setPlainText(), so the flag must be up before the call and down
    // only after it.
    m_setting = true;
    m_editor->setPlainText(text);
    m_setting = false;
}

bool OutlinedTextArea::eventFilter(QObject *watched, QEvent *event)
{
    // The outline shows where the keyboard is.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The base returns false, so the editor still receives the focus event and handles it itself.
    return QWidget::eventFilter(watched, event);
}

void OutlinedTextArea::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void OutlinedTextArea::paintEvent(QPaintEvent *)
{
    // The brand can change without a PaletteChange, so the editor's colours are resolved again
    // before each paint.
    applyColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.55);
    const bool focused = m_editor->hasFocus();
    ContinuousRoundedRect::paintOutlined(painter, QRectF(rect()), m_cornerRadius,
                                         BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(focused ? 0.6 : 0.22).resolved(*this));
}

// The editor draws over the field's own ground: no base of its own, text in the ink pair.
void OutlinedTextArea::applyColors()
{
    QPalette colors = m_editor->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    // This runs on each paint; setting an unchanged palette would notify the editor and schedule
    // needless repaints.
    if (colors != m_editor->palette())
        m_editor->setPalette(colors);
}

} // namespace Pelmora
