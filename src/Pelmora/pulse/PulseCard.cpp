/*
 * Stacks a heading, the list and a slot for an empty state, and shows either the list or the empty
 * state. The empty state is made when needed and deleted when the list returns, so emptyState() is
 * null while the list shows.
 */
#include "Pelmora/pulse/PulseCard.h"

#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/pages/PanelTitle.h"

#include <QBoxLayout>

namespace Pelmora {

PulseCard::PulseCard(const QString &title, const QString &kicker, QWidget *list, QWidget *parent)
    : PelmCard(parent)
    , m_list(list)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new PanelTitle(title, kicker);
    column->addWidget(m_heading);
    column->addWidget(list);
    m_emptyLayout = new QVBoxLayout;
    m_emptyLayout->setContentsMargins(18, 0, 18, 12);
    column->addLayout(m_emptyLayout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PulseCard::showEmpty(const QString &icon, const QString &title, const QString &detail)
{
    m_list->hide();
    // The same words keep the widget that is there, so repeated calls on refresh don't rebuild it.
    if (m_empty && m_empty->icon() == icon && m_empty->title() == title && m_empty->detail() == detail)
        return;
    // The words change only with the source's trust or the scope.
    delete m_empty;
    m_empty = new PelmEmptyState(icon, title, detail);
    m_emptyLayout->addWidget(m_empty);
}

void PulseCard::showList()
{
    delete m_empty;
    m_empty = nullptr;
    m_list->show();
}

} // namespace Pelmora
