/*
 * Builds the sidebar column and keeps it in step with the model. User actions go out to the model
 * or the navigation; a model change that concerns the sidebar comes back through sync(), which
 * refreshes the identity, the find button, the rows and the footer, and rebuilds the list when the
 * enabled sections differ. Separately, each resize runs fitSpacing(), which compares the full
 * height with the height at hand and spreads one tightness from 0 to 1 over the blocks, headers
 * and footer. m_rows and m_headers describe the current list only and are refilled by
 * buildNavigation().
 */
#include "Pelmora/sidebar/WorkspaceSidebar.h"

#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/AccessibleRole.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/sidebar/AppearanceMenuButton.h"
#include "Pelmora/sidebar/PelmWordmark.h"
#include "Pelmora/sidebar/SidebarFindButton.h"
#include "Pelmora/sidebar/SidebarIdentity.h"
#include "Pelmora/sidebar/SidebarNavItem.h"
#include "Pelmora/sidebar/SidebarRailFooter.h"
#include "Pelmora/sidebar/SidebarSectionHeader.h"
#include "Pelmora/sidebar/SidebarSettingsButton.h"

#include <QBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int brandRowHeight = 42;
constexpr int minimumGapAboveFooter = 8;

// The room around the blocks above the list, with the full spacing and in a short window.
struct Spacing {
    int brandTop;
    int brandBottom;
    int identityBottom;
    int findBottom;
};
constexpr Spacing fullSidebarSpacing{22, 18, 16, 18};
constexpr Spacing tightSidebarSpacing{10, 8, 8, 8};
// What the tight spacing saves in each section header and in the footer.
constexpr int headerSaving = 10;
// Both figures repeat what the other classes' saving() returns at tightness 1: 14 - 4 = 10 for a
// header, 2 * (14 - 8) + 2 * (12 - 6) = 24 for the footer. A change to those insets must be made
// here too, since fitSpacing() divides by them.
constexpr int footerSaving = 24;

// Whole points, rounded up, so that a share of the tightness saves at least its share.
int easedRoom(int full, int tight, qreal tightness)
{
    return full - int(std::ceil(tightness * (full - tight)));
}

// A row of its own with the given margins around `content`.
QWidget *insetRow(QWidget *content, int horizontal, int top, int bottom, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(horizontal, top, horizontal, bottom);
    layout->setSpacing(0);
    // Content made without a parent gets its owner here: the row, which belongs to `parent` in
    // turn.
    content->setParent(row);
    layout->addWidget(content);
    return row;
}

// Keeps the horizontal margins as they are. The row must already have a layout.
void setVerticalMargins(QWidget &row, int top, int bottom)
{
    QMargins margins = row.layout()->contentsMargins();
    margins.setTop(top);
    margins.setBottom(bottom);
    row.layout()->setContentsMargins(margins);
}

} // namespace

WorkspaceSidebar::WorkspaceSidebar(WorkspaceModel &model, WorkspaceNavigation &navigation, QWidget *parent)
    : WorkspaceSidebar(model, navigation, PelmCore::AppBundle::main(), parent)
{}

// buildNavigation() runs inside the initialiser list and fills m_rows and m_headers, so the class
// must declare both ahead of m_scroll. In the same way m_sections and m_bundle must come before
// the members built from them.
WorkspaceSidebar::WorkspaceSidebar(WorkspaceModel &model, WorkspaceNavigation &navigation,
                                   PelmCore::AppBundle bundle, QWidget *parent,
                                   std::function<QDateTime()> now)
    : PelmSurface(&BrandColors::sunken, parent)
    , m_model(model)
    , m_navigation(navigation)
    , m_bundle(std::move(bundle))
    , m_now(std::move(now))
    , m_identity(new SidebarIdentity)
    , m_find(new SidebarFindButton)
    , m_brandRow(new QWidget(this))
    , m_identityRow(insetRow(m_identity, 18, 0, fullSidebarSpacing.identityBottom, this))
    , m_findRow(insetRow(m_find, 12, 0, fullSidebarSpacing.findBottom, this))
    , m_sections(SidebarSection::enabledSections())
    , m_scroll(new PelmScrollArea(buildNavigation(m_sections), this))
    , m_footer(new SidebarRailFooter(versionText(m_bundle), this))
{
    setFixedWidth(columnWidth);

    auto *brandLayout = new QHBoxLayout(m_brandRow);
    brandLayout->setContentsMargins(18, fullSidebarSpacing.brandTop, 18, fullSidebarSpacing.brandBottom);
    brandLayout->addWidget(new PelmWordmark(m_bundle, m_brandRow), 0, Qt::AlignVCenter);
    brandLayout->addStretch(1);
    // A fixed height leaves the wordmark exactly brandRowHeight between the margins, so it has to
    // be set again whenever they change.
    m_brandRow->setFixedHeight(fullSidebarSpacing.brandTop + brandRowHeight + fullSidebarSpacing.brandBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_brandRow);
    layout->addWidget(m_identityRow);
    layout->addWidget(m_findRow);
    // The list alone stretches, so it takes up spare height and keeps the footer at the bottom.
    layout->addWidget(m_scroll, 1);
    layout->addSpacing(minimumGapAboveFooter);
    layout->addWidget(m_footer);
    orderTabs();

    connect(m_find, &QAbstractButton::clicked, this, [this] { m_navigation.setShowingFinder(true); });
    connect(m_footer->settingsButton(), &QAbstractButton::clicked, this,
            [this] { m_model.navigate(WorkspaceArea::settings); });
    connect(m_footer->appearanceMenu(), &AppearanceMenuButton::appearanceChosen, this,
            [this](const QString &appearance) { m_model.setAppearance(appearance); });
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (follows(FieldGroup::sidebar, field))
            sync();
    });
    // Model changes alone trigger the connection above, so the first state is fetched here.
    sync();
}

