#include "Pelmora/support/SupportFiltersPopover.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/support/SupportDeskStyle.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// Puts `options` in the menu when they changed and shows `current`, reporting nothing: a value
// the options lack leaves the menu without a choice rather than changing the filter.
void fill(QComboBox &menu, const QList<SupportDeskTexts::Option> &options, const QString &current)
{
    const QSignalBlocker quiet(&menu);
    bool same = menu.count() == options.size();
    for (int index = 0; same && index < menu.count(); ++index)
        same = menu.itemText(index) == options.at(index).text &&
               menu.itemData(index).toString() == options.at(index).value;
    if (!same) {
        menu.clear();
        for (const SupportDeskTexts::Option &option : options)
            menu.addItem(option.text, option.value);
    }
    menu.setCurrentIndex(menu.findData(current));
}

} // namespace

SupportFiltersPopover::SupportFiltersPopover(WorkspaceModel &model, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_model(model)
{
    setObjectName(u"support-filter-panel"_s);
    setAccessibleName(u"Filter requests"_s);
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->addWidget(new PelmLabel(u"Filter requests"_s, SupportDeskStyle::headline(), &BrandColors::ink));
    header->addStretch(1);
    m_done = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Done"_s, u"support-filters-done"_s);
    connect(m_done, &QAbstractButton::clicked, this, &QWidget::hide);
    header->addWidget(m_done);
    column->addLayout(header);

    auto *card = new PelmCard;
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_client = addMenu(grid, u"Client"_s, u"support-filter-client"_s, 0, &WorkspaceModel::setClientFilter);
    m_project =
        addMenu(grid, u"Project"_s, u"support-filter-project"_s, 1, &WorkspaceModel::setProjectFilter);
    m_owner = addMenu(grid, u"Owner"_s, u"support-filter-owner"_s, 2, &WorkspaceModel::setOwnerFilter);
    m_priority =
        addMenu(grid, u"Priority"_s, u"support-filter-priority"_s, 3, &WorkspaceModel::setPriorityFilter);
    column->addWidget(card);
    sync();
}

QComboBox *SupportFiltersPopover::addMenu(QGridLayout *grid, const QString &title, const QString &identifier,
                                          int index, void (WorkspaceModel::*write)(const QString &))
{
    auto *cell = new QVBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(new PelmLabel(title, PelmFont::sans(10.5, QFont::Medium), &BrandColors::muted));
    auto *menu = new QComboBox;
    menu->setObjectName(identifier);
    menu->setAccessibleName(title);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(10);
    menu->setMinimumHeight(24);
    connect(menu, &QComboBox::activated, this,
            [this, menu, write](int chosen) { (m_model.*write)(menu->itemData(chosen).toString()); });
    cell->addWidget(menu);
    grid->addLayout(cell, index / 2, index % 2);
    return menu;
}

void SupportFiltersPopover::sync()
{
    const WorkspaceLists &lists = m_model.lists();
    fill(*m_client, SupportDeskTexts::clientOptions(lists.clients(), m_model.clientFilter()),
         m_model.clientFilter());
    fill(*m_project, SupportDeskTexts::projectOptions(lists.projects(), m_model.projectFilter()),
         m_model.projectFilter());
    fill(*m_owner, SupportDeskTexts::ownerOptions(lists.sourceOwners()), m_model.ownerFilter());
    fill(*m_priority, SupportDeskTexts::priorityOptions(), m_model.priorityFilter());
}

void SupportFiltersPopover::popUp(const QWidget &anchor)
{
    sync();
    adjustSize();
    QPoint at = anchor.mapToGlobal(QPoint(0, anchor.height() + 6));
    if (const QScreen *screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
    show();
}

void SupportFiltersPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::ground().resolved(*this));
    painter.setPen(BrandColors::ink().opacity(0.2).resolved(*this));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SupportFiltersPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

} // namespace Pelmora
