/*
 * Builds a WorkspaceHeader over a WorkspaceModel and checks the link between them in both
 * directions: model changes must show in the header's titles, pickers and buttons, and clicks or
 * key sequences must come back as model state or as a signal. Each test function makes its own
 * HeaderWindow and finds the child widgets by type, object name, accessible name or label. Preview
 * windows work on synthetic records, while connected ones take their answers from a fake
 * transport, so the sync and save tests can look at the header while work is still running. The
 * brand is shared by the whole process, which is why it is reset around the test functions.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmSegment.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/header/HeaderIconButton.h"
#include "Pelmora/header/HeaderTitle.h"
#include "Pelmora/header/SyncingIndicator.h"
#include "Pelmora/header/WorkspaceHeader.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/DesignSystemFixture.h"
#include "support/FakeNotionTransport.h"
#include "support/ShellFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::finished;

namespace {

// Goes into the faked identity answer of the saving test, whose refresh must end with a verified
// identity.
const QString personID = u"5d1c0000-0000-4000-8000-0000000000a1"_s;

// The request the fake transport ties its answer to, and also the one counted in its recorded
// calls, so scripting and counting cannot drift apart.
QStringList usersMe()
{
    return {u"api"_s, u"v1/users/me"_s};
}

// A window holding one header over its own model: in preview mode with Alex's synthetic records,
// or connected through a fake helper that answers only what a test tells it.
struct HeaderWindow {
    // The transport is handed to the service and also kept here, so a test can still script
    // answers after the model exists. The header gets the window as its parent.
    explicit HeaderWindow(bool preview)
        : transport(std::make_shared<PelmTest::FakeNotionTransport>())
        , model(NotionService(transport, false), cache.path(),
                preview ? QStringList{u"--demo"_s} : QStringList())
        , header(new WorkspaceHeader(model, &window))
    {
        // A connected window loads nothing here and stays without records until a test refreshes
        // it.
        if (preview)
            model.loadDemo(std::nullopt);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(header);
        // Takes the spare height below the header. A header stretched to fill the fixed window
        // would have one height in any area, and the height test would prove nothing.
        layout->addStretch(1);
        window.resize(1180, 200);
    }

    // Key sequences reach window shortcuts only while the window is active, so showing it is not
    // enough. Returns false if activation times out; callers wrap it in QVERIFY to stop there.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Searches the header's descendants at any depth by object name; null when no T has that name.
    template <typename T>
    T *child(const QString &name) const
    {
        return header->findChild<T *>(name);
    }

    // Goes by accessible name, so a button that loses its screen reader name is no longer found
    // and its tests fail.
    HeaderIconButton *iconButton(const QString &accessibleName) const
    {
        for (HeaderIconButton *button : header->findChildren<HeaderIconButton *>()) {
            if (button->accessibleName() == accessibleName)
                return button;
        }
        return nullptr;
    }

    // Finds the picker by object name, then the segment by its visible text. The picker must
    // exist; null means only that it has no segment with this title.
    PelmSegment *segment(const QString &picker, const QString &title) const
    {
        for (PelmSegment *segment : child<PelmSegmented>(picker)->findChildren<PelmSegment *>()) {
            if (segment->text() == title)
                return segment;
        }
        return nullptr;
    }

    // Asks whether the widget would be visible if the header were, so it works in tests that never
    // show the window. Null counts as not shown, which makes a missing widget and a hidden one
    // look the same.
    bool shown(const QWidget *widget) const { return widget && widget->isVisibleTo(header); }

    // The labels of the area buttons on screen, record-meeting and create alike.
    QStringList areaButtons() const
    {
        QStringList labels;
        for (const PelmButton *button : header->findChildren<PelmButton *>()) {
            if (shown(button))
                labels.append(button->text());
        }
        return labels;
    }

    // Ignores visibility and enabled state, unlike areaButtons(), so it may return a button that
    // the current area hides. Null if no button has the label.
    PelmButton *areaButton(const QString &label) const
    {
        for (PelmButton *button : header->findChildren<PelmButton *>()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }

    // The order of these members matters. They are built from top to bottom, so the cache path and
    // transport are ready for the model, and the model for the header. They go in reverse: the
    // window deletes the header while the model is still alive, and the directory is removed last.
    QTemporaryDir cache;
    std::shared_ptr<PelmTest::FakeNotionTransport> transport;
    WorkspaceModel model;
    QWidget window;
    // Owned by the window through Qt's parent link, so nothing here deletes it.
    WorkspaceHeader *header;
};

// The tests' own table of expected labels, kept apart from the header so that a wrong label there
// is noticed. Meetings and decisions share one label; an empty string means the area has no
// button.
QString areaButtonOf(WorkspaceArea area)
{
    switch (area.value()) {
    case WorkspaceArea::projects:
        return u"New project"_s;
    case WorkspaceArea::plan:
        return u"New work item"_s;
    case WorkspaceArea::support:
        return u"New request"_s;
    case WorkspaceArea::meetings:
    case WorkspaceArea::decisions:
        return u"Record meeting"_s;
    default:
        return {};
    }
}

} // namespace

// The window header: what it shows on each area and in each state, and what its controls ask of
// the model.
class HeaderTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Qt Test runs this after each test function and data row, even a failed one, so the company
    // name changed in the kicker test does not reach later tests.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void areaLayout_data();
    void areaLayout();
    void todayKickerFollowsScopeAndBrand_data();
    void todayKickerFollowsScopeAndBrand();
    void heightStaysTheSameAcrossAreas();
    void scopePickerSetsScopeAndClosesSheets();
    void previewPickerLoadsThePerson();
    void syncingDisablesRefresh();
    void openSheetsDisableTheirButton_data();
    void openSheetsDisableTheirButton();
    void savingDisablesBothAreaButtons();
    void createButtonOpensTheAreasEditor_data();
    void createButtonOpensTheAreasEditor();
    void recordMeetingButtonAndShortcut_data();
    void recordMeetingButtonAndShortcut();
    void assistantButtonAndShortcut();
    void helpTextsAndNames();
    void colours_data();
    void colours();

private:
    // A member of the test object, so the directory lasts through all the tests and is removed
    // with the object.
    QTemporaryDir m_config;
};

void HeaderTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Where Qt follows XDG, this moves the configuration location into the temporary directory. It
    // is done before the first test builds a model, so the user's own settings stay out of the
    // run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    PelmTest::DesignSystem::registerBundleAssets();
}

// Runs before each test function and each data row, so a row does not start from what the previous
// one left.
void HeaderTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

// Crosses every area with preview and connected. Settings, for example, gives two rows, both with
// scoped false and an empty button label.
void HeaderTests::areaLayout_data()
{
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("scoped");
    QTest::addColumn<QString>("areaButton");

    // Lists the exceptions, so an area added later is expected to show the scope picker until it
    // is named here. Its button label likewise defaults to none in areaButtonOf().
    const QList<WorkspaceArea> unscoped{WorkspaceArea::library, WorkspaceArea::contributions,
                                        WorkspaceArea::settings};
    for (const bool preview : {true, false}) {
        for (const WorkspaceArea area : WorkspaceArea::allCases()) {
            const QString name = area.rawValue() + (preview ? u" in preview"_s : u" connected"_s);
            QTest::newRow(qPrintable(name))
                << area << preview << !unscoped.contains(area) << areaButtonOf(area);
        }
    }
}

// The window is never shown: shown() judges visibility relative to the header, which is enough for
// layout checks.
void HeaderTests::areaLayout()
{
    QFETCH(WorkspaceArea, area);
    QFETCH(bool, preview);
    QFETCH(bool, scoped);
    QFETCH(QString, areaButton);

    HeaderWindow window(preview);
    window.model.setArea(area);
    QCOMPARE(WorkspaceHeader::showsScope(area), scoped);

    // The overview area shows the kicker where the others show a title, so exactly one of the two
    // may be visible.
    const bool today = area == WorkspaceArea::overview;
    QCOMPARE(window.shown(window.header->findChild<PelmKicker *>()), today);
    const HeaderTitle *title = window.header->findChild<HeaderTitle *>();
    QCOMPARE(window.shown(title), !today);
    if (!today) {
        QCOMPARE(title->title(), area.rawValue());
        QCOMPARE(title->subtitle(), area.subtitle());
    }

    QCOMPARE(window.shown(window.child<PelmSegmented>(u"workspace-scope"_s)), scoped);
    // The person picker needs both conditions: projects when connected has only the scope picker,
    // and settings in preview has neither.
    QCOMPARE(window.shown(window.child<PelmSegmented>(u"demo-person"_s)), scoped && preview);
    // An empty label must become an empty list. A list holding one empty string would not equal
    // what areaButtons() returns when no button is shown.
    QCOMPARE(window.areaButtons(), areaButton.isEmpty() ? QStringList() : QStringList{areaButton});

    // The standing actions are the same everywhere.
    for (const QString &name : {u"Workspace assistant"_s, u"Refresh"_s}) {
        const HeaderIconButton *button = window.iconButton(name);
        QVERIFY2(window.shown(button) && button->isEnabled(), qPrintable(name));
    }
    // No refresh has been started, so the indicator must be hidden in connected windows too.
    QVERIFY(!window.shown(window.header->findChild<SyncingIndicator *>()));
}

// The kicker joins the company name and the scope. Its wording is not always the picker's: the
// first scope reads "My workspace" here but "My work" on its segment.
void HeaderTests::todayKickerFollowsScopeAndBrand_data()
{
    QTest::addColumn<WorkspaceScope>("scope");
    QTest::addColumn<QString>("kicker");

    QTest::newRow("my work") << WorkspaceScope(WorkspaceScope::mine) << u"Acme / My workspace"_s;
    QTest::newRow("relevant") << WorkspaceScope(WorkspaceScope::relevant) << u"Acme / Relevant to me"_s;
    QTest::newRow("team") << WorkspaceScope(WorkspaceScope::team) << u"Acme / Team workspace"_s;
}

void HeaderTests::todayKickerFollowsScopeAndBrand()
{
    QFETCH(WorkspaceScope, scope);
    QFETCH(QString, kicker);

    // Changes a copy of the current brand and installs it before the header is built, so the
    // header sees the new name from the start.
    BrandConfig brand = Brand::current();
    brand.companyName = u"Acme"_s;
    Brand::use(brand);
    HeaderWindow window(true);
    // Away from Today first, so the kicker is rebuilt on the way back.
    window.model.setArea(WorkspaceArea::projects);
    window.model.setScope(scope);
    window.model.setArea(WorkspaceArea::overview);

    QCOMPARE(window.header->findChild<PelmKicker *>()->text(), kicker);
    QVERIFY(!window.shown(window.header->findChild<HeaderTitle *>()));
    // The picker's selection is the scope's raw value held as a string, so the comparison needs a
    // QVariant of the same kind.
    QCOMPARE(window.child<PelmSegmented>(u"workspace-scope"_s)->selection(), QVariant(scope.rawValue()));
}

// Guards against the content below the header jumping when the user changes area.
void HeaderTests::heightStaysTheSameAcrossAreas()
{
    HeaderWindow window(true);
    QVERIFY(window.show());
    QSet<int> heights;
    for (const WorkspaceArea area : WorkspaceArea::allCases()) {
        window.model.setArea(area);
        // Layout changes wait for the event loop; without this turn, height() could still be the
        // previous area's.
        QCoreApplication::processEvents();
        heights.insert(window.header->height());
    }
    // Equal heights collapse in the set, so one entry means no area differed. Heights of 68 and
    // 70, say, would leave two.
    QCOMPARE(heights.size(), 1);
}

// Fills the selection, the editor and the meeting capture together, so that a single click on a
// scope has to clear all three.
void HeaderTests::scopePickerSetsScopeAndClosesSheets()
{
    HeaderWindow window(true);
    window.model.setArea(WorkspaceArea::projects);
    QVERIFY(window.show());
    const QList<WorkRecord> projects = window.model.lists().projects();
    // Guards constFirst(), which must not be called on an empty list.
    QVERIFY(!projects.isEmpty());
    window.model.setSelected(projects.constFirst());
    window.model.setEditor(EditorRequest());
    window.model.setMeetingCapture(MeetingCaptureRequest());

    const QStringList titles{u"My work"_s, u"Relevant to me"_s, u"Team workspace"_s};
    QStringList segments;
    for (const PelmSegment *segment :
         window.child<PelmSegmented>(u"workspace-scope"_s)->findChildren<PelmSegment *>())
        segments.append(segment->text());
    // Compares the order of the segments as well as their texts.
    QCOMPARE(segments, titles);

    QTest::mouseClick(window.segment(u"workspace-scope"_s, u"Team workspace"_s), Qt::LeftButton);
    QCOMPARE(window.model.scope(), WorkspaceScope(WorkspaceScope::team));
    QVERIFY(!window.model.selected());
    QVERIFY(!window.model.editor());
    QVERIFY(!window.model.meetingCapture());
    QCOMPARE(window.child<PelmSegmented>(u"workspace-scope"_s)->selection(), QVariant(u"Team workspace"_s));

    // A change from elsewhere moves the picker too.
    window.model.setScope(WorkspaceScope::relevant);
    QCOMPARE(window.child<PelmSegmented>(u"workspace-scope"_s)->selection(), QVariant(u"Relevant to me"_s));
}

void HeaderTests::previewPickerLoadsThePerson()
{
    HeaderWindow window(true);
    window.model.setArea(WorkspaceArea::plan);
    // Starts from the team scope so that the later check for "mine" shows a real reset caused by
    // choosing another person.
    window.model.setScope(WorkspaceScope::team);
    QVERIFY(window.show());
    QCOMPARE(window.child<PelmSegmented>(u"demo-person"_s)->selection(), QVariant(u"Alex"_s));

    QTest::mouseClick(window.segment(u"demo-person"_s, u"Sam"_s), Qt::LeftButton);
    QCOMPARE(window.model.demoPerson(), DemoPerson(DemoPerson::sam));
    // Changing the person must change the identity the model works under, not just the picker's
    // selection.
    QCOMPARE(window.model.verifiedIdentity(), std::optional(DemoPerson(DemoPerson::sam).identity()));
    QCOMPARE(window.model.scope(), WorkspaceScope(WorkspaceScope::mine));
    QCOMPARE(window.child<PelmSegmented>(u"demo-person"_s)->selection(), QVariant(u"Sam"_s));
    QCOMPARE(window.child<PelmSegmented>(u"workspace-scope"_s)->selection(), QVariant(u"My work"_s));
}

// Catches the header in the middle of a refresh, then counts identity requests to show that
// further attempts started no second one.
void HeaderTests::syncingDisablesRefresh()
{
    HeaderWindow window(false);
    // A failed answer is enough: the refresh only has to end, and the header must become usable
    // again after an error too.
    window.transport->answer(usersMe(), PelmDataError::sourceUnavailable(u"Notion could not be reached."_s));
    QVERIFY(window.show());
    HeaderIconButton *refresh = window.iconButton(u"Refresh"_s);
    const SyncingIndicator *syncing = window.header->findChild<SyncingIndicator *>();

    // The helper answers on a later turn, so the refresh is still running right after the click
    // (QTest's mouse clicks would run the event loop and let it end).
    refresh->click();
    QVERIFY(window.model.syncing());
    QVERIFY(syncing->isVisible());
    QVERIFY(syncing->isAnimating());
    QVERIFY(!refresh->isEnabled());
    // click() does nothing on a disabled button. If the button were still enabled, this could
    // start another identity check and upset the count below.
    refresh->click();
    // The menu's command owns the refresh shortcut; the header adds none of its own.
    QTest::keySequence(&window.window, WorkspaceShortcuts::refresh());

    // Runs the event loop until the fake answer has arrived and the refresh is over.
    QTRY_VERIFY(!window.model.syncing());
    QVERIFY(!syncing->isVisible());
    QVERIFY(!syncing->isAnimating());
    QVERIFY(refresh->isEnabled());
    // Counts only the identity request, so other calls the model may make do not affect the
    // result.
    qsizetype identityChecks = 0;
    for (const PelmTest::FakeNotionTransport::Call &call : window.transport->calls())
        identityChecks += call.arguments == usersMe() ? 1 : 0;
    QCOMPARE(identityChecks, 1);
}

// A sheet disables only the button that opens it. With a meeting open, the projects button stays
// enabled while the meetings button does not; with the editor open, the decisions button stays
// enabled.
void HeaderTests::openSheetsDisableTheirButton_data()
{
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<bool>("meetingOpen");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("projects, nothing open")
        << WorkspaceArea(WorkspaceArea::projects) << false << false << true;
    QTest::newRow("projects, editor open")
        << WorkspaceArea(WorkspaceArea::projects) << true << false << false;
    QTest::newRow("projects, meeting open")
        << WorkspaceArea(WorkspaceArea::projects) << false << true << true;
    QTest::newRow("support, editor open") << WorkspaceArea(WorkspaceArea::support) << true << false << false;
    QTest::newRow("meetings, nothing open")
        << WorkspaceArea(WorkspaceArea::meetings) << false << false << true;
    QTest::newRow("meetings, meeting open")
        << WorkspaceArea(WorkspaceArea::meetings) << false << true << false;
    QTest::newRow("decisions, editor open")
        << WorkspaceArea(WorkspaceArea::decisions) << true << false << true;
}

// Opens the sheets through the model and compares at once, with no event loop turn, so the header
// has to update its button directly on the change.
void HeaderTests::openSheetsDisableTheirButton()
{
    QFETCH(WorkspaceArea, area);
    QFETCH(bool, editorOpen);
    QFETCH(bool, meetingOpen);
    QFETCH(bool, enabled);

    HeaderWindow window(true);
    window.model.setArea(area);
    if (editorOpen)
        window.model.setEditor(EditorRequest());
    if (meetingOpen)
        window.model.setMeetingCapture(MeetingCaptureRequest());
    const PelmButton *button = window.areaButton(areaButtonOf(area));
    QCOMPARE(button->isEnabled(), enabled);

    // Closing the sheet gives the button back.
    window.model.setEditor(std::nullopt);
    // Clears both whichever the row opened; in the rows with nothing open, the button simply has
    // to stay enabled.
    window.model.setMeetingCapture(std::nullopt);
    QVERIFY(button->isEnabled());
}

void HeaderTests::savingDisablesBothAreaButtons()
{
    HeaderWindow window(false);
    // The identity answer for the refresh below. The test needs a verified identity before it
    // starts a write.
    window.transport->answer(usersMe(), QJsonDocument(QJsonObject{{u"object"_s, u"user"_s},
                                                                  {u"type"_s, u"person"_s},
                                                                  {u"id"_s, personID},
                                                                  {u"name"_s, u"Alex"_s}})
                                            .toJson(QJsonDocument::Compact));
    QVERIFY(PelmTest::awaitTask(finished(window.model.refresh())));
    QVERIFY(window.model.verifiedIdentity());
    window.model.setArea(WorkspaceArea::meetings);
    const PelmButton *recordMeeting = window.areaButton(u"Record meeting"_s);
    QVERIFY(recordMeeting->isEnabled());

    // The write waits for the identity check, so it is saving right after it starts.
    const WorkDraft draft{PelmCollection::tasks, u"Call the printer"_s, {}, {}, {}, {}, {}, {}, {}, {}};
    // A QCoro task starts running when it is called and returns at its first wait. It is kept in a
    // local so the test can look at the header now and await the end later.
    QCoro::Task<bool> save = window.model.writes().save(draft, std::nullopt);
    QVERIFY(window.model.writes().saving());
    QVERIFY(!recordMeeting->isEnabled());
    // Changes area during the same save, so the create button is checked under the same conditions
    // as the meeting button.
    window.model.setArea(WorkspaceArea::plan);
    const PelmButton *create = window.areaButton(u"New work item"_s);
    QVERIFY(!create->isEnabled());

    // The task can only be moved, not copied. Once it has ended, the button must be enabled again
    // without another change of area.
    QVERIFY(PelmTest::awaitTask(std::move(save)));
    QVERIFY(!window.model.writes().saving());
    QVERIFY(create->isEnabled());
}

// Planning and support both create a record in the tasks collection; the support flag and the
// linked project tell them apart.
void HeaderTests::createButtonOpensTheAreasEditor_data()
{
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<PelmCollection>("collection");
    QTest::addColumn<bool>("support");
    QTest::addColumn<QStringList>("projectIDs");

    QTest::newRow("projects") << WorkspaceArea(WorkspaceArea::projects)
                              << PelmCollection(PelmCollection::projects) << false << QStringList();
    QTest::newRow("team planning") << WorkspaceArea(WorkspaceArea::plan)
                                   << PelmCollection(PelmCollection::tasks) << false << QStringList();
    // A support request starts linked to the project filter in force.
    QTest::newRow("support") << WorkspaceArea(WorkspaceArea::support) << PelmCollection(PelmCollection::tasks)
                             << true << QStringList{u"project-filter"_s};
}

void HeaderTests::createButtonOpensTheAreasEditor()
{
    QFETCH(WorkspaceArea, area);
    QFETCH(PelmCollection, collection);
    QFETCH(bool, support);
    QFETCH(QStringList, projectIDs);

    HeaderWindow window(true);
    window.model.setArea(area);
    // Set in every row, so the projects and planning rows also prove that their requests leave the
    // filter out.
    window.model.setProjectFilter(u"project-filter"_s);
    QVERIFY(window.show());

    QTest::mouseClick(window.areaButton(areaButtonOf(area)), Qt::LeftButton);
    // A copy, because the model's editor is cleared below while this id is still needed for
    // comparison.
    const std::optional<EditorRequest> editor = window.model.editor();
    QVERIFY(editor);
    QVERIFY(!editor->id.isNull());
    QCOMPARE(editor->collection, collection);
    // The request carries no existing record, so the editor starts on a new one.
    QVERIFY(!editor->record);
    QCOMPARE(editor->support, support);
    QCOMPARE(editor->projectIDs, projectIDs);

    // Each request is a new one.
    window.model.setEditor(std::nullopt);
    QTest::mouseClick(window.areaButton(areaButtonOf(area)), Qt::LeftButton);
    QVERIFY(window.model.editor());
    // Fails if the header reused one prepared request instead of making a new id for each click.
    QVERIFY(window.model.editor()->id != editor->id);
}

// Only meetings and decisions expect a start; the other areas prove that the shortcut does nothing
// where the button is not offered.
void HeaderTests::recordMeetingButtonAndShortcut_data()
{
    QTest::addColumn<WorkspaceArea>("area");
    QTest::addColumn<bool>("starts");

    for (const WorkspaceArea area : WorkspaceArea::allCases())
        QTest::newRow(qPrintable(area.rawValue())) << area << (areaButtonOf(area) == u"Record meeting"_s);
}

void HeaderTests::recordMeetingButtonAndShortcut()
{
    QFETCH(WorkspaceArea, area);
    QFETCH(bool, starts);

    HeaderWindow window(true);
    window.model.setArea(area);
    QVERIFY(window.show());

    // Sent to the window, not to the header, as a user's key press would arrive whatever has the
    // focus.
    QTest::keySequence(&window.window, WorkspaceShortcuts::recordMeeting());
    QCOMPARE(window.model.meetingCapture().has_value(), starts);
    if (!starts)
        return;
    // A meeting linked to nothing; while it is open neither the shortcut nor the button starts another.
    const MeetingCaptureRequest first = *window.model.meetingCapture();
    QCOMPARE(first.projectID, std::optional<QString>());
    QCOMPARE(first.clientID, std::optional<QString>());
    QTest::keySequence(&window.window, WorkspaceShortcuts::recordMeeting());
    QTest::mouseClick(window.areaButton(u"Record meeting"_s), Qt::LeftButton);
    // The request must be the very first one: a replacement would differ in its id even if it also
    // linked to nothing.
    QCOMPARE(window.model.meetingCapture(), std::optional(first));

    window.model.setMeetingCapture(std::nullopt);
    // The first request came from the shortcut, so this one covers the button, and it must bring a
    // new id.
    QTest::mouseClick(window.areaButton(u"Record meeting"_s), Qt::LeftButton);
    QVERIFY(window.model.meetingCapture());
    QVERIFY(window.model.meetingCapture()->id != first.id);
}

// Uses settings, an area with neither pickers nor an area button, to show that the assistant does
// not depend on the area.
void HeaderTests::assistantButtonAndShortcut()
{
    HeaderWindow window(true);
    window.model.setArea(WorkspaceArea::settings);
    QVERIFY(window.show());
    QSignalSpy requested(window.header, &WorkspaceHeader::assistantRequested);

    QTest::mouseClick(window.iconButton(u"Workspace assistant"_s), Qt::LeftButton);
    QCOMPARE(requested.count(), 1);
    QTest::keySequence(&window.window, WorkspaceShortcuts::assistant());
    // The spy's count adds up: one from the click and one from the shortcut. Both must send the
    // same signal.
    QCOMPARE(requested.count(), 2);
    // Nothing else happens in the model.
    QVERIFY(!window.model.editor() && !window.model.meetingCapture() && !window.model.syncing());
}

void HeaderTests::helpTextsAndNames()
{
    HeaderWindow window(true);
    window.model.setArea(WorkspaceArea::meetings);

    const HeaderIconButton *assistant = window.iconButton(u"Workspace assistant"_s);
    QVERIFY(assistant);
    QCOMPARE(assistant->symbol(), u"sparkles"_s);
    // The key text comes from the same helper as the shortcut, so the expectation holds however
    // the platform writes its keys.
    QCOMPARE(assistant->toolTip(), u"Ask the workspace assistant ("_s +
                                       WorkspaceShortcuts::text(WorkspaceShortcuts::assistant()) + u")"_s);
    const HeaderIconButton *refresh = window.iconButton(u"Refresh"_s);
    QVERIFY(refresh);
    QCOMPARE(refresh->symbol(), u"arrow.clockwise"_s);
    QCOMPARE(refresh->toolTip(), u"Refresh shared records ("_s +
                                     WorkspaceShortcuts::text(WorkspaceShortcuts::refresh()) + u")"_s);
    QCOMPARE(assistant->sizeHint(), QSize(32, 32));

    // Looked up by its object name, "record-meeting", which must not be what a screen reader reads
    // out.
    const PelmButton *recordMeeting = window.child<PelmButton>(u"record-meeting"_s);
    QVERIFY(recordMeeting);
    QCOMPARE(recordMeeting->text(), u"Record meeting"_s);
    QCOMPARE(recordMeeting->symbol(), u"plus"_s);
    QCOMPARE(recordMeeting->buttonStyle(), PelmButtonStyle::primary);
    QVERIFY(recordMeeting->toolTip().isEmpty());
    // What a screen reader says: the pickers' purpose and the button's label, never an identifier.
    QCOMPARE(window.child<PelmSegmented>(u"workspace-scope"_s)->accessibleName(), u"Workspace scope"_s);
    QCOMPARE(window.child<PelmSegmented>(u"demo-person"_s)->accessibleName(), u"Preview person"_s);
    // The query takes a non-const object, hence the cast; the button itself is not changed.
    QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<PelmButton *>(recordMeeting))
                 ->text(QAccessible::Name),
             u"Record meeting"_s);

    // The header's own shortcuts: no ⌘R, which is the menu's.
    QList<QKeySequence> shortcuts;
    for (const QAction *action : window.header->actions())
        shortcuts.append(action->shortcut());
    // An exact match including order, so any further action added to the header fails here until
    // it is listed.
    QCOMPARE(shortcuts,
             (QList<QKeySequence>{WorkspaceShortcuts::assistant(), WorkspaceShortcuts::recordMeeting()}));
}

void HeaderTests::colours_data()
{
    QTest::addColumn<ColorScheme>("scheme");
    QTest::addColumn<WorkspaceArea>("area");

    QTest::newRow("light, projects") << ColorScheme::light << WorkspaceArea(WorkspaceArea::projects);
    QTest::newRow("dark, projects") << ColorScheme::dark << WorkspaceArea(WorkspaceArea::projects);
    QTest::newRow("light, today") << ColorScheme::light << WorkspaceArea(WorkspaceArea::overview);
    QTest::newRow("dark, meetings") << ColorScheme::dark << WorkspaceArea(WorkspaceArea::meetings);
}

// Draws the header into an image and samples pixels: two corners for the ground, then the title's
// area for the ink.
void HeaderTests::colours()
{
    QFETCH(ColorScheme, scheme);
    QFETCH(WorkspaceArea, area);

    using namespace PelmTest::DesignSystem;
    HeaderWindow window(true);
    window.model.setArea(area);
    if (area == WorkspaceArea::meetings)
        window.model.setScope(WorkspaceScope::team);
    window.window.resize(1100, 200);
    QVERIFY(window.show());
    const QImage image = rendered(*window.header, scheme);
    // Saves a picture only when the variable names a folder. The row's tag becomes part of the
    // file name, as in "header-dark, projects.png".
    if (const QByteArray folder = qgetenv("PELM_SHOT_DIR"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder))
                       .filePath(u"header-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()))));

    const BrandTheme theme = Brand::current().theme;
    const bool dark = scheme == ColorScheme::dark;
    // The two schemes swap the same pair of brand colours between ground and text.
    const QColor ground = QColor::fromString(dark ? theme.ink : theme.offWhite);
    const QColor ink = QColor::fromString(dark ? theme.offWhite : theme.ink);
    QCOMPARE(image.pixelColor(2, 2), ground);
    // Opposite corners lie inside the insets, clear of any content. In an image 1100 wide, the
    // second sample is at x = 1097.
    QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), ground);

    // The kicker and the title are different pointer types, so one is cast to QWidget to give the
    // conditional a common type.
    const QWidget *title = area == WorkspaceArea::overview
                               ? static_cast<QWidget *>(window.header->findChild<PelmKicker *>())
                               : window.header->findChild<HeaderTitle *>();
    QVERIFY(title->isVisibleTo(window.header));
    // Insets: 28 on the leading side, the row's items centred between 18 above and below.
    QCOMPARE(title->x(), 28);
    // A lower bound, not an exact value, because an item shorter than the row is centred and so
    // sits further down.
    QVERIFY(title->y() >= 18);
    if (area != WorkspaceArea::overview) {
        // The title's strokes: the darkest (light) or lightest (dark) pixel of its first line.
        const QRect titleLine(title->x(), title->y(), title->width(), 20);
        // Starts at the ground colour, so if no text is drawn the value never moves and the
        // comparison with the ink fails.
        QColor extreme = ground;
        // QRect's bottom() and right() are the last pixels inside, so <= is right: with top at 20
        // and height 20, the rows run from 20 to 39.
        for (int y = titleLine.top(); y <= titleLine.bottom(); ++y) {
            for (int x = titleLine.left(); x <= titleLine.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (dark ? pixel.lightness() > extreme.lightness() : pixel.lightness() < extreme.lightness())
                    extreme = pixel;
            }
        }
        // Smoothed strokes mix ink with ground, so even the most extreme pixel may miss the exact
        // ink; the tolerance of 8 allows for that.
        QVERIFY2(near(extreme, ink, 8), qPrintable(extreme.name() + u" vs "_s + ink.name()));
    }
}

PELM_TEST_CLASS(HeaderTests)

#include "HeaderTests.moc"
