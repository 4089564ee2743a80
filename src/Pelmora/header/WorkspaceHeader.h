#pragma once

#include "Pelmora/controls/PelmSurface.h"
#include "Pelmora/model/WorkspaceArea.h"

class QAction;

namespace Pelmora {

class HeaderIconButton;
class HeaderTitle;
class PelmButton;
class PelmKicker;
class PelmSegmented;
class SyncingIndicator;
class WorkspaceModel;

// The bar at the top of the window's main column: where the user is, whose work the pages show,
// whether a refresh runs, and the window's standing actions. Everything it shows is read from the
// model whenever a field it depends on changes; it keeps no state of its own.
class WorkspaceHeader final : public PelmSurface {
    Q_OBJECT

public:
    explicit WorkspaceHeader(WorkspaceModel &model, QWidget *parent = nullptr);

    // Whether `area` offers the scope picker (and, in preview mode, the preview-person picker):
    // every area with a collection, and Today, Timeline, Support and Company pulse.
    static bool showsScope(WorkspaceArea area);

Q_SIGNALS:
    // The user asked for the workspace assistant, with the button or its shortcut.
    void assistantRequested();

protected:
private:
    void reload();
    void refresh();
    void recordMeeting();
    void create();

    WorkspaceModel &m_model;
    PelmKicker *m_kicker;
    HeaderTitle *m_title;
    PelmSegmented *m_scope;
    PelmSegmented *m_person;
    SyncingIndicator *m_syncing;
    HeaderIconButton *m_assistant;
    HeaderIconButton *m_refresh;
    PelmButton *m_recordMeeting;
    PelmButton *m_create;
    QAction *m_assistantShortcut;
    QAction *m_recordMeetingShortcut;
};

} // namespace Pelmora
