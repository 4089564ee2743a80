/*
 * Shows one message and one action button in the middle of a card, and swaps both when the state
 * changes. The constructor lays down only two stretches; show() puts new widgets between them, and
 * a click sends out the action of the state shown last.
 */
#include "Pelmora/support/SupportEmptyPanel.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/support/SupportDeskStyle.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

SupportEmptyPanel::SupportEmptyPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"support-empty"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new PelmCard;
    outer->addWidget(card);
    m_column = new QVBoxLayout(card);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(12);
    m_column->addStretch(1);
    m_column->addStretch(1);
}

void SupportEmptyPanel::show(const SupportDeskTexts::EmptyState &state)
{
    // The first call has to go on even when its state equals the default one, since no widgets
    // exist yet. Later, an equal state keeps the widgets that stand.
    if (m_message && state == m_state)
        return;
    m_state = state;
    delete m_message;
    delete m_button;
    m_message = new PelmEmptyState(state.current ? u"magnifyingglass"_s : u"exclamationmark.circle"_s,
                                   state.title, state.message);
    m_message->setObjectName(u"support-empty-state"_s);
    // Index 1 lies between the two stretches; the button then follows at 2, so both stay centred.
    m_column->insertWidget(1, m_message);
    const bool primary = state.action == SupportDeskTexts::EmptyState::Action::connectionSettings;
    m_button = SupportDeskStyle::button(primary ? PelmButtonStyle::primary : PelmButtonStyle::quiet,
                                        state.button, u"support-empty-action"_s);
    connect(m_button, &QAbstractButton::clicked, this, [this] { Q_EMIT actionRequested(m_state.action); });
    m_column->insertWidget(2, m_button, 0, Qt::AlignHCenter);
}

} // namespace Pelmora
