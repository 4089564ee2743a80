/*
 * Lays out a question card that stays hidden until `popUp` sizes, places and raises it. Both
 * buttons hide the card, but only "Discard" goes on to emit `discarded`, and what then happens to
 * the sheet is up to the listener. Return, Enter and Escape reaching the card take the hide-only
 * path.
 */
#include "Pelmora/meetings/MeetingDiscardPrompt.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace Pelmora {

MeetingDiscardPrompt::MeetingDiscardPrompt(QWidget *parent)
    : PelmCard(parent)
    , m_keepEditing(new PelmButton(PelmButtonStyle::primary, u"Keep editing"_s))
    , m_discard(new PelmButton(PelmButtonStyle::quiet, u"Discard"_s))
{
    setObjectName(u"meeting-discard"_s);
    setAccessibleName(u"Discard this meeting?"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(8);
    column->addWidget(
        new PelmLabel(u"Discard this meeting?"_s, PelmFont::sans(13, QFont::DemiBold), &BrandColors::ink));
    column->addWidget(new PelmLabel(u"Nothing has been saved to Notion yet."_s,
                                    PelmFont::sans(11, QFont::Normal), &BrandColors::muted));
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_discard->setObjectName(u"meeting-discard-confirm"_s);
    m_keepEditing->setObjectName(u"meeting-keep-editing"_s);
    buttons->addWidget(m_discard);
    buttons->addWidget(m_keepEditing);
    column->addLayout(buttons);
    // Focus given to the card itself lands on the button that loses nothing.
    setFocusProxy(m_keepEditing);
    hide();

    connect(m_keepEditing, &PelmButton::clicked, this, &QWidget::hide);
    connect(m_discard, &PelmButton::clicked, this, [this] {
        // Hidden before the signal goes out, so listeners run with the card already gone from
        // view.
        hide();
        Q_EMIT discarded();
    });
}

void MeetingDiscardPrompt::popUp()
{
    adjustSize();
    // The width is at least 360 and the height is the hint's own. Over a 900 by 700 parent, a hint
    // of 300 by 140 becomes 360 by 140 at x 270 and y 186: centred across, with a third of the
    // free height above.
    const QSize size = sizeHint().expandedTo(QSize(360, 0));
    resize(size);
    if (parentWidget())
        move((parentWidget()->width() - size.width()) / 2, (parentWidget()->height() - size.height()) / 3);
    show();
    raise();
    m_keepEditing->setFocus(Qt::OtherFocusReason);
}

void MeetingDiscardPrompt::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        hide();
        // Accepting the event stops the key here, so it isn't passed on to the parent widget as
        // well.
        event->accept();
        return;
    default:
        PelmCard::keyPressEvent(event);
    }
}

} // namespace Pelmora
