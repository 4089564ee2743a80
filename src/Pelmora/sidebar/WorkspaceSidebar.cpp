#include "Pelmora/sidebar/WorkspaceSidebar.h"

#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/shell/WorkspaceNavigation.h"
#include "Pelmora/sidebar/AppearanceMenuButton.h"
#include "Pelmora/sidebar/PelmWordmark.h"
#include "Pelmora/sidebar/SidebarFindButton.h"
#include "Pelmora/sidebar/SidebarIdentity.h"
#include "Pelmora/sidebar/SidebarNavItem.h"
#include "Pelmora/sidebar/SidebarRailFooter.h"
#include "Pelmora/sidebar/SidebarSectionHeader.h"
#include "Pelmora/sidebar/SidebarSettingsButton.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int brandRowHeight = 42;
constexpr int minimumGapAboveFooter = 8;

// A row of its own with the given margins around `content`.
QWidget *inset(QWidget *content, int horizontal, int top, int bottom, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(horizontal, top, horizontal, bottom);
    layout->setSpacing(0);
    content->setParent(row);
    layout->addWidget(content);
    return row;
}

} // namespace

WorkspaceSidebar::WorkspaceSidebar(WorkspaceModel &model, WorkspaceNavigation &navigation, QWidget *parent)
    : WorkspaceSidebar(model, navigation, PelmCore::AppBundle::main(), parent)
{}

WorkspaceSidebar::WorkspaceSidebar(WorkspaceModel &model, WorkspaceNavigation &navigation,
                                   PelmCore::AppBundle bundle, QWidget *parent)
    : PelmSurface(&BrandColors::sunken, parent)
    , m_model(model)
    , m_navigation(navigation)
    , m_bundle(std::move(bundle))
    , m_identity(new SidebarIdentity)
    , m_find(new SidebarFindButton)
    , m_sections(SidebarSection::enabledSections())
    , m_scroll(new PelmScrollArea(buildNavigation(m_sections), this))
    , m_footer(new SidebarRailFooter(versionText(m_bundle), this))
{
    setFixedWidth(columnWidth);

    auto *brandRow = new QWidget(this);
    brandRow->setFixedHeight(22 + brandRowHeight + 18);
    auto *brandLayout = new QHBoxLayout(brandRow);
    brandLayout->setContentsMargins(18, 22, 18, 18);
    brandLayout->addWidget(new PelmWordmark(m_bundle, brandRow), 0, Qt::AlignVCenter);
    brandLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(brandRow);
    layout->addWidget(inset(m_identity, 18, 0, 16, this));
    layout->addWidget(inset(m_find, 12, 0, 18, this));
    layout->addWidget(m_scroll, 1);
    layout->addSpacing(minimumGapAboveFooter);
    layout->addWidget(m_footer);

    connect(m_find, &QAbstractButton::clicked, this, [this] { m_navigation.setShowingFinder(true); });
    connect(m_footer->settingsButton(), &QAbstractButton::clicked, this,
            [this] { m_model.navigate(WorkspaceArea::settings); });
    connect(m_footer->appearanceMenu(), &AppearanceMenuButton::appearanceChosen, this,
            [this](const QString &appearance) { m_model.setAppearance(appearance); });
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        switch (field) {
        case WorkspaceModel::Field::area:
        case WorkspaceModel::Field::scope:
        case WorkspaceModel::Field::snapshots:
        case WorkspaceModel::Field::verifiedIdentity:
        case WorkspaceModel::Field::demoPerson:
        case WorkspaceModel::Field::editor:
        case WorkspaceModel::Field::selected:
        case WorkspaceModel::Field::appearance:
            sync();
            break;
        default:
            break;
        }
    });
    sync();
}

void WorkspaceSidebar::refreshTimeDependent()
{
    sync();
}

std::optional<int> WorkspaceSidebar::supportBadgeCount() const
{
    const auto &snapshots = m_model.snapshots();
    const auto tasks = snapshots.constFind(PelmCore::PelmCollection::tasks);
    const std::optional<PelmCore::CollectionSnapshot> snapshot =
        tasks == snapshots.cend() ? std::nullopt : std::make_optional(*tasks);
    if (!PelmCore::SourceFreshness::isCurrent(snapshot, QDateTime::currentDateTimeUtc()))
        return std::nullopt;
    // The support requests of the current scope that are not finished.
    return int(m_model.lists().openSupport().size());
}

QString WorkspaceSidebar::versionText(const PelmCore::AppBundle &bundle)
{
    const QJsonValue version = bundle.infoValue(u"CFBundleShortVersionString"_s);
    return u"v"_s + (version.isString() ? version.toString() : u"0.0"_s);
}

void WorkspaceSidebar::sync()
{
    const QList<SidebarSection> sections = SidebarSection::enabledSections();
    if (sections != m_sections) {
        m_sections = sections;
        // A brand change can change the sections while one of the old rows is being pressed: the
        // old list goes once control is back in the event loop.
        if (QWidget *old = m_scroll->takeWidget())
            old->deleteLater();
        QWidget *list = buildNavigation(sections);
        m_scroll->setWidget(list);
        // The scroll area gives a new widget a ground of its own; the sidebar's shows through.
        list->setAutoFillBackground(false);
    }

    if (!m_model.verifiedIdentity()) {
        m_identity->setIdentity(u"?"_s, u"Notion not verified"_s, u"Connect your own account"_s);
    } else {
        const QString name = m_model.lists().identityName();
        m_identity->setIdentity(
            name, name, m_model.isDemo() ? u"Example account · preview"_s : u"Signed in with Notion"_s);
    }

    m_find->setEnabled(!m_model.editor() && !m_model.selected());

    const std::optional<int> badge = supportBadgeCount();
    for (SidebarNavItem *row : std::as_const(m_rows)) {
        row->setSelected(row->area() == m_model.area());
        if (row->area() == WorkspaceArea::support)
            row->setBadge(badge);
    }

    m_footer->appearanceMenu()->setAppearance(m_model.appearance());
}

QWidget *WorkspaceSidebar::buildNavigation(const QList<SidebarSection> &sections)
{
    m_rows.clear();
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(10, 0, 10, 0);
    listLayout->setSpacing(2);
    for (const SidebarSection &section : sections) {
        auto *group = new QWidget(list);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        groupLayout->setSpacing(1);
        groupLayout->addWidget(new SidebarSectionHeader(section.title, group));
        for (const WorkspaceArea area : section.areas) {
            auto *row = new SidebarNavItem(area, group);
            connect(row, &QAbstractButton::clicked, this, [this, area] { m_model.navigate(area); });
            groupLayout->addWidget(row);
            m_rows.append(row);
        }
        listLayout->addWidget(group);
    }
    listLayout->addStretch(1);
    return list;
}

} // namespace Pelmora
