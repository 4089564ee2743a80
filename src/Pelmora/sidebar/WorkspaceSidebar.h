#pragma once

#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/controls/PelmSurface.h"
#include "Pelmora/sidebar/SidebarSection.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

namespace Pelmora {

class PelmScrollArea;
class SidebarFindButton;
class SidebarIdentity;
class SidebarNavItem;
class SidebarRailFooter;
class SidebarSectionHeader;
class WorkspaceModel;
class WorkspaceNavigation;

// The window's left column: the brand, who is signed in, "Find anything", the areas in their
// titled sections and the rail footer. It keeps no state of its own: it re-reads the model at
// each change, and writes only through `navigate`, the appearance and the finder flag. The
// support count depends on the clock as well, so the window asks for it again once a minute.
class WorkspaceSidebar final : public PelmSurface {
    Q_OBJECT

public:
    static constexpr int columnWidth = 232;

    WorkspaceSidebar(WorkspaceModel &model, WorkspaceNavigation &navigation, QWidget *parent = nullptr);
    // The version is read from `bundle`'s information file (tests lay one out); the time from `now`,
    // the system's clock unless a test pins it.
    WorkspaceSidebar(WorkspaceModel &model, WorkspaceNavigation &navigation, PelmCore::AppBundle bundle,
                     QWidget *parent = nullptr,
                     std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc);

    // Re-reads what the clock decides (the support count's freshness) and, with it, everything
    // else the sidebar shows, the brand's switches included.
    void refreshTimeDependent();

    // The open support requests of the current scope while the tasks are current; absent otherwise.
    std::optional<int> supportBadgeCount() const;
    // "v" and the bundle's short version when that is a string, else "v0.0".
    static QString versionText(const PelmCore::AppBundle &bundle);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    // Keyboard focus moves down the column: the finder button, the rows, then the footer.
    void orderTabs();
    // The height the column needs with the full spacing. A shorter window closes the spacing up
    // by just what it lacks, so that every row and the footer stay in view without scrolling and
    // no room is left over above the footer.
    int fullHeight() const;
    void fitSpacing();
    void setTightness(qreal tightness);
    int saving() const;
    // A new list of the sections' headers and rows; its rows become the ones `sync` keeps in step.
    QWidget *buildNavigation(const QList<SidebarSection> &sections);

    WorkspaceModel &m_model;
    WorkspaceNavigation &m_navigation;
    PelmCore::AppBundle m_bundle;
    std::function<QDateTime()> m_now;
    SidebarIdentity *m_identity;
    SidebarFindButton *m_find;
    QWidget *m_brandRow;
    QWidget *m_identityRow;
    QWidget *m_findRow;
    QList<SidebarNavItem *> m_rows;
    QList<SidebarSectionHeader *> m_headers;
    QList<SidebarSection> m_sections;
    PelmScrollArea *m_scroll;
    SidebarRailFooter *m_footer;
    qreal m_tightness = 0;
};

} // namespace Pelmora
