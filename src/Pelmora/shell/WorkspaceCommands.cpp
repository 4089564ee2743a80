/*
 * Creates one QAction per command, gives it its shortcut where it has one, and routes it to the
 * model, the navigation, the updater or the application. The constructor makes the actions and
 * connects the signals that run `updateEnabled`, then calls it once so that the first state is
 * right too. `addMenus` places these same actions in a menu bar, so a command is enabled or
 * disabled in the menu and for its shortcut alike.
 */
#include "Pelmora/shell/WorkspaceCommands.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/model/EditorRequest.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/AboutDialog.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/update/UpdateController.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QShortcut>

#include <utility>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// The area commands in menu order; the digits follow the areas' places in the sidebar's first
// section, so Timeline's is 5 although it stands third.
const std::array<std::pair<WorkspaceArea, QKeySequence>, 5> &areaCommands()
{
    // Built on the first call and handed out by reference afterwards. Qt maps Qt::CTRL to the
    // Command key on macOS.
    static const std::array<std::pair<WorkspaceArea, QKeySequence>, 5> commands{{
        {WorkspaceArea::overview, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {WorkspaceArea::projects, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {WorkspaceArea::timeline, QKeySequence(Qt::CTRL | Qt::Key_5)},
        {WorkspaceArea::plan, QKeySequence(Qt::CTRL | Qt::Key_3)},
        {WorkspaceArea::support, QKeySequence(Qt::CTRL | Qt::Key_4)},
    }};
    return commands;
}

// The application menu's title, opened with Alt and its first letter; an "&" of the name's own
// shows as it stands.
QString mnemonicTitle(QString name)
{
    // Qt reads "&&" as a literal ampersand and a single "&" as the mnemonic mark, so the doubling
    // has to come before the mark is added: "R&D" becomes "&R&&D" and shows as "R&D" with R as its
    // key.
    name.replace(u'&', u"&&"_s);
    return u'&' + name;
}

// Sets only the collection; the other fields keep the defaults of EditorRequest.
EditorRequest newRecord(PelmCollection collection)
{
    EditorRequest request;
    request.collection = collection;
    return request;
}

} // namespace

// This object and its actions are children of the window and go with it. The model, the navigation
// and the content are held by reference, so they must be alive whenever a command runs.
WorkspaceCommands::WorkspaceCommands(WorkspaceModel &model, WorkspaceNavigation &navigation,
                                     UpdateController &updates, const AreaContent &content, QWidget &window)
    : QObject(&window)
    , m_model(model)
    , m_navigation(navigation)
    , m_content(content)
    , m_window(window)
{
    const QString appName = Brand::current().appName;

    m_about = action(u"About "_s + appName);
    // On macOS the role decides which place in the application menu Qt moves the action to,
    // whatever menu it was added to.
    m_about->setMenuRole(QAction::AboutRole);
    QObject::connect(m_about, &QAction::triggered, this, [this, appName] {
        AboutDialog about(appName, QApplication::applicationVersion(), &m_window);
        about.exec();
    });

    m_checkForUpdates = action(u"Check for Updates…"_s);
    m_checkForUpdates->setMenuRole(QAction::ApplicationSpecificRole);
    // Read once, here: `updateEnabled` leaves this action alone.
    m_checkForUpdates->setEnabled(updates.offersUpdates());
    QObject::connect(m_checkForUpdates, &QAction::triggered, &updates, &UpdateController::checkForUpdates);

    m_quit = action(u"Quit "_s + appName);
    m_quit->setMenuRole(QAction::QuitRole);
    // The platform's standard keys; where it defines none, the action has no shortcut.
    m_quit->setShortcut(QKeySequence::Quit);
    QObject::connect(m_quit, &QAction::triggered, qApp, &QApplication::quit);

    m_newWorkItem = action(u"New work item"_s);
    m_newWorkItem->setShortcut(WorkspaceShortcuts::newWorkItem());
    QObject::connect(m_newWorkItem, &QAction::triggered, this,
                     [this] { m_model.presentEditor(newRecord(PelmCollection::tasks)); });

    m_newProject = action(u"New project"_s);
    m_newProject->setShortcut(WorkspaceShortcuts::newProject());
    QObject::connect(m_newProject, &QAction::triggered, this,
                     [this] { m_model.presentEditor(newRecord(PelmCollection::projects)); });

    m_find = action(u"Find work or jump to workspace…"_s);
    m_find->setShortcut(WorkspaceShortcuts::find());
    QObject::connect(m_find, &QAction::triggered, this, [this] { m_navigation.setShowingFinder(true); });

    m_search = action(u"Search this workspace"_s);
    m_search->setShortcut(WorkspaceShortcuts::search());
    QObject::connect(m_search, &QAction::triggered, this, &WorkspaceCommands::searchWorkspace);

    for (const auto &[area, shortcut] : areaCommands()) {
        QAction *item = action(area.rawValue());
        item->setShortcut(shortcut);
        // `area = area` gives the lambda its own copy, which outlives the loop.
        QObject::connect(item, &QAction::triggered, this, [this, area = area] { m_model.navigate(area); });
        m_areas.append(item);
    }

    m_refresh = action(u"Refresh shared records"_s);
    m_refresh->setShortcut(WorkspaceShortcuts::refresh());
    QObject::connect(m_refresh, &QAction::triggered, this, [this] { m_model.refresh(); });

    m_connectionSettings = action(u"Connection settings"_s);
    QObject::connect(m_connectionSettings, &QAction::triggered, this,
                     [this] { m_model.navigate(WorkspaceArea::settings); });

    // `updateEnabled` reads four things: the editor request, the selected record, whether a save
    // is running and whether the finder shows. These connections cover all four; a new condition
    // there needs its own signal here, or the actions go stale.
    QObject::connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::editor || field == WorkspaceModel::Field::selected)
            updateEnabled();
    });
    QObject::connect(&model.writes(), &WriteGate::savingChanged, this, &WorkspaceCommands::updateEnabled);
    QObject::connect(&navigation, &WorkspaceNavigation::showingFinderChanged, this,
                     &WorkspaceCommands::updateEnabled);
    updateEnabled();
}