void WorkspaceSidebar::resizeEvent(QResizeEvent *event)
{
    PelmSurface::resizeEvent(event);
    fitSpacing();
}

// The height the sidebar would need at tightness 0, whatever the present one. The hints of the
// list and the footer are already reduced by the tightness in force, so saving() is added back;
// without it each fit would judge by the result of the one before. The other blocks are counted
// with their full constants.
int WorkspaceSidebar::fullHeight() const
{
    return fullSidebarSpacing.brandTop + brandRowHeight + fullSidebarSpacing.brandBottom +
           m_identity->sizeHint().height() + fullSidebarSpacing.identityBottom + m_find->sizeHint().height() +
           fullSidebarSpacing.findBottom + m_scroll->widget()->sizeHint().height() + minimumGapAboveFooter +
           m_footer->sizeHint().height() + saving();
}

int WorkspaceSidebar::saving() const
{
    int saved = m_footer->saving();
    for (const SidebarSectionHeader *header : std::as_const(m_headers))
        saved += header->saving();
    return saved;
}

// Turns the missing height into a share of the most that can be saved. The four margins give 12 +
// 10 + 8 + 10 = 40, and three headers and the footer add 30 + 24, in all 94; a window 47 too short
// gets 0.5. A tall window gives a negative share, clamped to 0, and one too short even for the
// tight spacing stays at 1. The divisor is at least 64, even without headers.
void WorkspaceSidebar::fitSpacing()
{
    const Spacing &full = fullSidebarSpacing;
    const Spacing &tight = tightSidebarSpacing;
    const int mostSaved = full.brandTop - tight.brandTop + full.brandBottom - tight.brandBottom +
                          full.identityBottom - tight.identityBottom + full.findBottom - tight.findBottom +
                          int(m_headers.size()) * headerSaving + footerSaving;
    setTightness(std::clamp(qreal(fullHeight() - height()) / mostSaved, 0.0, 1.0));
}

void WorkspaceSidebar::setTightness(qreal tightness)
{
    // Most resizes of a tall window end here, with 0 again, and leave the layouts alone.
    if (tightness == m_tightness)
        return;
    m_tightness = tightness;
    const Spacing &full = fullSidebarSpacing;
    const Spacing &tight = tightSidebarSpacing;
    const int brandTop = easedRoom(full.brandTop, tight.brandTop, tightness);
    const int brandBottom = easedRoom(full.brandBottom, tight.brandBottom, tightness);
    setVerticalMargins(*m_brandRow, brandTop, brandBottom);
    // Must follow the new margins, or the wordmark would gain the room they give up. At 0.5 the
    // margins are 16 and 13 and the row is 71 high.
    m_brandRow->setFixedHeight(brandTop + brandRowHeight + brandBottom);
    setVerticalMargins(*m_identityRow, 0, easedRoom(full.identityBottom, tight.identityBottom, tightness));
    setVerticalMargins(*m_findRow, 0, easedRoom(full.findBottom, tight.findBottom, tightness));
    for (SidebarSectionHeader *header : std::as_const(m_headers))
        header->setTightness(tightness);
    m_footer->setTightness(tightness);
}

// Chains the find button, the rows in list order, Settings and the appearance menu. Without rows
// `previous` is still the find button, which then leads straight to Settings. Needed again after
// each rebuild, as new rows are not in the chain.
void WorkspaceSidebar::orderTabs()
{
    QWidget *previous = m_find;
    for (SidebarNavItem *row : std::as_const(m_rows)) {
        setTabOrder(previous, row);
        previous = row;
    }
    setTabOrder(previous, m_footer->settingsButton());
    setTabOrder(m_footer->settingsButton(), m_footer->appearanceMenu());
}

