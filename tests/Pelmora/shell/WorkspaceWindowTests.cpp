/*
 * Drives a real workspace window in preview mode with simulated keys and checks its menus,
 * shortcuts, command states and sheets. Each test builds its own Window, whose model, navigation
 * and update controller are handed to the window under test, then reads results back from the
 * model, the navigation or the widgets. Tests first verify that the window became active, since
 * their key presses would otherwise prove nothing. The brand is global, so a test that changes it
 * does so before building its Window, and it is put back after each test.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/shell/WorkspaceCommands.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "Pelmora/shell/WorkspaceWindow.h"
#include "Pelmora/update/UpdateController.h"
#include "Pelmora/update/UpdateFeedTransport.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// The window over a model in preview mode; updates are never offered there.
struct Window {
    explicit Window(const QString &folder)
        : model(NotionService(std::make_shared<const PelmTest::FakeNotionTransport>(), false),
                folder + u"/cache"_s, {u"--demo"_s})
        , updates(AppBundle(folder), {u"--demo"_s}, false, nullptr)
        , window(model, navigation, updates, false, ColorScheme::light)
    {
        // Tests take the first workspace task from these records, and constFirst() needs a list
        // that is not empty, so the demo data must hold at least one such task.
        model.loadDemo(std::nullopt);
        window.show();
        // Shortcuts reach only the active window.
        window.activateWindow();
        // The result is stored rather than checked here: a failing QVERIFY merely returns from the
        // function it is in, so in a constructor it would let the test run on. Each test therefore
        // starts with QVERIFY(window.active).
        active = QTest::qWaitForWindowActive(&window);
    }

    void press(const QKeySequence &keys) { QTest::keySequence(&window, keys); }

    // Declaration order matters. Members are built from top to bottom, so the window comes after
    // the three objects passed to it, and it is destroyed before them.
    WorkspaceModel model;
    WorkspaceNavigation navigation;
    UpdateController updates;
    WorkspaceWindow window;
    bool active = false;
};

// Flattens a menu into one string per action, so that order, separators, texts and shortcuts are
// compared in one go. The shortcut follows a space, as in "New work item Ctrl+N"; an action
// without one keeps the trailing space, as in "Connection settings ". toString() defaults to the
// portable format, so the key names do not vary with platform or language.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? u"-"_s
                                           : action->text() + u" "_s + action->shortcut().toString());
    return texts;
}

} // namespace

// Qt Test runs the private slots: initTestCase() once at the start, init() and cleanup() around
// every test and every data row. A slot ending in _data supplies the rows for the test of the same
// name.
class WorkspaceWindowTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Runs after a failed test too, so a brand replaced halfway through does not leak into what
    // runs next.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void opensUnderTheBrandNameAtItsDefaultSize();
    void menusHoldTheCommandsInOrder();
    void areaShortcutsNavigate_data();
    void areaShortcutsNavigate();
    void searchCommandFocusesTheAreaSearch_data();
    void searchCommandFocusesTheAreaSearch();
    void commandsAreDisabledWhileSheetsAreOpen();
    void newWorkItemWaitsForTheDetailToClose();
    void checkForUpdatesIsDisabledInPreview();
    void menusOpenFromTheKeyboard_data();
    void menusOpenFromTheKeyboard();
    void altAloneWalksTheMenuBar();

private:
    // Shared by all the tests, so every Window gets the same cache path below it. The folder is
    // deleted along with this object.
    QTemporaryDir m_folder;
};

void WorkspaceWindowTests::initTestCase()
{
    // A failure here keeps all the tests of the class from running.
    QVERIFY(m_folder.isValid());
    PelmTest::keepUserFoldersIn(m_folder);
}

void WorkspaceWindowTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

void WorkspaceWindowTests::opensUnderTheBrandNameAtItsDefaultSize()
{
    BrandConfig brand = Brand::current();
    // The markup must come through as literal characters in both the title and the menu text.
    brand.appName = u"Northwind <b>Desk</b>"_s;
    Brand::use(brand);
    Window window(m_folder.path());
    QVERIFY(window.active);
    QCOMPARE(window.window.windowTitle(), u"Northwind <b>Desk</b>"_s);
    // The size is the content's, below the menu bar.
    QCOMPARE(window.window.centralWidget()->size(), QSize(1320, 850));
    // Alt and its first letter open it.
    QCOMPARE(window.window.menuBar()->actions().constFirst()->text(), u"&Northwind <b>Desk</b>"_s);
}

void WorkspaceWindowTests::menusHoldTheCommandsInOrder()
{
    Window window(m_folder.path());
    QVERIFY(window.active);
    const QList<QAction *> menus = window.window.menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    // Menu 0 is the application menu, 1 is File and 2 is Workspace; the keyboard tests below use
    // the same positions.
    QCOMPARE(actionTexts(menus[1]->menu()),
             (QStringList{u"New work item Ctrl+N"_s, u"New project Ctrl+Shift+N"_s}));
    // The digits do not follow the menu order: Timeline has Ctrl+5 but stands between Projects and
    // Team planning.
    QCOMPARE(actionTexts(menus[2]->menu()), (QStringList{
                                                u"Find work or jump to workspace… Ctrl+K"_s,
                                                u"Search this workspace Ctrl+F"_s,
                                                u"-"_s,
                                                u"Today Ctrl+1"_s,
                                                u"Projects Ctrl+2"_s,
                                                u"Timeline Ctrl+5"_s,
                                                u"Team planning Ctrl+3"_s,
                                                u"Support Ctrl+4"_s,
                                                u"-"_s,
                                                u"Refresh shared records Ctrl+R"_s,
                                                u"Connection settings "_s,
                                            }));
    // Just the presence of this entry is checked, so other entries of the application menu can
    // change without breaking the test.
    QVERIFY(actionTexts(menus[0]->menu()).contains(u"Check for Updates… "_s));
}

void WorkspaceWindowTests::areaShortcutsNavigate_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("supportOn");
    QTest::addColumn<QString>("area");
    QTest::newRow("⌘2") << QKeySequence(Qt::CTRL | Qt::Key_2) << true << u"Projects"_s;
    QTest::newRow("⌘5") << QKeySequence(Qt::CTRL | Qt::Key_5) << true << u"Timeline"_s;
    QTest::newRow("⌘3") << QKeySequence(Qt::CTRL | Qt::Key_3) << true << u"Team planning"_s;
    QTest::newRow("⌘4") << QKeySequence(Qt::CTRL | Qt::Key_4) << true << u"Support"_s;
    // With the support feature off, Ctrl+4 must end on Today instead of opening Support.
    QTest::newRow("⌘4, support off") << QKeySequence(Qt::CTRL | Qt::Key_4) << false << u"Today"_s;
}

void WorkspaceWindowTests::areaShortcutsNavigate()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, supportOn);
    QFETCH(QString, area);
    BrandConfig brand = Brand::current();
    brand.features.support = supportOn;
    Brand::use(brand);
    Window window(m_folder.path());
    QVERIFY(window.active);
    // Sets the starting area explicitly, so the outcome does not depend on the area the model
    // opens in.
    window.model.navigate(WorkspaceArea::clients);
    window.press(keys);
    QCOMPARE(window.model.area().rawValue(), area);
}

// Where both names match, the page is expected to keep the search to itself. In the other rows the
// command has to move to Team planning before it can focus a search field.
void WorkspaceWindowTests::searchCommandFocusesTheAreaSearch_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("Today") << u"Today"_s << u"Team planning"_s;
    QTest::newRow("Settings") << u"Settings"_s << u"Team planning"_s;
    QTest::newRow("Contributions") << u"Contributions"_s << u"Team planning"_s;
    QTest::newRow("Support") << u"Support"_s << u"Support"_s;
    QTest::newRow("Projects") << u"Projects"_s << u"Projects"_s;
    QTest::newRow("Notion library, a page with its own search") << u"Notion library"_s << u"Notion library"_s;
}

void WorkspaceWindowTests::searchCommandFocusesTheAreaSearch()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Window window(m_folder.path());
    QVERIFY(window.active);
    // The result is dereferenced unchecked, so the "from" texts must be exact raw values of an
    // area.
    window.model.navigate(*WorkspaceArea::fromRawValue(from));
    window.press(QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(window.model.area().rawValue(), to);
    // The counter starts at 0 in a new navigation, so 1 means that one key press made exactly one
    // request.
    QCOMPARE(window.navigation.searchFocusRequest(), 1);
    // The keyboard is in the search field of the page on screen.
    const auto *search = window.window.view()->content()->page()->findChild<WorkspaceSearch *>();
    QVERIFY(search);
    // Focus may arrive after the key press has returned, so this keeps processing events until it
    // does or the wait runs out.
    QTRY_VERIFY(search->focused());
}

// Goes through three states in one window: finder open, editor open, detail open. The first two
// are closed again before the next begins, so each check sees the effect of a single sheet.
void WorkspaceWindowTests::commandsAreDisabledWhileSheetsAreOpen()
{
    Window window(m_folder.path());
    QVERIFY(window.active);
    WorkspaceCommands &commands = *window.window.commands();

    window.press(QKeySequence(Qt::CTRL | Qt::Key_K));
    QVERIFY(window.navigation.showingFinder());
    QVERIFY(!commands.search()->isEnabled());
    window.press(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Still 0: the disabled command made no request, although its shortcut was pressed.
    QCOMPARE(window.navigation.searchFocusRequest(), 0);
    window.navigation.setShowingFinder(false);

    window.press(QKeySequence(Qt::CTRL | Qt::Key_N));
    QVERIFY(window.model.editor());
    // Kept to show that the next shortcut does not replace the open editor; a new project would
    // bring another id and the projects collection.
    const QUuid first = window.model.editor()->id;
    QVERIFY(!commands.newWorkItem()->isEnabled());
    QVERIFY(!commands.newProject()->isEnabled());
    QVERIFY(!commands.find()->isEnabled());
    window.press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QCOMPARE(window.model.editor()->id, first);
    QCOMPARE(window.model.editor()->collection, PelmCollection::tasks);
    window.model.setEditor(std::nullopt);

    window.model.setSelected(window.model.lists().workspaceTasks().constFirst());
    QVERIFY(!commands.find()->isEnabled());
    QVERIFY(!commands.search()->isEnabled());
    // An open detail does not block creating records, because the command closes the detail first,
    // as the next test shows.
    QVERIFY(commands.newWorkItem()->isEnabled());
    QVERIFY(commands.refresh()->isEnabled());
}

void WorkspaceWindowTests::newWorkItemWaitsForTheDetailToClose()
{
    Window window(m_folder.path());
    QVERIFY(window.active);
    window.model.setSelected(window.model.lists().workspaceTasks().constFirst());
    window.press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The selection is already gone when the key press returns, while the editor may follow later;
    // hence a plain comparison here and a waiting one next.
    QCOMPARE(window.model.selected(), std::nullopt);
    QTRY_VERIFY(window.model.editor().has_value());
    QCOMPARE(window.model.editor()->collection, PelmCollection::projects);
    QCOMPARE(window.window.view()->shownSheet(), std::optional(WorkspaceView::Sheet::editor));
}

void WorkspaceWindowTests::checkForUpdatesIsDisabledInPreview()
{
    Window window(m_folder.path());
    QVERIFY(window.active);
    // The entry stays in the application menu in preview mode, but cannot be triggered.
    QVERIFY(!window.window.commands()->checkForUpdates()->isEnabled());
}

void WorkspaceWindowTests::menusOpenFromTheKeyboard_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("menu");
    QTest::newRow("F10, the first menu") << QKeySequence(Qt::Key_F10) << 0;
    // The application menu takes its Alt letter from the start of the brand name, so this row
    // depends on the default brand beginning with P.
    QTest::newRow("Alt+P, the application menu") << QKeySequence(Qt::ALT | Qt::Key_P) << 0;
    QTest::newRow("Alt+F, File") << QKeySequence(Qt::ALT | Qt::Key_F) << 1;
    QTest::newRow("Alt+W, Workspace") << QKeySequence(Qt::ALT | Qt::Key_W) << 2;
}

void WorkspaceWindowTests::menusOpenFromTheKeyboard()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, menu);
    Window window(m_folder.path());
    QVERIFY(window.active);
    QWidget *finder = window.window.findChild<QWidget *>(u"open-workspace-finder"_s);
    // Puts the focus on an ordinary control first, so the menu has to open from within the page.
    finder->setFocus(Qt::TabFocusReason);
    const QList<QAction *> menus = window.window.menuBar()->actions();
    QCOMPARE(menus.size(), 3);

    window.press(keys);
    QMenu *opened = menus.at(menu)->menu();
    QCOMPARE(QApplication::activePopupWidget(), opened);
    // The arrows go on to the menu's commands: the first is active.
    QCOMPARE(opened->activeAction(), opened->actions().constFirst());
    // Closes the popup before the Window goes away, so that none is left open for the next row.
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(!opened->isVisible());
}

// A tap of Alt puts the menu bar under the keyboard, the first title highlighted; the arrows move
// along it and Down opens the menu under them. Escape gives the focus back.
void WorkspaceWindowTests::altAloneWalksTheMenuBar()
{
    Window window(m_folder.path());
    QVERIFY(window.active);
    QWidget *finder = window.window.findChild<QWidget *>(u"open-workspace-finder"_s);
    finder->setFocus(Qt::TabFocusReason);
    QMenuBar *bar = window.window.menuBar();
    const QList<QAction *> menus = bar->actions();

    // No other key comes between press and release, which makes this a tap and not an Alt+letter
    // shortcut.
    QTest::keyPress(finder, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(finder, Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->activeAction(), menus.at(0));

    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), menus.at(1));
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(QApplication::activePopupWidget(), menus.at(1)->menu());

    // Two steps back: the first Escape closes the open menu, the second makes the bar give up the
    // keyboard, which returns to the control that had it before Alt.
    QTest::keyClick(menus.at(1)->menu(), Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), finder);
}

// The moc include has to follow the class, because a Q_OBJECT class defined in a source file needs
// its generated code compiled in that same file.
PELM_TEST_CLASS(WorkspaceWindowTests)
#include "WorkspaceWindowTests.moc"
