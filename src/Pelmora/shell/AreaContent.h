#pragma once

#include "Pelmora/model/WorkspaceArea.h"
#include "Pelmora/shell/WorkspaceView.h"

#include <QWidget>

#include <optional>

namespace Pelmora {

class WorkspaceModel;
class WorkspaceNavigation;
class WorkspaceSearch;

// The detail column's page for the selected area. A page is built anew whenever its area is
// entered and keeps its own state while the area stays selected; an area that is switched off
// shows the Today page instead.
class AreaContent final : public QWidget {
    Q_OBJECT

public:
    // The widest a page grows; wider windows show the ground beside it.
    static constexpr int pageWidthCap = 1480;
    static constexpr int pageInset = 28;

    AreaContent(WorkspaceModel &model, WorkspaceNavigation &navigation, QWidget *parent = nullptr);

    // The area whose page is on screen, and whether it shows in the switched-off fallback.
    WorkspaceArea shownArea() const { return m_shown->area; }
    bool showsFallback() const { return m_shown->fallback; }
    // The page widget itself (inside its frame).
    QWidget *page() const { return m_page; }
    // The page's own search field, which the search command focuses; none on a page without one.
    WorkspaceSearch *search() const;

    // Follows the model's area and the brand's switches.
    void sync();

Q_SIGNALS:
    // A page asks the window for a sheet.
    void sheetRequested(WorkspaceView::Sheet sheet);
    // The support desk asks for a request's investigation brief.
    void supportBriefRequested(const PelmCore::WorkRecord &record);
    // The library asks for the sheet that reads a shared page.
    void libraryPageRequested(PelmCore::PelmWorkspacePage page);

private:
    struct Shown {
        WorkspaceArea area;
        bool fallback;
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    QWidget *makePage(WorkspaceArea area);
    void show(const Shown &shown);

    WorkspaceModel &m_model;
    WorkspaceNavigation &m_navigation;
    std::optional<Shown> m_shown;
    QWidget *m_frame = nullptr;
    QWidget *m_page = nullptr;
};

} // namespace Pelmora