// Whether the tasks count as current depends on the clock, so the badge can change with no change
// in the model.
void WorkspaceSidebar::refreshTimeDependent()
{
    sync();
}

// No count at all unless the tasks snapshot is current, so that a stale number is not shown. A
// collection without a snapshot is passed on as an empty optional. A result of 0 is returned as
// such, and the row draws nothing for it.
std::optional<int> WorkspaceSidebar::supportBadgeCount() const
{
    const auto &snapshots = m_model.snapshots();
    const auto tasks = snapshots.constFind(PelmCore::PelmCollection::tasks);
    const std::optional<PelmCore::CollectionSnapshot> snapshot =
        tasks == snapshots.cend() ? std::nullopt : std::make_optional(*tasks);
    if (!PelmCore::SourceFreshness::isCurrent(snapshot, m_now()))
        return std::nullopt;
    // The support requests of the current scope that are not finished.
    return int(m_model.lists().openSupport().size());
}

// "1.4" becomes "v1.4"; a value that is not a string gives "v0.0".
QString WorkspaceSidebar::versionText(const PelmCore::AppBundle &bundle)
{
    const QJsonValue version = bundle.infoValue(u"CFBundleShortVersionString"_s);
    return u"v"_s + (version.isString() ? version.toString() : u"0.0"_s);
}

void WorkspaceSidebar::sync()
{
    const QList<SidebarSection> sections = SidebarSection::enabledSections();
    // The rows are kept while the sections are equal, so an ordinary model change does not replace
    // the row that has the keyboard.
    if (sections != m_sections) {
        m_sections = sections;
        // A brand change can change the sections while one of the old rows is being pressed: the
        // old list goes once control is back in the event loop.
        if (QWidget *old = m_scroll->takeWidget())
            old->deleteLater();
        // Also empties m_rows and m_headers, so nothing below reaches a row of the old list.
        QWidget *list = buildNavigation(sections);
        m_scroll->setWidget(list);
        // The scroll area gives a new widget a ground of its own; the sidebar's shows through.
        list->setAutoFillBackground(false);
        // New headers start at 0, and setTightness() would return early if the fit gives the same
        // value as before. They are brought level here, which also makes saving() right for the
        // fit that follows.
        for (SidebarSectionHeader *header : std::as_const(m_headers))
            header->setTightness(m_tightness);
        orderTabs();
        // The number of headers and the height of the list may both have changed, with no resize
        // to start a fit.
        fitSpacing();
    }

    if (!m_model.verifiedIdentity()) {
        m_identity->setIdentity(u"?"_s, u"Notion not verified"_s, u"Connect your own account"_s);
    } else {
        const QString name = m_model.lists().identityName();
        m_identity->setIdentity(
            name, name, m_model.isDemo() ? u"Example account · preview"_s : u"Signed in with Notion"_s);
    }

    // The finder can be opened only while the model has neither an editor nor a selected item.
    m_find->setEnabled(!m_model.editor() && !m_model.selected());

    const std::optional<int> badge = supportBadgeCount();
    for (SidebarNavItem *row : std::as_const(m_rows)) {
        // Settings has no row, so no row is selected while that area is shown.
        row->setSelected(row->area() == m_model.area());
        if (row->area() == WorkspaceArea::support)
            row->setBadge(badge);
    }

    m_footer->appearanceMenu()->setAppearance(m_model.appearance());
}

// Returns a list without a parent, which the caller hands to the scroll area. The two member lists
// are cleared first, and their order is that of the sections and areas, on which the tab order
// relies.
QWidget *WorkspaceSidebar::buildNavigation(const QList<SidebarSection> &sections)
{
    m_rows.clear();
    m_headers.clear();
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(10, 0, 10, 0);
    listLayout->setSpacing(2);
    for (const SidebarSection &section : sections) {
        // Heard as a list named by its section's title.
        auto *group = new QWidget(list);
        group->setAccessibleName(section.title);
        AccessibleRole::set(*group, QAccessible::List);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        groupLayout->setSpacing(1);
        auto *header = new SidebarSectionHeader(section.title, group);
        groupLayout->addWidget(header);
        m_headers.append(header);
        for (const WorkspaceArea area : section.areas) {
            auto *row = new SidebarNavItem(area, group);
            connect(row, &QAbstractButton::clicked, this, [this, area] { m_model.navigate(area); });
            // Return changes the area first and asks for the focus second, so the request concerns
            // the page just opened; a click leaves the focus request out.
            connect(row, &SidebarNavItem::returnPressed, this, [this, area] {
                m_model.navigate(area);
                m_navigation.requestPageFocus();
            });
            groupLayout->addWidget(row);
            m_rows.append(row);
        }
        listLayout->addWidget(group);
    }
    // Keeps the groups together at the top when the scroll area is taller than the list.
    listLayout->addStretch(1);
    return list;
}

} // namespace Pelmora
