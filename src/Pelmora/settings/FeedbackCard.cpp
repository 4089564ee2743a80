/*
 * Lays out a heading, a button and a short explanation, and passes the button's click on as the
 * card's own signal. The card opens nothing itself, so its owner must connect to that signal.
 */
#include "Pelmora/settings/FeedbackCard.h"

#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

FeedbackCard::FeedbackCard(QWidget *parent)
    : PelmCard(parent)
{
    setObjectName(u"feedback-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->addWidget(new KickerHeading(u"Feedback"_s, u"Send feedback"_s));
    row->addStretch(1);
    auto *open = new PelmButton(PelmButtonStyle::quiet, u"Open"_s);
    open->setObjectName(u"open-feedback"_s);
    // The visible "Open" does not say what it opens; a screen reader gets the fuller name.
    open->setAccessibleName(u"Open feedback"_s);
    row->addWidget(open, 0, Qt::AlignVCenter);
    column->addLayout(row);
    auto *detail = new PelmLabel(
        u"Report a bug, a confusing moment, or something missing. Opens a prefilled GitHub issue."_s,
        PelmFont::sans(11, QFont::Normal), &BrandColors::muted);
    detail->setWordWrap(true);
    column->addWidget(detail);
    // One signal is connected straight to the other, so no slot is needed in between.
    connect(open, &PelmButton::clicked, this, &FeedbackCard::openRequested);
}

} // namespace Pelmora
