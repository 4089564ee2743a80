/*
 * Assembles the main window: the workspace view becomes the central widget, the commands fill the
 * menu bar, and the opening size allows for that bar. The view has to exist before the commands,
 * which are built on its content area.
 */
#include "Pelmora/shell/WorkspaceWindow.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/shell/WorkspaceCommands.h"
#include "Pelmora/shell/WorkspaceView.h"

#include <QMenuBar>

namespace Pelmora {

WorkspaceWindow::WorkspaceWindow(WorkspaceModel &model, WorkspaceNavigation &navigation,
                                 UpdateController &updates, std::optional<bool> runningFromReadOnlyLocation,
                                 ColorScheme systemScheme, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("workspace-window"));
    setWindowTitle(PelmCore::Brand::current().appName);
    // Created without a parent; setCentralWidget then hands its ownership to the window.
    m_view = new WorkspaceView(model, navigation, runningFromReadOnlyLocation, systemScheme);
    setCentralWidget(m_view);
    m_commands = new WorkspaceCommands(model, navigation, updates, *m_view->content(), *this);
    m_commands->addMenus(*menuBar());
    // The default size is the content's; a menu bar inside the window comes on top of it.
    resize(defaultSize + QSize(0, menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height()));
}

} // namespace Pelmora
