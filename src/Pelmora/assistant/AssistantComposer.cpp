#include "Pelmora/assistant/AssistantComposer.h"

#include "Pelmora/assistant/AssistantModel.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollBar.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QAction>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int maximumLines = 5;
// The text's padding inside the field's rounded ground.
constexpr int sidePadding = 14;
constexpr int endPadding = 11;
// A frame this wide, left undrawn, keeps the scroll bar inside the outline and clear of the
// rounded corners: the scroll area lays its bars out inside its frame.
constexpr int outlineRoom = 3;
// Between the text and the scroll bar, while it shows.
constexpr int scrollBarGap = 2;

} // namespace

AssistantQuestionField::AssistantQuestionField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(u"assistant-input"_s);
    const QString prompt = u"Ask about projects, blockers, decisions, or next actions…"_s;
    setPlaceholderText(prompt);
    setAccessibleName(prompt);
    setFont(PelmFont::sans(14, QFont::Normal));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(outlineRoom);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new PelmScrollBar(Qt::Vertical));
    // The padding lies outside the viewport, so a scrolled line is cut at the padding's edge and
    // never under the outline; the scroll bar stays inside the outline.
    document()->setDocumentMargin(0);
    setViewportMargins(sidePadding - outlineRoom, endPadding - outlineRoom, sidePadding - outlineRoom,
                       endPadding - outlineRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // The field grows with its lines up to five, then scrolls.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        const int lines = int(document()->documentLayout()->documentSize().height());
        setFixedHeight(heightForLines(std::clamp(lines, 1, maximumLines)));
        const bool scrolls = lines > maximumLines;
        setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setViewportMargins(sidePadding - outlineRoom, endPadding - outlineRoom,
                           scrolls ? scrollBarGap : sidePadding - outlineRoom, endPadding - outlineRoom);
    });
    setFixedHeight(heightForLines(1));
    applyColors();
}

int AssistantQuestionField::heightForLines(int lines) const
{
    // A plain text document counts its height in lines. The editor rounds each block's height up
    // to whole pixels before it decides whether the last line is in sight, and wants one pixel
    // spare; a field any shorter scrolls its first line partly away.
    const QFontMetricsF metrics(font());
    const int line = int(std::ceil(std::max(metrics.lineSpacing(), metrics.height())));
    return lines * line + 1 + 2 * endPadding;
}

QSize AssistantQuestionField::sizeHint() const
{
    return QSize(400, height());
}

QSize AssistantQuestionField::minimumSizeHint() const
{
    return QSize(120, heightForLines(1));
}

void AssistantQuestionField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        Q_EMIT submitted();
        return;
    }
    if (enter && event->modifiers() == Qt::ControlModifier) {
        Q_EMIT commanded();
        return;
    }
    if (enter && event->modifiers() == Qt::ShiftModifier) {
        insertPlainText(u"\n"_s);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool AssistantQuestionField::event(QEvent *event)
{
    // The ground and outline take the whole field, padding and scroll bar included, in place of
    // the frame; the viewport inside draws the text alone.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ContinuousRoundedRect::paintOutlined(
            painter, QRectF(rect()), 9, BrandColors::raised().resolved(*this),
            BrandColors::ink().opacity(hasFocus() ? 0.6 : 0.22).resolved(*this));
        return true;
    }
    return QPlainTextEdit::event(event);
}

void AssistantQuestionField::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AssistantQuestionField::applyColors()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    colors.setColor(QPalette::Base, Qt::transparent);
    if (colors != palette())
        setPalette(colors);
}

AssistantComposer::AssistantComposer(AssistantModel &assistant, QWidget *parent)
    : QWidget(parent)
    , m_assistant(assistant)
    , m_field(new AssistantQuestionField)
    , m_send(new PelmButton(PelmButtonStyle::primary, QString()))
{
    setObjectName(u"assistant-composer"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_field, 1, Qt::AlignBottom);
    m_send->setObjectName(u"assistant-send"_s);
    m_send->setFixedSize(36, 36);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    column->addLayout(row);
    column->addWidget(new PelmLabel(u"Read-only · answers may be incomplete · verify before acting"_s,
                                    PelmFont::mono(8.5, QFont::Normal),
                                    [] { return BrandColors::subtle().opacity(0.8); }));

    // Ctrl+Return from anywhere in the sheet: the button's action, send or stop.
    auto *shortcut = new QAction(this);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(shortcut);
    connect(shortcut, &QAction::triggered, this, [this] {
        if (m_send->isEnabled())
            act();
    });
    connect(m_send, &PelmButton::clicked, this, &AssistantComposer::act);
    connect(m_field, &AssistantQuestionField::submitted, this, [this] { m_assistant.send(); });
    connect(m_field, &AssistantQuestionField::commanded, this, [this] {
        if (m_send->isEnabled())
            act();
    });
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        m_assistant.setInput(m_field->toPlainText());
        sync();
    });
    sync();
}

void AssistantComposer::act()
{
    if (m_assistant.busy())
        m_assistant.cancel();
    else
        m_assistant.send();
}

void AssistantComposer::sync()
{
    if (m_field->toPlainText() != m_assistant.input()) {
        const QSignalBlocker quiet(m_field);
        m_field->setPlainText(m_assistant.input());
    }
    const bool busy = m_assistant.busy();
    m_send->setSymbol(busy ? u"stop.fill"_s : u"arrow.up"_s);
    const QString help =
        busy ? u"Stop"_s
             : u"Send (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    m_send->setToolTip(help);
    m_send->setAccessibleName(help);
    m_send->setEnabled(busy || !m_assistant.input().trimmed().isEmpty());
}

} // namespace Pelmora
