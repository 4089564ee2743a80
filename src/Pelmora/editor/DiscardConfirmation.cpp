/*
 * Lays an overlay over its parent, with a dimmed background and a centred card that holds the
 * question and two buttons. It starts hidden; present() fits it to the parent, shows it and puts
 * focus on the keep button, and an event filter on the parent keeps the fit. The answer leaves as
 * a signal only, and the overlay does not hide itself, so the receiver has to do that.
 */
#include "Pelmora/editor/DiscardConfirmation.h"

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

// The parent must not be null: the event filter is installed on it here, and its rectangle is used
// later. The two buttons start without a parent and get the card as theirs when their row joins
// its layout.
DiscardConfirmation::DiscardConfirmation(QWidget *parent)
    : QWidget(parent)
    , m_card(new PelmCard(this, 12))
    , m_keep(new PelmButton(PelmButtonStyle::primary, u"Keep editing"_s))
    , m_discard(new PelmButton(PelmButtonStyle::quiet, u"Discard changes"_s))
{
    setObjectName(u"editor-discard-confirmation"_s);
    setAccessibleName(u"Discard unsaved changes?"_s);
    // Hidden explicitly, so that showing the parent does not bring the overlay up with it.
    hide();

    // Centred by stretches rather than an alignment: aligned, the card got less height than its
    // wrapped message needs, and the message's second line was cut.
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_card);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    m_card->setFixedWidth(cardWidth);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(8);
    auto *title =
        new PelmLabel(u"Discard unsaved changes?"_s, PelmFont::sans(14, QFont::DemiBold), &BrandColors::ink);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *message = new PelmLabel(
        u"Discard this local draft? This does not undo changes already sent to the workspace."_s,
        PelmFont::sans(12, QFont::Normal), &BrandColors::muted);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_discard->setObjectName(u"editor-discard"_s);
    buttons->addWidget(m_discard);
    m_keep->setObjectName(u"editor-keep-editing"_s);
    buttons->addWidget(m_keep);
    column->addLayout(buttons);

    connect(m_keep, &PelmButton::clicked, this, &DiscardConfirmation::keepEditing);
    connect(m_discard, &PelmButton::clicked, this, &DiscardConfirmation::discard);
    parent->installEventFilter(this);
}

// Raised above its siblings before it is shown. Focus goes to the keep button, so Space as well as
// Return leaves the draft alone.
void DiscardConfirmation::present()
{
    setGeometry(parentWidget()->rect());
    raise();
    show();
    m_keep->setFocus(Qt::OtherFocusReason);
}

bool DiscardConfirmation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base class returns false, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DiscardConfirmation::keyPressEvent(QKeyEvent *event)
{
    // Return is the alert's default action, whichever of its buttons has the keyboard; Space
    // presses the focused one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT keepEditing();
        return;
    }
    // Other keys, Escape among them, are ignored by the base class and pass on to the parent.
    QWidget::keyPressEvent(event);
}

void DiscardConfirmation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at an alpha out of 255: 110 is about 43 percent for the dark scheme, 36 about 14
    // percent otherwise.
    painter.fillRect(rect(), QColor(0, 0, 0, colorScheme(*this) == ColorScheme::dark ? 110 : 36));
}

void DiscardConfirmation::mousePressEvent(QMouseEvent *event)
{
    // An alert: clicks beside it go nowhere.
    event->accept();
}

} // namespace Pelmora
