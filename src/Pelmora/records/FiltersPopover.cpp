/*
 * Builds the filter panel of a records area and ties its menus to the workspace model. The
 * constructor makes the menus the area needs, connects each to a model setter and ends with sync,
 * which reads lists and filters back from the model. Choices travel as item text, so what a menu
 * shows is also what is written or parsed. popUp syncs again before it measures and places the
 * panel, and hiding it emits closed. The model is held by reference and has to outlive the panel.
 */
#include "Pelmora/records/FiltersPopover.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordsFilters.h"
#include "Pelmora/records/RecordsPageTexts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;
using PelmCore::DueFilter;

namespace Pelmora {

namespace {

constexpr int panelWidth = 440;

// Puts `items` in the menu when they changed and shows `current`, reporting nothing: a value the
// items lack leaves the menu without a choice rather than changing the filter.
void fill(QComboBox &menu, const QStringList &items, const QString &current)
{
    // Refilling changes the current index several times; blocked signals keep those steps from
    // reaching listeners.
    const QSignalBlocker quiet(&menu);
    QStringList shown;
    for (int index = 0; index < menu.count(); ++index)
        shown.append(menu.itemText(index));
    // Items are compared in order as well as by text, so a mere reordering also rebuilds the menu.
    if (shown != items) {
        menu.clear();
        menu.addItems(items);
    }
    // A missing value makes indexOf return -1, which clears the choice.
    menu.setCurrentIndex(int(items.indexOf(current)));
}

// The raw values serve as item texts, so the Due menu's handler can turn a picked text back into a
// case with fromRawValue.
QStringList dueItems()
{
    QStringList dues;
    for (const DueFilter due : DueFilter::allCases())
        dues.append(due.rawValue());
    return dues;
}

} // namespace

FiltersPopover::FiltersPopover(WorkspaceModel &model, WorkspaceArea area, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_model(model)
{
    setObjectName(u"records-filters"_s);
    setAccessibleName(u"Filters"_s);
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(new PelmLabel(u"Filters"_s, PelmFont::sans(13, QFont::DemiBold), &BrandColors::ink));
    header->addStretch(1);
    auto *reset = new PelmPlainButton(u"Reset"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::muted);
    reset->setObjectName(u"records-filters-reset"_s);
    reset->setAccessibleName(u"Reset"_s);
    reset->setMinimumHeight(24);
    QObject::connect(reset, &QAbstractButton::clicked, &model, [&model] { RecordsFilters::reset(model); });
    m_reset = reset;
    header->addWidget(reset);
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_status = addMenu(grid, u"Status"_s, 0);
    // activated comes only from a person's pick, not from setCurrentIndex, so sync can't write to
    // the model through it. The menu is a child of the panel, so the connection ends with the
    // panel and `this` stays valid in the handler; the model as context ends it if the model goes
    // first.
    QObject::connect(m_status, &QComboBox::activated, &model,
                     [this](int index) { m_model.setStatusFilter(m_status->itemText(index)); });
    // These three menus are made together or not at all, and sync relies on that.
    if (area == WorkspaceArea::projects || area == WorkspaceArea::plan) {
        m_priority = addMenu(grid, u"Priority"_s, 1);
        QObject::connect(m_priority, &QComboBox::activated, &model,
                         [this](int index) { m_model.setPriorityFilter(m_priority->itemText(index)); });
        m_owner = addMenu(grid, u"Owner"_s, 2);
        QObject::connect(m_owner, &QComboBox::activated, &model,
                         [this](int index) { m_model.setOwnerFilter(m_owner->itemText(index)); });
        m_due = addMenu(grid, u"Due"_s, 3);
        QObject::connect(m_due, &QComboBox::activated, &model, [this](int index) {
            // A text that matches no case leaves the due filter as it was.
            if (const auto due = DueFilter::fromRawValue(m_due->itemText(index)))
                m_model.setDueFilter(*due);
        });
    }
    column->addLayout(grid);

    m_projectRow = new QWidget;
    auto *project = new QHBoxLayout(m_projectRow);
    project->setContentsMargins(0, 0, 0, 0);
    m_projectTitle = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::ink);
    m_projectTitle->setObjectName(u"records-filters-project"_s);
    // Ignoring the title's own width hint lets it take just the room left beside the Clear button,
    // however long the project's name is.
    m_projectTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    project->addWidget(m_projectTitle, 1);
    auto *clearProject =
        new PelmPlainButton(u"Clear"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::muted);
    clearProject->setObjectName(u"records-filters-clear-project"_s);
    clearProject->setAccessibleName(u"Clear project"_s);
    clearProject->setMinimumHeight(24);
    // An empty project filter means no project, which sync reads as the sign to hide this row.
    QObject::connect(clearProject, &QAbstractButton::clicked, &model,
                     [&model] { model.setProjectFilter({}); });
    project->addWidget(clearProject);
    column->addWidget(m_projectRow);
    // Comes last because it fills the menus and sets the visibility of widgets created above.
    sync();
}

// Builds the title and menu without a parent; they become the panel's children once the grid joins
// its column layout. The object name follows from the title, so "Status" gives
// "records-filter-status", and index 3 lands in row 1, column 1.
QComboBox *FiltersPopover::addMenu(QGridLayout *grid, const QString &title, int index)
{
    auto *cell = new QVBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(new PelmLabel(title, PelmFont::sans(10.5, QFont::Medium), &BrandColors::muted));
    auto *menu = new QComboBox;
    menu->setObjectName(u"records-filter-"_s + title.toLower());
    menu->setAccessibleName(title);
    // The width hint follows the minimum length of 8 characters instead of the longest item, so a
    // long owner name can't stretch its column.
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(8);
    menu->setMinimumHeight(24);
    cell->addWidget(menu);
    grid->addLayout(cell, index / 2, index % 2);
    return menu;
}

void FiltersPopover::sync()
{
    const WorkspaceLists &lists = m_model.lists();
    m_reset->setVisible(lists.hasActiveFilters());
    fill(*m_status, RecordsPageTexts::statusItems(lists.sourceStatuses(), m_model.statusFilter()),
         m_model.statusFilter());
    // Testing one pointer is enough for all three menus, since the constructor makes them as a
    // group.
    if (m_priority) {
        fill(*m_priority, RecordsPageTexts::priorityItems(), m_model.priorityFilter());
        fill(*m_owner, RecordsPageTexts::ownerItems(lists.sourceOwners()), m_model.ownerFilter());
        fill(*m_due, dueItems(), m_model.dueFilter().rawValue());
    }
    const bool linked = !m_model.projectFilter().isEmpty();
    m_projectRow->setVisible(linked);
    if (linked)
        m_projectTitle->setText(
            u"Project: "_s + RecordsPageTexts::linkedProjectTitle(lists.projects(), m_model.projectFilter()));
}

void FiltersPopover::popUp(const QWidget &anchor)
{
    // Has to precede adjustSize: showing or hiding the project row changes the height to measure.
    sync();
    adjustSize();
    QPoint at = anchor.mapToGlobal(QPoint(0, anchor.height() + 6));
    if (const QScreen *screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen from 0 to 1919, a panel 440 wide can start no further right than 1479, so a
        // button at 1600 gets it at 1479. The inner max keeps the bounds in order when the screen
        // is narrower than the panel.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
    show();
}

void FiltersPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::ground().resolved(*this));
    painter.setPen(BrandColors::ink().opacity(0.2).resolved(*this));
    // The half-pixel inset centres the one-pixel line within the outermost pixels, so no side is
    // clipped.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FiltersPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

} // namespace Pelmora
