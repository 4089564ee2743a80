/*
 * Lays a dimmed, initially hidden overlay with a centred card over its parent. present() sizes,
 * raises and shows it; from there either button or a key hides it and emits one of two signals.
 * The prompt drops no input itself: acting on discarded() is left to the listener. An event filter
 * on the parent keeps the overlay covering it as it resizes.
 */
#include "Pelmora/controls/DiscardPrompt.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ColorScheme.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int cardWidth = 360;

} // namespace

DiscardPrompt::DiscardPrompt(const Texts &texts, QWidget *parent)
    : QWidget(parent)
    , m_keep(new PelmButton(PelmButtonStyle::primary, u"Keep editing"_s))
    , m_discard(new PelmButton(PelmButtonStyle::quiet, texts.discard))
{
    setObjectName(texts.name + u"-discard-prompt"_s);
    setAccessibleName(texts.title);
    // A child not hidden explicitly would appear together with its parent, before present() is
    // called.
    hide();

    // Centred by stretches rather than an alignment: aligned, the card got less height than its
    // wrapped message needs, and the message's second line was cut.
    auto *card = new PelmCard(this, 12);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    card->setFixedWidth(cardWidth);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(8);
    auto *title = new PelmLabel(texts.title, PelmFont::sans(14, QFont::DemiBold), &BrandColors::ink);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *message = new PelmLabel(texts.message, PelmFont::sans(12, QFont::Normal), &BrandColors::muted);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_discard->setObjectName(texts.name + u"-discard"_s);
    buttons->addWidget(m_discard);
    m_keep->setObjectName(texts.name + u"-keep-editing"_s);
    buttons->addWidget(m_keep);
    column->addLayout(buttons);

    connect(m_keep, &PelmButton::clicked, this, &DiscardPrompt::keepEditing);
    // Hidden before the signal goes out, so listeners find the prompt already gone, just as in
    // keepEditing().
    connect(m_discard, &PelmButton::clicked, this, [this] {
        hide();
        Q_EMIT discarded();
    });
    // Needs a non-null parent, which is also the widget whose area the prompt covers.
    parent->installEventFilter(this);
}

void DiscardPrompt::present()
{
    // A child's geometry is in its parent's coordinates, so the parent's rect() fits where its
    // geometry() would add an offset.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // Focus moves off the sheet's fields, so typing no longer reaches them and Space presses the
    // harmless button.
    m_keep->setFocus(Qt::OtherFocusReason);
}

void DiscardPrompt::keepEditing()
{
    hide();
    Q_EMIT keptEditing();
}

bool DiscardPrompt::eventFilter(QObject *watched, QEvent *event)
{
    // Also runs while the prompt is hidden. The event is only observed: the base call's result
    // lets the parent handle its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DiscardPrompt::keyPressEvent(QKeyEvent *event)
{
    // Return is the alert's default action and Escape its cancel, whichever of its buttons has
    // the keyboard; Space presses the focused one.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        keepEditing();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DiscardPrompt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The alpha is out of 255: 110 covers about 43% in the dark scheme, 36 about 14% otherwise.
    painter.fillRect(rect(), QColor(0, 0, 0, colorScheme(*this) == ColorScheme::dark ? 110 : 36));
}

// QWidget's own handler would ignore the press, and Qt would then offer it to the sheet
// underneath.
void DiscardPrompt::mousePressEvent(QMouseEvent *event)
{
    // An alert: clicks beside it go nowhere.
    event->accept();
}

} // namespace Pelmora
