/*
 * Lays out a card whose middle switches between a content widget and an empty state. Subclasses
 * fill the content through addContent, then call showEmpty or showContent with each new set of
 * figures. The content is only hidden, never rebuilt, whereas the empty state is created and
 * deleted on demand.
 */
#include "Pelmora/today/TodayPanel.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/pages/FooterLink.h"
#include "Pelmora/pages/PanelTitle.h"

#include <QBoxLayout>

namespace Pelmora {

TodayPanel::TodayPanel(const QString &title, const QString &kicker, const QString &footer, QWidget *parent)
    : PelmCard(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new PanelTitle(title, kicker);
    column->addWidget(m_heading);
    column->addWidget(new HairlineRule);
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    column->addWidget(m_content);
    m_emptyLayout = new QVBoxLayout;
    m_emptyLayout->setContentsMargins(18, 0, 18, 0);
    column->addLayout(m_emptyLayout);
    // Takes up the spare height, which keeps the rule and footer at the bottom.
    column->addStretch(1);
    column->addWidget(new HairlineRule);
    m_footer = new FooterLink(footer);
    column->addWidget(m_footer);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TodayPanel::addContent(QWidget *widget)
{
    m_contentLayout->addWidget(widget);
}

void TodayPanel::showEmpty(const QString &icon, const QString &title, const QString &detail)
{
    m_content->hide();
    // The same words keep the existing widget, so repeated updates do not rebuild it.
    if (m_empty && m_empty->icon() == icon && m_empty->title() == title && m_empty->detail() == detail)
        return;
    // The empty state's words change only with the source's trust or the scope.
    delete m_empty;
    m_empty = new PelmEmptyState(icon, title, detail);
    m_emptyLayout->addWidget(m_empty);
}

void TodayPanel::showContent()
{
    delete m_empty;
    // emptyState() and the next showEmpty read this pointer, so it must not keep the deleted
    // widget's address.
    m_empty = nullptr;
    m_content->show();
}

} // namespace Pelmora
