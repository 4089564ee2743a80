#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/assistant/AssistantSession.h"
#include "Pelmora/controls/PelmSurface.h"
#include "Pelmora/controls/WorkspaceSheet.h"
#include "Pelmora/design/ColorScheme.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/sidebar/WorkspaceSidebar.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace Pelmora {

class AreaContent;
class NotionDocumentCache;
class NoticeBar;
class ReadOnlyBanner;
class SheetHost;
class WorkspaceHeader;
class WorkspaceNavigation;

// The content of the one window: the sidebar, the header, the read-only banner, the selected
// area's page, the notice bar and every sheet. It runs the launch refresh and the first-run
// onboarding decision, refreshes when the application comes back to the front with old data, and
// re-renders once a minute so that every age and freshness text follows the clock.
class WorkspaceView final : public PelmSurface {
    Q_OBJECT

public:
    using Sheet = WorkspaceSheet::Sheet;

    // What the sheets are shown from and write back to: the model's requests, the navigation's
    // finder flag and what the window keeps itself.
    struct SheetState {
        WorkspaceModel &model;
        WorkspaceNavigation &navigation;
        // The sheets pages ask for by a flag: assistant, AI settings, setup, onboarding, feedback.
        QSet<Sheet> flagged;
        // The record picked in the finder, opened once the finder has gone.
        std::optional<PelmCore::WorkRecord> finderRecord;
        // The support request whose investigation brief is asked for.
        std::optional<PelmCore::WorkRecord> briefRecord;
        // The shared page the library asks to read.
        std::optional<PelmCore::PelmWorkspacePage> libraryPage;
        // Asks for another sheet from inside one, as onboarding does for the sheets of its steps.
        std::function<void(Sheet)> present;
        // The window's assistant, which outlives its sheet, and the network access it shares.
        AssistantSession &assistant;
        // The page texts the readers of the sheets show, kept for the window's life.
        NotionDocumentCache &documents;
        // The page that last asked for a sheet of its own; gone once its area is left.
        QPointer<QWidget> page;
    };

    static constexpr int sidebarWidth = WorkspaceSidebar::columnWidth;
    static constexpr QSize minimumWindowSize{1180, 720};

    // `runningFromReadOnlyLocation`: whether the bundle's volume is read-only, absent when it
    // cannot be told. `systemScheme`: the appearance "System" stands for.
    WorkspaceView(WorkspaceModel &model, WorkspaceNavigation &navigation,
                  std::optional<bool> runningFromReadOnlyLocation, ColorScheme systemScheme,
                  QWidget *parent = nullptr);
    ~WorkspaceView() override;

    // View state the pages share.
    bool showFilters() const { return m_showFilters; }
    void setShowFilters(bool show) { m_showFilters = show; }
    // Whether the state asks for `sheet`; asking for it or dismissing it. The editor, the meeting
    // capture and the detail follow the model's requests: only dismissing them is the window's.
    bool isShowing(Sheet sheet) const;
    void setShowing(Sheet sheet, bool showing);
    // Asks for the investigation brief of a support request.
    void presentSupportBrief(const PelmCore::WorkRecord &record);
    // Asks for the sheet that reads a shared workspace page.
    void presentLibraryPage(PelmCore::PelmWorkspacePage page);
    // The sheet on screen, if any.
    std::optional<Sheet> shownSheet() const;
    const std::optional<PelmCore::WorkRecord> &finderRecord() const { return m_sheetState.finderRecord; }

    // The application came to the front: refresh when some collection's data is older than 900
    // seconds or has no read time. Never in preview mode.
    void applicationBecameActive();
    // The clock the activation test reads; the system clock unless a test sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The controls Tab moves through, in order: those of the sheet on screen, else the window's
    // from top to bottom and left to right: the sidebar, the header, the page, the notice bar.
    QList<QWidget *> tabStops() const;

    AreaContent *content() const { return m_content; }
    // The built page texts every reader in the window takes its documents from.
    NotionDocumentCache &documents() { return *m_documents; }
    SheetHost *sheetHost() const { return m_sheetHost; }

Q_SIGNALS:
    // Once a minute: time-dependent texts are recomputed. Changes no state.
    void clockTicked();

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void modelChanged(WorkspaceModel::Field field);
    void applyAppearance();
    void syncNotice();
    // Shows the sheet the state asks for, replacing or removing the one on screen.
    void syncSheets();
    void dismissSheet(Sheet sheet);
    void sheetClosed(Sheet sheet);
    void finderClosed();
    // Focuses the first control of the page on screen; with a sheet up, or on a page without
    // controls, the focus stays where it is.
    void focusPage();
    void identityChanged();
    QCoro::Task<> launch();
    void presentOnboardingIfNeeded();

    WorkspaceModel &m_model;
    WorkspaceNavigation &m_navigation;
    const std::optional<bool> m_runningFromReadOnlyLocation;
    const ColorScheme m_systemScheme;
    std::function<QDateTime()> m_clock;

    bool m_showFilters = false;
    AssistantSession m_assistantSession;
    // Made before the sheets and pages that read from it; the destructor removes those first.
    std::unique_ptr<NotionDocumentCache> m_documents;
    SheetState m_sheetState;
    std::optional<PelmCore::NotionIdentity> m_lastIdentity;
    bool m_launched = false;

    // What the sheet on screen was made for: its kind and the request or record it shows.
    struct ShownSheet {
        Sheet sheet;
        QString key;
        friend bool operator==(const ShownSheet &, const ShownSheet &) = default;
    };
    std::optional<ShownSheet> wantedSheet() const;
    std::optional<ShownSheet> m_shownSheet;

    WorkspaceSidebar *m_sidebar;
    WorkspaceHeader *m_header;
    ReadOnlyBanner *m_banner = nullptr;
    AreaContent *m_content;
    NoticeBar *m_noticeBar;
    SheetHost *m_sheetHost;
    QTimer *m_minuteTimer;
};

} // namespace Pelmora
