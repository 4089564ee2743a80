#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/SheetFrame.h"
#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/header/HeaderTitle.h"
#include "Pelmora/library/LibraryPageSheet.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/planning/BoardCardView.h"
#include "Pelmora/shell/AreaContent.h"
#include "Pelmora/shell/SheetHost.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "Pelmora/sidebar/SidebarNavItem.h"
#include "Pelmora/sidebar/WorkspaceSidebar.h"
#include "support/QueuedWork.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"
#include "support/WorkspaceShell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

using Shell = PelmTest::WorkspaceShell;

// The frame around the sheet on screen, which scrolls the sheet inside it.
QWidget *sheetFrame(const Shell &shell)
{
    QWidget *widget = shell.view.sheetHost()->sheet();
    while (widget && !qobject_cast<SheetFrame *>(widget))
        widget = widget->parentWidget();
    return widget;
}

bool showActive(Shell &shell)
{
    shell.view.show();
    shell.view.activateWindow();
    return QTest::qWaitForWindowActive(&shell.view);
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString spokenName(QWidget *widget)
{
    return accessible(widget)->text(QAccessible::Name);
}

// The window's controls in the order Tab reaches them, by what a screen reader says of each.
QStringList spokenTabOrder(Shell &shell)
{
    QStringList names;
    for (QWidget *stop : shell.view.tabStops())
        names.append(spokenName(stop));
    return names;
}

// The first control of the page on screen that Tab reaches.
QWidget *firstPageStop(Shell &shell)
{
    for (QWidget *stop : shell.view.tabStops()) {
        if (shell.view.content()->page()->isAncestorOf(stop))
            return stop;
    }
    return nullptr;
}

// How an area is chosen from the keyboard.
enum class Choice { sidebarReturn, sidebarSpace, finder };

} // namespace

Q_DECLARE_METATYPE(Choice)

class ShellKeyboardTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        PelmTest::keepUserFoldersIn(m_folder);
    }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void sheetKeepsTheKeyboardAndGivesFocusBack();
    void tabCyclesInsideASheet();
    void sheetIsHeardAsADialog();
    void windowTabOrderFollowsTheScreen();
    void screenReadersHearLabelsNotIdentifiers();
    void returnOpensAFocusedRow();
    void libraryPageOpensAsASheetOfTheWindow();
    void pickerChangeChangesWhatIsHeard();
    void minimumWindowShowsTheWholeSidebar();
    void sheetOpensWhereTypingStarts_data();
    void sheetOpensWhereTypingStarts();
    void areaShortcutsWorkAfterTheFinderGoes_data();
    void areaShortcutsWorkAfterTheFinderGoes();
    void openingAnAreaTakesTheKeyboardIntoItsPage_data();
    void openingAnAreaTakesTheKeyboardIntoItsPage();
    void tabReachesEachBoardColumnsCards();

private:
    QTemporaryDir m_folder;
};

void ShellKeyboardTests::sheetKeepsTheKeyboardAndGivesFocusBack()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    QVERIFY(showActive(shell));
    auto *projects = shell.view.findChild<SidebarNavItem *>(u"nav-Projects"_s);
    projects->setFocus(Qt::TabFocusReason);

    shell.navigation.setShowingFinder(true);
    QWidget *sheet = shell.view.sheetHost()->sheet();
    QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(!shell.view.content()->isEnabled());

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY2(sheet->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
    }
    // Keys typed into the sheet never reach the row behind it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(PelmTest::queuedWorkRan());
    QCOMPARE(shell.model.area(), WorkspaceArea::overview);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!shell.navigation.showingFinder());
    QVERIFY(shell.view.content()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), projects);
}

void ShellKeyboardTests::tabCyclesInsideASheet()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    QVERIFY(showActive(shell));
    QWidget *opener = shell.view.findChild<QWidget *>(u"open-workspace-finder"_s);
    opener->setFocus(Qt::TabFocusReason);

    auto *sheet = new QWidget;
    QList<QLineEdit *> fields;
    for (const QString &name : {u"first"_s, u"second"_s, u"third"_s}) {
        auto *field = new QLineEdit(sheet);
        field->setObjectName(name);
        field->setAccessibleName(name);
        fields.append(field);
    }
    int dismissed = 0;
    shell.view.sheetHost()->present(sheet, u"Three fields"_s, [&dismissed] { ++dismissed; });
    QCOMPARE(QApplication::focusWidget(), fields[0]);

    const QList<std::pair<Qt::Key, int>> steps{
        {Qt::Key_Tab, 1}, {Qt::Key_Tab, 2}, {Qt::Key_Tab, 0}, {Qt::Key_Backtab, 2}, {Qt::Key_Backtab, 1}};
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), fields[expected]);
    }

    // Escape from any control of the sheet is the sheet's way out.
    QTest::keyClick(fields[1], Qt::Key_Escape);
    QCOMPARE(dismissed, 1);
    shell.view.sheetHost()->clear();
    QCOMPARE(QApplication::focusWidget(), opener);
}

