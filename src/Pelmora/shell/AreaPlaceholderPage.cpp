/*
 * Puts an empty-state panel for the given area on a card, with the area's id in the page's object
 * name.
 */
#include "Pelmora/shell/AreaPlaceholderPage.h"

#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmEmptyState.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

AreaPlaceholderPage::AreaPlaceholderPage(WorkspaceArea area, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"page-"_s + area.id());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *card = new PelmCard;
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(24, 24, 24, 24);
    inside->addWidget(new PelmEmptyState(area.icon(), area.rawValue(), area.subtitle()));
    column->addWidget(card);
    // Takes the spare height, so the card stays at the top instead of stretching down the page.
    column->addStretch(1);
}

} // namespace Pelmora
