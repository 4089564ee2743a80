/*
 * Edits the workspace model's four support filters through drop-down menus. Data runs both ways:
 * sync() rebuilds each menu's choices and current value from the model, and a choice the user
 * makes is written straight to the model through the setter given when the menu was made. The
 * popup holds no filter values itself, so there is nothing to apply or discard when it closes.
 */
#include "Pelmora/support/SupportFiltersPopover.h"

#include "PelmCore/records/NotionID.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportDeskTexts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// Client and project menus: the choice shown is the record the filter names, in whichever form
// of its id the filter was set.
void fill(QComboBox &menu, const QList<SupportDeskTexts::Option> &options, const QString &current)
{
    QStringList texts;
    QVariantList values;
    // Without a match the filter's value is passed on as it stands, and an empty filter stays
    // empty.
    QString chosen = current;
    for (const SupportDeskTexts::Option &option : options) {
        texts.append(option.text);
        values.append(option.value);
        // Ids are compared as NotionID, not as text, so two spellings of one id match. The menu
        // then gets the option's own spelling, which is the one its item values hold.
        if (!current.isEmpty() && PelmCore::NotionID(option.value) == PelmCore::NotionID(current))
            chosen = option.value;
    }
    FilterPopup::fillMenu(menu, texts, values, chosen);
}

} // namespace

SupportFiltersPopover::SupportFiltersPopover(WorkspaceModel &model, QWidget *parent)
    : FilterPopup(panelWidth, parent)
    , m_model(model)
{
    setObjectName(u"support-filter-panel"_s);
    setAccessibleName(u"Filter requests"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->addWidget(new PelmLabel(u"Filter requests"_s, SupportDeskStyle::headline(), &BrandColors::ink));
    header->addStretch(1);
    m_done = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Done"_s, u"support-filters-done"_s);
    // Hiding is enough, as each choice has already reached the model.
    connect(m_done, &QAbstractButton::clicked, this, &QWidget::hide);
    header->addWidget(m_done);
    column->addLayout(header);

    auto *card = new PelmCard;
    QGridLayout *grid = menuGrid();
    grid->setContentsMargins(16, 16, 16, 16);
    card->setLayout(grid);
    m_client = addMenu(*grid, u"Client"_s, u"support-filter-client"_s, 0, &WorkspaceModel::setClientFilter);
    m_project =
        addMenu(*grid, u"Project"_s, u"support-filter-project"_s, 1, &WorkspaceModel::setProjectFilter);
    m_owner = addFilterMenu(*grid, u"Owner"_s, u"support-filter-owner"_s, 2, &WorkspaceModel::setOwnerFilter);
    m_priority = addFilterMenu(*grid, u"Priority"_s, u"support-filter-priority"_s, 3,
                               &WorkspaceModel::setPriorityFilter);
    column->addWidget(card);
    // Comes last because sync() fills all four menus through their pointers, which are set only by
    // the calls above.
    sync();
}

QComboBox *SupportFiltersPopover::addMenu(QGridLayout &grid, const QString &title, const QString &identifier,
                                          int index, void (WorkspaceModel::*write)(const QString &))
{
    QComboBox *menu = FilterPopup::addMenu(grid, title, identifier, index, 10);
    // QComboBox emits activated only when the user picks an item, not when code changes the
    // current one, so sync() can refill the menus without writing back to the model. The member
    // pointer lets one handler serve both the client and the project setter.
    connect(menu, &QComboBox::activated, this,
            [this, menu, write](int chosen) { (m_model.*write)(menu->itemData(chosen).toString()); });
    return menu;
}

QComboBox *SupportFiltersPopover::addFilterMenu(QGridLayout &grid, const QString &title,
                                                const QString &identifier, int index,
                                                void (WorkspaceModel::*write)(const FieldFilter &))
{
    QComboBox *menu = FilterPopup::addMenu(grid, title, identifier, index, 10);
    // As in addMenu, but owner and priority are FieldFilter values, so the item is turned back
    // into one by filterAt().
    connect(menu, &QComboBox::activated, this,
            [this, menu, write](int chosen) { (m_model.*write)(filterAt(*menu, chosen)); });
    return menu;
}

void SupportFiltersPopover::sync()
{
    const WorkspaceLists &lists = m_model.lists();
    // The filter goes to the options as well as to fill(), since a filter that no loaded client
    // has still needs a choice of its own to be shown.
    fill(*m_client, SupportDeskTexts::clientOptions(lists.clients(), m_model.clientFilter()),
         m_model.clientFilter());
    fill(*m_project, SupportDeskTexts::projectOptions(lists.projects(), m_model.projectFilter()),
         m_model.projectFilter());
    fillMenu(*m_owner, SupportDeskTexts::ownerOptions(lists.sourceOwners()), FieldFilter::Field::owner,
             m_model.ownerFilter());
    fillMenu(*m_priority, SupportDeskTexts::priorityOptions(), FieldFilter::Field::priority,
             m_model.priorityFilter());
}

} // namespace Pelmora
