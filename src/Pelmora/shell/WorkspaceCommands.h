#pragma once

#include <QObject>

class QAction;
class QMenuBar;
class QWidget;

namespace Pelmora {

class AreaContent;
class UpdateController;
class WorkspaceModel;
class WorkspaceNavigation;

// The application's menu commands, one action each, with their shortcuts and the conditions
// that disable them. The actions live in the window, so their shortcuts work wherever the
// keyboard is inside it.
class WorkspaceCommands final : public QObject {
    Q_OBJECT

public:
    // `content` is the window's area content, whose page on screen the search command asks for its
    // search field.
    WorkspaceCommands(WorkspaceModel &model, WorkspaceNavigation &navigation, UpdateController &updates,
                      const AreaContent &content, QWidget &window);

    // Fills the menu bar: the application menu, File and Workspace. Where the menu bar is the
    // window's own, Alt and a title's letter open its menu and F10 the first one.
    void addMenus(QMenuBar &menuBar);

    QAction *checkForUpdates() const { return m_checkForUpdates; }
    QAction *newWorkItem() const { return m_newWorkItem; }
    QAction *newProject() const { return m_newProject; }
    QAction *find() const { return m_find; }
    QAction *search() const { return m_search; }
    QAction *refresh() const { return m_refresh; }

private:
    QAction *action(const QString &title);
    void updateEnabled();
    void searchWorkspace();

    WorkspaceModel &m_model;
    WorkspaceNavigation &m_navigation;
    const AreaContent &m_content;
    QWidget &m_window;
    QAction *m_about;
    QAction *m_checkForUpdates;
    QAction *m_quit;
    QAction *m_newWorkItem;
    QAction *m_newProject;
    QAction *m_find;
    QAction *m_search;
    QList<QAction *> m_areas;
    QAction *m_refresh;
    QAction *m_connectionSettings;
};

} // namespace Pelmora