QAction *WorkspaceCommands::action(const QString &title)
{
    auto *item = new QAction(title, &m_window);
    // Shortcuts work from anywhere in the window, also while the menu bar is hidden or absent.
    item->setShortcutContext(Qt::WindowShortcut);
    // A parent alone does not make a shortcut work: the action has to be added to a widget, whose
    // window then sets where it is heard.
    m_window.addAction(item);
    return item;
}

// Each call appends the menus again, and another F10 shortcut for a bar inside the window, so a
// second call would double them.
void WorkspaceCommands::addMenus(QMenuBar &menuBar)
{
    QMenu *application = menuBar.addMenu(mnemonicTitle(Brand::current().appName));
    application->addAction(m_about);
    application->addAction(m_checkForUpdates);
    application->addSeparator();
    application->addAction(m_quit);

    QMenu *file = menuBar.addMenu(u"&File"_s);
    file->addAction(m_newWorkItem);
    file->addAction(m_newProject);

    QMenu *workspace = menuBar.addMenu(u"&Workspace"_s);
    workspace->addAction(m_find);
    workspace->addAction(m_search);
    workspace->addSeparator();
    for (QAction *area : m_areas)
        workspace->addAction(area);
    workspace->addSeparator();
    workspace->addAction(m_refresh);
    workspace->addAction(m_connectionSettings);

    // A menu bar the system shows elsewhere (macOS, a global menu) has keys of its own.
    if (menuBar.isNativeMenuBar())
        return;
    auto *openFirstMenu = new QShortcut(QKeySequence(Qt::Key_F10), &m_window);
    // The menu bar is also the connection's context, so the connection ends with it and the
    // captured reference is not used afterwards.
    QObject::connect(openFirstMenu, &QShortcut::activated, &menuBar, [&menuBar, application] {
        // Open as Alt and its letter open a menu: with its first command active.
        menuBar.setActiveAction(application->menuAction());
        application->setActiveAction(application->actions().constFirst());
    });
}

// A disabled action ignores its shortcut as well. With only a record's detail open, find and
// search are off while the two "new" commands stay on; with only the finder open, just search is
// off.
void WorkspaceCommands::updateEnabled()
{
    const bool editing = m_model.editor().has_value();
    const bool detailOpen = m_model.selected().has_value();
    m_newWorkItem->setEnabled(!editing && !m_model.writes().saving());
    m_newProject->setEnabled(!editing && !m_model.writes().saving());
    m_find->setEnabled(!editing && !detailOpen);
    m_search->setEnabled(!editing && !detailOpen && !m_navigation.showingFinder());
}

void WorkspaceCommands::searchWorkspace()
{
    // The page on screen keeps the search when it has a field of its own, as the library does;
    // from any other page the search goes to Team planning's.
    if (!m_content.search())
        m_model.navigate(WorkspaceArea::plan);
    // Asked for after the navigation, so that the model already names the area whose field is to
    // take the focus.
    m_navigation.requestSearchFocus();
}

} // namespace Pelmora
