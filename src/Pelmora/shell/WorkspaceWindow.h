/*
 * Declares the top-level window that creates the workspace view and the menu commands. The model
 * and navigation passed in must outlive it, because the view keeps references to both.
 */
#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QMainWindow>

#include <optional>

namespace Pelmora {

class UpdateController;
class WorkspaceCommands;
class WorkspaceModel;
class WorkspaceNavigation;
class WorkspaceView;

// The application's one window: the workspace view under the brand's name, with the menus.
class WorkspaceWindow final : public QMainWindow {
    Q_OBJECT

public:
    // Without the menu bar: a bar 24 pixels high inside the window makes it open at 1320 by 874.
    static constexpr QSize defaultSize{1320, 850};

    WorkspaceWindow(WorkspaceModel &model, WorkspaceNavigation &navigation, UpdateController &updates,
                    std::optional<bool> runningFromReadOnlyLocation, ColorScheme systemScheme,
                    QWidget *parent = nullptr);

    WorkspaceView *view() const { return m_view; }
    WorkspaceCommands *commands() const { return m_commands; }

private:
    WorkspaceView *m_view;
    WorkspaceCommands *m_commands;
};

} // namespace Pelmora