void ShellKeyboardTests::sheetIsHeardAsADialog()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    QVERIFY(showActive(shell));
    shell.navigation.setShowingFinder(true);
    QWidget *frame = sheetFrame(shell);
    QCOMPARE(accessible(frame)->role(), QAccessible::Dialog);
    QCOMPARE(spokenName(frame), u"Find work or jump to a workspace"_s);
    shell.navigation.setShowingFinder(false);

    shell.view.setShowing(WorkspaceView::Sheet::feedback, true);
    frame = sheetFrame(shell);
    QCOMPARE(spokenName(frame), u"Send feedback"_s);
}

void ShellKeyboardTests::windowTabOrderFollowsTheScreen()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.model.navigate(WorkspaceArea::projects);
    QVERIFY(showActive(shell));

    const QStringList expected{u"Find anything"_s,
                               u"Today"_s,
                               u"Projects"_s,
                               u"Timeline"_s,
                               u"Team planning"_s,
                               u"Support"_s,
                               u"Clients"_s,
                               u"Meetings"_s,
                               u"Decisions"_s,
                               u"Knowledge"_s,
                               u"Documents"_s,
                               u"Notion library"_s,
                               u"Company pulse"_s,
                               u"Contributions"_s,
                               u"Settings"_s,
                               u"Appearance"_s,
                               u"Workspace scope"_s,
                               u"Preview person"_s,
                               u"Workspace assistant"_s,
                               u"Refresh"_s,
                               u"New project"_s};
    QCOMPARE(spokenTabOrder(shell).mid(0, expected.size()), expected);

    // Tab itself walks that order, and round again from the last stop.
    const QList<QWidget *> stops = shell.view.tabStops();
    stops.constFirst()->setFocus(Qt::TabFocusReason);
    for (qsizetype step = 1; step <= stops.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stops.at(step % stops.size()));
    }
    // No stop is a frame that takes focus without showing it.
    for (QWidget *stop : stops)
        QVERIFY2(!qobject_cast<QScrollArea *>(stop), qPrintable(stop->objectName()));
}

void ShellKeyboardTests::screenReadersHearLabelsNotIdentifiers()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.model.navigate(WorkspaceArea::meetings);
    QVERIFY(showActive(shell));

    for (QWidget *stop : shell.view.tabStops()) {
        const QString name = spokenName(stop);
        QVERIFY2(!name.isEmpty() && name != stop->objectName(), qPrintable(stop->objectName()));
    }
    QCOMPARE(spokenName(shell.view.findChild<QWidget *>(u"record-meeting"_s)), u"Record meeting"_s);
    QWidget *identity = shell.view.findChild<QWidget *>(u"workspace-identity"_s);
    QCOMPARE(spokenName(identity), u"Alex"_s);
    QCOMPARE(accessible(identity)->text(QAccessible::Description), u"Example account · preview"_s);
    QVERIFY(accessible(shell.view.findChild<QWidget *>(u"open-workspace-finder"_s))
                ->text(QAccessible::Description)
                .startsWith(u"Find work or jump to a workspace"_s));

    // The navigation rows are items of their section's list, the shown area's selected.
    auto *meetings = shell.view.findChild<SidebarNavItem *>(u"nav-Meetings"_s);
    auto *today = shell.view.findChild<SidebarNavItem *>(u"nav-Today"_s);
    QCOMPARE(accessible(meetings)->role(), QAccessible::ListItem);
    QVERIFY(accessible(meetings)->state().selected);
    QVERIFY(!accessible(today)->state().selected);
    QVERIFY(!accessible(today)->state().checkable);
    QAccessibleInterface *list = accessible(meetings)->parent();
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), u"Company"_s);

    auto *scope = shell.view.findChild<PelmSegmented *>(u"workspace-scope"_s);
    QCOMPARE(accessible(scope)->text(QAccessible::Value), u"My work"_s);
    QAccessibleInterface *firstSegment = accessible(scope)->child(0);
    QCOMPARE(firstSegment->role(), QAccessible::RadioButton);
    QVERIFY(firstSegment->state().checked);
}

