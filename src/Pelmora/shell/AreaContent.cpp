/*
 * Swaps the page in the detail column when the model's area, or whether that area is enabled,
 * changes. sync() reads both into a Shown value, and show() compares it with the last one, builds
 * a page through makePage() and wraps it in one of three frames. The constructor syncs once, so a
 * page and a Shown value exist before the accessors that rely on them can be called.
 */
#include "Pelmora/shell/AreaContent.h"

#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/collections/RecordsPage.h"
#include "Pelmora/contributions/ContributionsPage.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSurface.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/library/NotionLibraryView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/pulse/PulsePage.h"
#include "Pelmora/settings/SettingsPage.h"
#include "Pelmora/shell/AreaPlaceholderPage.h"
#include "Pelmora/support/SupportWorkspace.h"
#include "Pelmora/timeline/TimelinePage.h"
#include "Pelmora/today/TodayPage.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

AreaContent::AreaContent(WorkspaceModel &model, WorkspaceNavigation &navigation, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_navigation(navigation)
{
    setObjectName(u"area-content"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sync();
}

// Searches the page's whole widget tree at each call, so the result follows a page change; null
// when the page has no such field.
WorkspaceSearch *AreaContent::search() const
{
    return m_page->findChild<WorkspaceSearch *>();
}

void AreaContent::sync()
{
    const WorkspaceArea area = m_model.area();
    // The area is kept even when the fallback shows. With reports switched off this is {reports,
    // true}: Today is on screen, yet shownArea() still answers reports.
    show(Shown{area, !area.isEnabled()});
}

// Returns a page without a parent, so the caller must put it into a layout, which then owns it.
// Areas with a page of their own are matched before the general collection test and would keep
// that page even if they also had a collection.
QWidget *AreaContent::makePage(WorkspaceArea area)
{
    if (area == WorkspaceArea::overview) {
        auto *today = new TodayPage(m_model);
        connect(today, &TodayPage::sheetRequested, this, &AreaContent::sheetRequested);
        return today;
    }
    if (area == WorkspaceArea::settings) {
        auto *settings = new SettingsPage(
            m_model, SettingsTexts::AppSituation::of(PelmCore::AppBundle::main()), PelmCore::SecureStore());
        connect(settings, &SettingsPage::sheetRequested, this, &AreaContent::sheetRequested);
        return settings;
    }
    if (area == WorkspaceArea::reports)
        return new PulsePage(m_model);
    if (area == WorkspaceArea::contributions) {
        auto *contributions = new ContributionsPage(m_model, EvidenceServices::standard());
        connect(contributions, &ContributionsPage::sheetRequested, this, &AreaContent::sheetRequested);
        return contributions;
    }
    if (area == WorkspaceArea::timeline)
        return new TimelinePage(m_model);
    if (area == WorkspaceArea::library) {
        auto *library = new NotionLibraryView(m_model);
        // The page may be built after a focus request was signalled, so it takes the current value
        // first and follows later changes through the connection.
        library->search()->setFocusRequest(m_navigation.searchFocusRequest());
        connect(&m_navigation, &WorkspaceNavigation::searchFocusRequestChanged, library->search(),
                &WorkspaceSearch::setFocusRequest);
        connect(library, &NotionLibraryView::pageRequested, this, &AreaContent::libraryPageRequested);
        return library;
    }
    if (area == WorkspaceArea::support) {
        auto *desk = new SupportWorkspace(m_model, m_navigation);
        connect(desk, &SupportWorkspace::briefRequested, this, &AreaContent::supportBriefRequested);
        return desk;
    }
    if (area.collection())
        return new RecordsPage(m_model, m_navigation, area);
    return new AreaPlaceholderPage(area);
}

void AreaContent::show(const Shown &shown)
{
    // Equal values leave the page alone, so repeated syncs do not lose its state. Going from one
    // switched-off area to another does rebuild Today, since the area differs.
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Deleted later rather than at once, because the change of area may come from a signal of a
    // widget inside this frame that is still running.
    if (m_frame)
        m_frame->deleteLater();

    if (shown.fallback) {
        // The Today page stands in, without a width cap or a ground of its own.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
        column->setSpacing(20);
        m_page = makePage(WorkspaceArea::overview);
        column->addWidget(m_page);
        column->addStretch(1);
        m_frame = new PelmScrollArea(content);
    } else if (shown.area == WorkspaceArea::support) {
        // The support desk scrolls its own lists.
        auto *frame = new PelmSurface(&BrandColors::ground);
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
        m_page = makePage(shown.area);
        column->addWidget(m_page);
        m_frame = frame;
    } else {
        // The page at the top-leading corner, capped in width, over the ground.
        auto *content = new PelmSurface(&BrandColors::ground);
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        auto *capped = new QWidget;
        capped->setObjectName(u"page-frame"_s);
        capped->setMaximumWidth(pageWidthCap);
        auto *column = new QVBoxLayout(capped);
        column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
        column->setSpacing(20);
        m_page = makePage(shown.area);
        column->addWidget(m_page);
        column->addStretch(1);
        // The page takes all the width up to its cap, and the empty stretch takes the rest. At
        // 1600 the frame stops at 1480 and leaves 120 beside it; the insets of 28 leave the page
        // 1424.
        row->addWidget(capped, 1);
        row->addStretch(0);
        m_frame = new PelmScrollArea(content);
    }
    layout()->addWidget(m_frame);
}

} // namespace Pelmora
