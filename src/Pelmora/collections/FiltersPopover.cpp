/*
 * Shows the model's record filters as menus and writes each pick straight to the model, so the
 * panel holds no filter value of its own. The constructor builds the rows once, choosing the menus
 * by area, and ends with a first sync(). From then on sync() carries values the other way: it
 * refills the menus with the model's current choices and shows or hides Reset and the project row.
 */
#include "Pelmora/collections/FiltersPopover.h"

#include "Pelmora/collections/RecordsFilters.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordsPageTexts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>

using namespace Qt::StringLiterals;
using PelmCore::DueFilter;

namespace Pelmora {

namespace {

constexpr int panelWidth = 440;

// The due menu's items: each filter's title, which is also its raw value.
void fillDue(QComboBox &menu, DueFilter current)
{
    // Text and value are the same string here, so the data of a picked item can be turned back
    // into a filter with DueFilter::fromRawValue.
    QStringList texts;
    QVariantList values;
    for (const DueFilter due : DueFilter::allCases()) {
        texts.append(due.rawValue());
        values.append(due.rawValue());
    }
    FilterPopup::fillMenu(menu, texts, values, current.rawValue());
}

} // namespace

FiltersPopover::FiltersPopover(WorkspaceModel &model, WorkspaceArea area, QWidget *parent)
    : FilterPopup(panelWidth, parent)
    , m_model(model)
{
    setObjectName(u"records-filters"_s);
    setAccessibleName(u"Filters"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // The row and its widgets are made without a parent; they become the popup's children when the
    // row joins the column.
    auto *header = new QHBoxLayout;
    header->addWidget(new PelmLabel(u"Filters"_s, PelmFont::sans(13, QFont::DemiBold), &BrandColors::ink));
    header->addStretch(1);
    auto *reset = new PelmPlainButton(u"Reset"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::muted);
    reset->setObjectName(u"records-filters-reset"_s);
    reset->setAccessibleName(u"Reset"_s);
    reset->setMinimumHeight(24);
    // The header keeps the button's room while it is hidden, so the panel does not grow as it appears.
    QSizePolicy resetPolicy = reset->sizePolicy();
    resetPolicy.setRetainSizeWhenHidden(true);
    reset->setSizePolicy(resetPolicy);
    QObject::connect(reset, &QAbstractButton::clicked, &model, [&model] { RecordsFilters::reset(model); });
    m_reset = reset;
    header->addWidget(reset);
    column->addLayout(header);

    QGridLayout *grid = menuGrid();
    // The title also gives the object name: "Due" becomes "records-filter-due".
    const auto addMenu = [grid](const QString &title, int index) {
        return FilterPopup::addMenu(*grid, title, u"records-filter-"_s + title.toLower(), index, 8);
    };
    m_status = addMenu(u"Status"_s, 0);
    // QComboBox::activated comes from a user's pick and not from a change made in code, so
    // refilling the menus in sync() does not write back to the model.
    QObject::connect(m_status, &QComboBox::activated, &model,
                     [this](int index) { m_model.setStatusFilter(filterAt(*m_status, index)); });
    // These three menus are made together or not at all, which lets sync() test m_priority alone
    // before using the other two.
    if (area == WorkspaceArea::projects || area == WorkspaceArea::plan) {
        m_priority = addMenu(u"Priority"_s, 1);
        QObject::connect(m_priority, &QComboBox::activated, &model,
                         [this](int index) { m_model.setPriorityFilter(filterAt(*m_priority, index)); });
        m_owner = addMenu(u"Owner"_s, 2);
        QObject::connect(m_owner, &QComboBox::activated, &model,
                         [this](int index) { m_model.setOwnerFilter(filterAt(*m_owner, index)); });
        m_due = addMenu(u"Due"_s, 3);
        QObject::connect(m_due, &QComboBox::activated, &model, [this](int index) {
            // Item data that names no due filter leaves the model's filter as it was.
            if (const auto due = DueFilter::fromRawValue(m_due->itemData(index).toString()))
                m_model.setDueFilter(*due);
        });
    }
    column->addLayout(grid);

    m_projectRow = new QWidget;
    auto *project = new QHBoxLayout(m_projectRow);
    project->setContentsMargins(0, 0, 0, 0);
    m_projectTitle = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::ink);
    m_projectTitle->setObjectName(u"records-filters-project"_s);
    // With its width hint ignored, a long project title takes the room left beside Clear instead
    // of widening the panel.
    m_projectTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    project->addWidget(m_projectTitle, 1);
    auto *clearProject =
        new PelmPlainButton(u"Clear"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::muted);
    clearProject->setObjectName(u"records-filters-clear-project"_s);
    clearProject->setAccessibleName(u"Clear project"_s);
    clearProject->setMinimumHeight(24);
    QObject::connect(clearProject, &QAbstractButton::clicked, &model,
                     [&model] { model.setProjectFilter({}); });
    project->addWidget(clearProject);
    column->addWidget(m_projectRow);
    // Has to come last, since sync() uses the menus, Reset and the project row without checking
    // that they were made.
    sync();
}

void FiltersPopover::sync()
{
    const WorkspaceLists &lists = m_model.lists();
    m_reset->setVisible(lists.hasActiveFilters());
    fillMenu(*m_status, RecordsPageTexts::statusItems(lists.sourceStatuses(), m_model.statusFilter()),
             FieldFilter::Field::status, m_model.statusFilter());
    if (m_priority) {
        fillMenu(*m_priority, RecordsPageTexts::priorityItems(), FieldFilter::Field::priority,
                 m_model.priorityFilter());
        fillMenu(*m_owner, RecordsPageTexts::ownerItems(lists.sourceOwners()), FieldFilter::Field::owner,
                 m_model.ownerFilter());
        fillDue(*m_due, m_model.dueFilter());
    }
    const bool linked = !m_model.projectFilter().isEmpty();
    // While no project is linked the row is hidden and its old title stays, to be replaced before
    // the row is of use again.
    m_projectRow->setVisible(linked);
    if (linked)
        m_projectTitle->setText(
            u"Project: "_s + RecordsPageTexts::linkedProjectTitle(lists.projects(), m_model.projectFilter()));
}

} // namespace Pelmora