void ShellKeyboardTests::returnOpensAFocusedRow()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    QVERIFY(showActive(shell));
    auto *timeline = shell.view.findChild<SidebarNavItem *>(u"nav-Timeline"_s);
    timeline->setFocus(Qt::TabFocusReason);
    QTest::keyClick(timeline, Qt::Key_Return);
    QTRY_COMPARE(shell.model.area(), WorkspaceArea::timeline);
    QVERIFY(accessible(timeline)->state().selected);
}

// A shared page of the library reads in a sheet of the window, not a window of its own: Escape
// closes it and the keyboard goes back to the page's button.
void ShellKeyboardTests::libraryPageOpensAsASheetOfTheWindow()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.model.navigate(WorkspaceArea::library);
    QVERIFY(showActive(shell));
    auto *open = shell.view.content()->page()->findChild<QAbstractButton *>(u"library-page-commandCenter"_s);
    QVERIFY(open);
    QVERIFY(open->isVisible());
    open->setFocus(Qt::TabFocusReason);

    QTest::keyClick(open, Qt::Key_Space);
    QCOMPARE(shell.view.shownSheet(), std::optional(WorkspaceView::Sheet::libraryPage));
    auto *sheet = qobject_cast<LibraryPageSheet *>(shell.view.sheetHost()->sheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->page(), PelmWorkspacePage(PelmWorkspacePage::commandCenter));
    QCOMPARE(sheet->window(), shell.view.window());
    QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(shell.view.shownSheet(), std::nullopt);
    QCOMPARE(QApplication::focusWidget(), open);
}

void ShellKeyboardTests::pickerChangeChangesWhatIsHeard()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    QVERIFY(showActive(shell));
    auto *scope = shell.view.findChild<PelmSegmented *>(u"workspace-scope"_s);
    scope->setFocus(Qt::TabFocusReason);

    QTest::keyClick(scope, Qt::Key_Right);
    QCOMPARE(shell.model.scope(), WorkspaceScope::relevant);
    QCOMPARE(accessible(scope)->text(QAccessible::Value), u"Relevant to me"_s);
    QVERIFY(accessible(scope)->child(1)->state().checked);
}

void ShellKeyboardTests::minimumWindowShowsTheWholeSidebar()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.model.navigate(WorkspaceArea::projects);
    shell.view.resize(WorkspaceView::minimumWindowSize);
    QVERIFY(showActive(shell));
    QCOMPARE(shell.view.size(), WorkspaceView::minimumWindowSize);

    auto *sidebar = shell.view.findChild<WorkspaceSidebar *>();
    auto *scroll = sidebar->findChild<QScrollArea *>();
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    const QList<QWidget *> wholly{sidebar->findChildren<SidebarNavItem *>().constLast(),
                                  sidebar->findChild<QWidget *>(u"nav-Settings"_s)};
    for (QWidget *widget : wholly)
        QCOMPARE(widget->visibleRegion().boundingRect(), widget->rect());

    // The header's subtitle is shown whole, on a second line where one is too short.
    auto *title = shell.view.findChild<HeaderTitle *>();
    QCOMPARE(title->subtitleLines(title->width()).join(u' '),
             WorkspaceArea(WorkspaceArea::projects).subtitle());
    QVERIFY2(title->height() >= title->heightForWidth(title->width()),
             qPrintable(u"%1 < %2"_s.arg(title->height()).arg(title->heightForWidth(title->width()))));

    // A taller window gives the column its full spacing back.
    shell.view.resize(1320, 900);
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
}

void ShellKeyboardTests::sheetOpensWhereTypingStarts_data()
{
    QTest::addColumn<WorkspaceView::Sheet>("sheet");
    QTest::addColumn<QString>("control");
    QTest::newRow("feedback, its message") << WorkspaceView::Sheet::feedback << u"feedback-message"_s;
    QTest::newRow("finder, its search") << WorkspaceView::Sheet::finder << u"finder-search"_s;
    QTest::newRow("assistant, the question") << WorkspaceView::Sheet::assistant << u"assistant-input"_s;
}

void ShellKeyboardTests::sheetOpensWhereTypingStarts()
{
    QFETCH(WorkspaceView::Sheet, sheet);
    QFETCH(QString, control);
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    QVERIFY(showActive(shell));
    shell.view.setShowing(sheet, true);
    QCOMPARE(shell.view.shownSheet(), std::optional(sheet));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), control);
}

void ShellKeyboardTests::areaShortcutsWorkAfterTheFinderGoes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<WorkspaceArea>("area");
    QTest::newRow("Meetings") << u"Meetings"_s << WorkspaceArea(WorkspaceArea::meetings);
    QTest::newRow("Decisions, by its description")
        << u"Keep the why"_s << WorkspaceArea(WorkspaceArea::decisions);
}

