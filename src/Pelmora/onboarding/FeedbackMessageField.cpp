/*
 * Wraps a plain-text editor in a widget that paints the rounded ground and outline itself, so the
 * editor on top has to stay see-through. Focus events on the editor arrive through an event filter
 * and only cause a repaint; the paint then reads the focus and picks the outline's strength. The
 * colors are resolved against this widget, and the editor's palette is brought in line with them.
 */
#include "Pelmora/onboarding/FeedbackMessageField.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace Pelmora {

FeedbackMessageField::FeedbackMessageField(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
{
    setMinimumHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_editor);

    m_editor->setObjectName(u"feedback-message"_s);
    m_editor->setAccessibleName(u"Feedback message"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(PelmFont::sans(13, QFont::Normal));
    // Tab moves on to the next control, so it does not type a tab character into the message.
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(0);
    m_editor->viewport()->setAutoFillBackground(false);
    setFocusProxy(m_editor);
    m_editor->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &FeedbackMessageField::textChanged);
    applyColors();
}

QString FeedbackMessageField::text() const
{
    return m_editor->toPlainText();
}

bool FeedbackMessageField::eventFilter(QObject *watched, QEvent *event)
{
    // The outline shows where the keyboard is.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The focus event is only observed here and still goes on to the editor.
    return QWidget::eventFilter(watched, event);
}

void FeedbackMessageField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void FeedbackMessageField::paintEvent(QPaintEvent *)
{
    applyColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_editor->hasFocus();
    ContinuousRoundedRect::paintOutlined(painter, QRectF(rect()), 8, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(focused ? 0.6 : 0.22).resolved(*this));
}

// The editor draws over the field's own ground: no base of its own, text in the ink pair.
void FeedbackMessageField::applyColors()
{
    QPalette colors = m_editor->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    // Setting a palette makes the editor repaint, and this function also runs from paintEvent, so
    // an unchanged palette is left alone; otherwise one paint could keep bringing on the next.
    if (colors != m_editor->palette())
        m_editor->setPalette(colors);
}

} // namespace Pelmora