void ShellKeyboardTests::areaShortcutsWorkAfterTheFinderGoes()
{
    QFETCH(QString, query);
    QFETCH(WorkspaceArea, area);
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    QVERIFY(showActive(shell));

    // The area is reached the keyboard's way: the finder, its name, Return.
    shell.navigation.setShowingFinder(true);
    QTest::keyClicks(QApplication::focusWidget(), query);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(shell.model.area(), area);
    QCOMPARE(shell.view.shownSheet(), std::nullopt);

    QTest::keySequence(&shell.view, WorkspaceShortcuts::recordMeeting());
    QVERIFY(shell.model.meetingCapture());
}

void ShellKeyboardTests::openingAnAreaTakesTheKeyboardIntoItsPage_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<bool>("intoPage");
    QTest::newRow("Return on a sidebar row")
        << Choice::sidebarReturn << WorkspaceArea(WorkspaceArea::projects) << true;
    QTest::newRow("Return on the row of the area shown")
        << Choice::sidebarReturn << WorkspaceArea(WorkspaceArea::overview) << true;
    QTest::newRow("an area chosen in the finder")
        << Choice::finder << WorkspaceArea(WorkspaceArea::meetings) << true;
    QTest::newRow("the support desk chosen in the finder")
        << Choice::finder << WorkspaceArea(WorkspaceArea::support) << true;
    // Space selects the row and leaves the keyboard in the list, to go on choosing.
    QTest::newRow("Space on a sidebar row")
        << Choice::sidebarSpace << WorkspaceArea(WorkspaceArea::timeline) << false;
}

void ShellKeyboardTests::openingAnAreaTakesTheKeyboardIntoItsPage()
{
    QFETCH(Choice, choice);
    QFETCH(WorkspaceArea, area);
    QFETCH(bool, intoPage);
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    QVERIFY(showActive(shell));
    auto *row = shell.view.findChild<SidebarNavItem *>(u"nav-"_s + area.rawValue());
    QVERIFY(row);
    row->setFocus(Qt::TabFocusReason);

    if (choice == Choice::finder) {
        shell.navigation.setShowingFinder(true);
        QTest::keyClicks(QApplication::focusWidget(), area.rawValue());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::keyClick(row, choice == Choice::sidebarReturn ? Qt::Key_Return : Qt::Key_Space);
    }
    QTRY_COMPARE(shell.model.area(), area);
    QCOMPARE(shell.view.shownSheet(), std::nullopt);

    if (!intoPage) {
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QApplication::focusWidget(), row);
        return;
    }
    QTRY_VERIFY(shell.view.content()->page()->isAncestorOf(QApplication::focusWidget()));
    QWidget *first = firstPageStop(shell);
    QCOMPARE(QApplication::focusWidget(), first);
    // The focus shows, and Tab goes on through the page.
    QVERIFY(shell.view.window()->testAttribute(Qt::WA_KeyboardFocusChange));
    const QList<QWidget *> stops = shell.view.tabStops();
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), stops.at(stops.indexOf(first) + 1));
}

// From the controls above the board, Tab goes column by column through the cards, never stopping
// on the board's own frame, and a card's menu opens where Tab left the keyboard.
void ShellKeyboardTests::tabReachesEachBoardColumnsCards()
{
    Shell shell(m_folder.path(), {u"--demo"_s});
    shell.model.loadDemo(std::nullopt);
    shell.model.navigate(WorkspaceArea::plan);
    QVERIFY(showActive(shell));
    const QList<QWidget *> stops = shell.view.tabStops();
    for (QWidget *stop : stops)
        QVERIFY2(!qobject_cast<QScrollArea *>(stop), qPrintable(stop->objectName()));
    const auto firstCards = std::find_if(stops.begin(), stops.end(),
                                         [](QWidget *stop) { return qobject_cast<BoardCardView *>(stop); });
    QVERIFY(firstCards != stops.end());
    // The stop before the cards is the last of the controls above the board.
    QCOMPARE((*(firstCards - 1))->objectName(), u"planning-focus"_s);

    (*(firstCards - 1))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *cards = qobject_cast<BoardCardView *>(QApplication::focusWidget());
    QVERIFY(cards);
    QVERIFY(cards->currentIndex().isValid());
    QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), u"board-card-menu"_s);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

PELM_TEST_CLASS(ShellKeyboardTests)
#include "ShellKeyboardTests.moc"
