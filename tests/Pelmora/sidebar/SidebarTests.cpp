/*
 * Builds the workspace sidebar over a model with a fake transport and checks what it shows, where
 * its controls lead, and how it reacts to changes of brand, model, clock, palette and height. A
 * typical test makes a SidebarWindow, puts the model into a state through its own setters or
 * ModelListsState, and reads child widgets back by object name. The brand is shared by the whole
 * process, so init resets it before a test and cleanup puts the default back. A test that needs
 * another brand installs it before making its window, or calls refreshTimeDependent afterwards.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmAvatar.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/sidebar/AppearanceMenuButton.h"
#include "Pelmora/sidebar/SidebarFindButton.h"
#include "Pelmora/sidebar/SidebarIdentity.h"
#include "Pelmora/sidebar/SidebarNavItem.h"
#include "Pelmora/sidebar/SidebarRailFooter.h"
#include "Pelmora/sidebar/SidebarSectionHeader.h"
#include "Pelmora/sidebar/SidebarSettingsButton.h"
#include "Pelmora/sidebar/SidebarVersionLine.h"
#include "Pelmora/sidebar/WorkspaceSidebar.h"
#include "support/DesignSystemFixture.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// signIn signs in as Alex, so a request owned by alexID counts in both scopes used here, while one
// owned by samID counts in the team scope alone.
const QString alexID = u"11111111-2222-3333-4444-555555555555"_s;
const QString samID = u"66666666-7777-8888-9999-aaaaaaaaaaaa"_s;

// An information file's values laid out as a bundle in `folder`; without values, no file at all.
PelmCore::AppBundle bundleIn(const QString &folder, const std::optional<QJsonObject> &info)
{
    const QString resources = folder + u"/share/pelmora"_s;
    // QFile does not create missing folders, so the path has to exist before the open. It is made
    // without values too, so that case has the folder but no file.
    QDir().mkpath(resources);
    if (info) {
        // The end of this block destroys the QFile, which flushes and closes it, so the whole text
        // is on disk before the bundle is made.
        QFile file(resources + u"/Info.json"_s);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(*info).toJson());
    }
    return PelmCore::AppBundle(folder);
}

// The id doubles as the title, which keeps a failing record easy to recognise. The work type is
// what marks the record as a support request for the badge.
WorkRecord supportRequest(const QString &id, const QString &status, const QString &ownerID)
{
    WorkRecord record;
    record.id = id;
    record.collection = PelmCollection::tasks;
    record.title = id;
    record.status = status;
    record.ownerIDs = {ownerID};
    record.workType = u"Support"_s;
    return record;
}

// Alex's open request, Sam's open request, Sam's resolved request and a plain open task.
QList<WorkRecord> mixedTasks()
{
    // Made like a request and then given another work type, so that this one field keeps an open
    // task of Alex's out of the count. Of the four records the team scope therefore counts
    // alex-open and sam-open, which gives 2, and Alex's own scope counts alex-open, which gives 1.
    WorkRecord task = supportRequest(u"task"_s, u"In progress"_s, alexID);
    task.workType = u"Delivery"_s;
    return {supportRequest(u"alex-open"_s, u"Open"_s, alexID),
            supportRequest(u"sam-open"_s, u"Blocked"_s, samID),
            supportRequest(u"sam-resolved"_s, u"Resolved"_s, samID), task};
}

// A negative age dates the snapshot ahead of now: -55 becomes addSecs(55). Without an age the
// update time stays unset, which is not the same as an age of 0.
CollectionSnapshot tasksSnapshot(const QList<WorkRecord> &records, std::optional<qint64> ageSeconds)
{
    CollectionSnapshot snapshot;
    snapshot.collection = PelmCollection::tasks;
    snapshot.records = records;
    if (ageSeconds)
        snapshot.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-*ageSeconds);
    // A partial snapshot gets no badge, so complete is the starting point here and supportBadge
    // overwrites it for its own rows.
    snapshot.complete = true;
    return snapshot;
}

// The brand switch of that name.
bool BrandFeatures::*featureSwitch(const QString &name)
{
    // Pointers to members let the test tables name a switch as text while the test flips it on its
    // own copy of the brand.
    const QHash<QString, bool BrandFeatures::*> switches = {
        {u"support"_s, &BrandFeatures::support},     {u"meetings"_s, &BrandFeatures::meetings},
        {u"decisions"_s, &BrandFeatures::decisions}, {u"knowledge"_s, &BrandFeatures::knowledge},
        {u"documents"_s, &BrandFeatures::documents}, {u"library"_s, &BrandFeatures::library},
        {u"reports"_s, &BrandFeatures::reports},     {u"contributions"_s, &BrandFeatures::contributions},
    };
    // An unknown name yields a null member pointer, which must not be applied to an object. A
    // switch named in a test table therefore needs its entry above.
    return switches.value(name);
}

// One sidebar over its own model, in a window of its own.
struct SidebarWindow {
    // The clock handed to the sidebar reads `ahead` anew at each call, so a test can move time
    // forward after the window is built. It captures this, so the struct has to stay where it was
    // made.
    explicit SidebarWindow(bool preview = false, std::optional<PelmCore::AppBundle> bundle = std::nullopt)
        : model(NotionService(std::make_shared<PelmTest::FakeNotionTransport>(), false), cache.path(),
                preview ? QStringList{u"--demo"_s} : QStringList())
        , sidebar(model, navigation, bundle.value_or(PelmTest::DesignSystem::builtBundle()), nullptr,
                  [this] { return QDateTime::currentDateTimeUtc().addMSecs(ahead); })
    {
        // Preview windows get their example content here; the identity test, for one, expects the
        // account name Alex without setting an identity.
        if (preview)
            model.loadDemo(std::nullopt);
        // 900 is only the starting height; the tests about height and the shots resize the sidebar
        // again before showing it.
        sidebar.resize(WorkspaceSidebar::columnWidth, 900);
    }

    template <typename T>
    T *child(const QString &name) const
    {
        // The search goes through the whole object tree and gives null when nothing matches both
        // type and name.
        return sidebar.findChild<T *>(name);
    }
    // Null when the sidebar has no such row, which is how a switched-off area is recognised. The
    // title is the text after the prefix, so "Team planning" finds nav-Team planning.
    SidebarNavItem *row(const QString &title) const { return child<SidebarNavItem>(u"nav-"_s + title); }

    // The section headers as drawn and the rows' identifiers, in order.
    QStringList headers() const
    {
        QStringList shown;
        for (const SidebarSectionHeader *header : sidebar.findChildren<SidebarSectionHeader *>())
            shown.append(header->text());
        return shown;
    }
    QStringList rows() const
    {
        // findChildren follows the object tree, not positions on screen, and includes hidden
        // widgets. A row that was merely hidden would still be listed, so the comparison asks that
        // a switched-off row does not exist.
        QStringList names;
        for (const SidebarNavItem *row : sidebar.findChildren<SidebarNavItem *>())
            names.append(row->objectName());
        return names;
    }
    QStringList selectedRows() const
    {
        // A list rather than one name, so that two rows selected at once, or none, show up in the
        // comparison.
        QStringList names;
        for (const SidebarNavItem *row : sidebar.findChildren<SidebarNavItem *>()) {
            if (row->isSelected())
                names.append(row->objectName());
        }
        return names;
    }

    // A signed-in account that sees `tasks` in the team scope.
    void signIn(const CollectionSnapshot &tasks)
    {
        // The team scope set at the end brings Sam's requests into the count; a test that wants
        // only Alex's changes the scope afterwards.
        ModelListsState::setIdentity(model, NotionIdentity::fromID(alexID, u"Alex"_s));
        ModelListsState::setSnapshots(model, {{PelmCollection::tasks, tasks}});
        model.setScope(WorkspaceScope::team);
    }

    // How far the sidebar's clock runs ahead of the system's.
    qint64 ahead = 0;
    // Members are built in this order and destroyed in reverse. The model needs the cache path,
    // and the sidebar is handed the model and the navigation, so the sidebar has to be built last
    // and go first. Keep that order when adding a member.
    QTemporaryDir cache;
    WorkspaceModel model;
    WorkspaceNavigation navigation;
    WorkspaceSidebar sidebar;
};

} // namespace

// The sidebar: which areas it offers under the brand's switches, where its controls lead, the
// support count and its freshness, the identity texts, the finder button, the appearance menu and
// the version line.
class SidebarTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around each
    // test and each data row, and a slot ending in _data fills the table for its namesake.
    void initTestCase();
    void init();
    // Runs after a failed test too, so switches turned off by one test do not leak into whatever
    // runs next in the process.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void sectionsFollowTheBrandSwitches_data();
    void sectionsFollowTheBrandSwitches();
    void aBrandChangeShowsAtTheNextRefresh();
    void rowsNavigateAndTheSelectionFollowsTheArea();
    void supportBadge_data();
    void supportBadge();
    void supportBadgeFollowsTheScopeAndTheClock();
    void supportBadgeFollowsNewRecords();
    void identityTexts_data();
    void identityTexts();
    void findButtonOpensTheFinderUnlessASheetIsOpen();
    void appearanceMenuSetsTheModelsAppearance();
    void versionText_data();
    void versionText();
    void selectedRowLookFollowsTheScheme_data();
    void selectedRowLookFollowsTheScheme();
    void rowsFitTheHeightWithoutAGap_data();
    void rowsFitTheHeightWithoutAGap();
    void shots();

private:
    // XDG_CONFIG_HOME points into this folder, so it has to live as long as the test object; its
    // destructor removes the folder.
    QTemporaryDir m_config;
};

void SidebarTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before the tests touch QSettings, so that on platforms following the XDG rules the
    // stored appearance goes to the temporary folder and not to the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    PelmTest::DesignSystem::registerBundleAssets();
}

void SidebarTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

void SidebarTests::sectionsFollowTheBrandSwitches_data()
{
    QTest::addColumn<QStringList>("switchedOff");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("rows");

    // Support is left out because it stands last in Work and has a switch of its own; table rows
    // that expect it add it between `work` and `company`.
    const QStringList work = {u"nav-Today"_s, u"nav-Projects"_s, u"nav-Timeline"_s, u"nav-Team planning"_s};
    // Clients has no switch, so Company never runs empty. The other five each follow one.
    const QStringList company = {u"nav-Clients"_s,   u"nav-Meetings"_s,  u"nav-Decisions"_s,
                                 u"nav-Knowledge"_s, u"nav-Documents"_s, u"nav-Notion library"_s};
    const QStringList insight = {u"nav-Company pulse"_s, u"nav-Contributions"_s};
    const QStringList all = {u"WORK"_s, u"COMPANY"_s, u"INSIGHT"_s};

    QTest::newRow("every switch on") << QStringList() << all
                                     << work + QStringList{u"nav-Support"_s} + company + insight;
    QTest::newRow("support off: four Work rows")
        << QStringList{u"support"_s} << all << work + company + insight;
    // A section without rows loses its header as well: Company pulse goes with reports and
    // Contributions with contributions, which leaves nothing under Insight.
    QTest::newRow("reports and contributions off: no Insight")
        << QStringList{u"reports"_s, u"contributions"_s} << QStringList{u"WORK"_s, u"COMPANY"_s}
        << work + QStringList{u"nav-Support"_s} + company;
    QTest::newRow("only contributions off: Insight keeps Company pulse")
        << QStringList{u"contributions"_s} << all
        << work + QStringList{u"nav-Support"_s} + company + QStringList{u"nav-Company pulse"_s};
    // Five rows are left: the four in `work`, which have no switch, and Clients.
    QTest::newRow("every switch off: Company keeps Clients")
        << QStringList{u"support"_s,   u"meetings"_s, u"decisions"_s, u"knowledge"_s,
                       u"documents"_s, u"library"_s,  u"reports"_s,   u"contributions"_s}
        << QStringList{u"WORK"_s, u"COMPANY"_s} << work + QStringList{u"nav-Clients"_s};
}

void SidebarTests::sectionsFollowTheBrandSwitches()
{
    QFETCH(QStringList, switchedOff);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, rows);

    // Works on a copy and installs it before the window is made, so the sidebar's first build has
    // to follow the switches without any refresh.
    BrandConfig brand = Brand::current();
    for (const QString &feature : switchedOff)
        brand.features.*featureSwitch(feature) = false;
    Brand::use(brand);

    SidebarWindow window;
    QCOMPARE(window.headers(), headers);
    QCOMPARE(window.rows(), rows);
    // Settings lives in the footer, never in a section.
    QVERIFY(window.child<SidebarSettingsButton>(u"nav-Settings"_s));
    // The search covers the whole sidebar, so a second Settings button inside a section would make
    // this 2.
    QCOMPARE(window.sidebar.findChildren<SidebarSettingsButton *>().size(), 1);
}

void SidebarTests::aBrandChangeShowsAtTheNextRefresh()
{
    SidebarWindow window;
    QVERIFY(window.row(u"Support"_s));

    BrandConfig brand = Brand::current();
    brand.features.support = false;
    Brand::use(brand);
    // The same call that lets the support count expire also picks up the new brand. Rows are
    // looked up again after it instead of being kept in pointers, since it takes at least the
    // Support row out of the tree.
    window.sidebar.refreshTimeDependent();
    QVERIFY(!window.row(u"Support"_s));
    QVERIFY(window.row(u"Today"_s));
    // The refresh must not lose the selection while it changes the rows.
    QVERIFY(window.row(u"Today"_s)->isSelected());
}

void SidebarTests::rowsNavigateAndTheSelectionFollowsTheArea()
{
    SidebarWindow window;
    // Shown first so that the layout has placed the rows; mouseClick aims at the centre of the
    // widget it is given.
    window.sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.sidebar));
    QCOMPARE(window.selectedRows(), QStringList{u"nav-Today"_s});

    QTest::mouseClick(window.row(u"Team planning"_s), Qt::LeftButton);
    QCOMPARE(window.model.area(), WorkspaceArea::plan);
    QCOMPARE(window.selectedRows(), QStringList{u"nav-Team planning"_s});

    // Navigation from elsewhere moves the selection too.
    window.model.navigate(WorkspaceArea::library);
    QCOMPARE(window.selectedRows(), QStringList{u"nav-Notion library"_s});

    // Pressing the row already shown navigates again, which resets the page's filters and
    // closes a record detail.
    window.model.setSearch(u"north"_s);
    window.model.setSelected(supportRequest(u"open"_s, u"Open"_s, alexID));
    // Search and record were set after the last navigation, since navigating clears both. If a
    // click on the selected row were ignored, both would still be there.
    QTest::mouseClick(window.row(u"Notion library"_s), Qt::LeftButton);
    QCOMPARE(window.model.search(), QString());
    QVERIFY(!window.model.selected());
    QCOMPARE(window.selectedRows(), QStringList{u"nav-Notion library"_s});

    // Settings has no row to select.
    QTest::mouseClick(window.child<SidebarSettingsButton>(u"nav-Settings"_s), Qt::LeftButton);
    QCOMPARE(window.model.area(), WorkspaceArea::settings);
    // An empty list, not the library row left over from before: an area without a row has to clear
    // the old selection.
    QCOMPARE(window.selectedRows(), QStringList());

    QCOMPARE(window.row(u"Team planning"_s)->accessibleName(), u"Team planning"_s);
}

void SidebarTests::supportBadge_data()
{
    // When hasSnapshot is false the other snapshot columns have no effect, and when hasUpdateTime
    // is false ageSeconds has none.
    QTest::addColumn<bool>("hasSnapshot");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("hasUpdateTime");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("errored");
    QTest::addColumn<bool>("allFinished");
    // -1: no badge.
    QTest::addColumn<int>("badge");

    // The base case: alex-open and sam-open count, the resolved request and the plain task do not.
    // The rows after it each change one thing about it.
    QTest::newRow("current: open requests of the scope")
        << true << 30 << true << true << false << false << false << 2;
    // 895 leaves five seconds between dating the snapshot and the sidebar's reading of it, so a
    // slow run does not cross 900. The row at -65 has the same slack before it would come within
    // 60 seconds, while 901 needs none, since age only grows.
    QTest::newRow("current just under 900 seconds")
        << true << 895 << true << true << false << false << false << 2;
    QTest::newRow("dated ahead within 60 seconds")
        << true << -55 << true << true << false << false << false << 2;
    QTest::newRow("older than 900 seconds") << true << 901 << true << true << false << false << false << -1;
    QTest::newRow("more than 60 seconds ahead")
        << true << -65 << true << true << false << false << false << -1;
    QTest::newRow("last-known copy") << true << 30 << true << true << true << false << false << -1;
    QTest::newRow("partial") << true << 30 << true << false << false << false << false << -1;
    QTest::newRow("errored") << true << 30 << true << true << false << true << false << -1;
    QTest::newRow("without update time") << true << 30 << false << true << false << false << false << -1;
    QTest::newRow("no tasks snapshot") << false << 30 << true << true << false << false << false << -1;
    QTest::newRow("every request finished: none, not 0")
        << true << 30 << true << true << false << false << true << -1;
}

void SidebarTests::supportBadge()
{
    QFETCH(bool, hasSnapshot);
    QFETCH(int, ageSeconds);
    QFETCH(bool, hasUpdateTime);
    QFETCH(bool, complete);
    QFETCH(bool, stale);
    QFETCH(bool, errored);
    QFETCH(bool, allFinished);
    QFETCH(int, badge);

    QList<WorkRecord> records = mixedTasks();
    // "Former" has to count as finished just as "Resolved" does in the base case.
    if (allFinished) {
        for (WorkRecord &record : records)
            record.status = u"Former"_s;
    }
    CollectionSnapshot tasks =
        tasksSnapshot(records, hasUpdateTime ? std::optional<qint64>(ageSeconds) : std::nullopt);
    tasks.complete = complete;
    tasks.stale = stale;
    if (errored)
        tasks.error = QString();

    SidebarWindow window;
    window.signIn(tasks);
    // Taken away after signing in, so that identity and scope are the same as in the other rows
    // and only the snapshot is missing.
    if (!hasSnapshot)
        ModelListsState::setSnapshots(window.model, {});

    // The table holds plain numbers, so -1 turns into an empty optional and 2 into an optional
    // holding 2.
    const std::optional<int> expected = badge < 0 ? std::nullopt : std::make_optional(badge);
    QCOMPARE(window.row(u"Support"_s)->badge(), expected);
    // The sidebar knows the count is 0 and the row still shows nothing. Checking both tells
    // "nothing open" apart from "count unknown".
    if (allFinished)
        QCOMPARE(window.sidebar.supportBadgeCount(), std::make_optional(0));
}

void SidebarTests::supportBadgeFollowsTheScopeAndTheClock()
{
    SidebarWindow window;
    // Current for about one more second.
    window.signIn(tasksSnapshot(mixedTasks(), 899));
    // This check and the next have to run within that second, so nothing slow belongs between
    // them.
    QCOMPARE(window.row(u"Support"_s)->badge(), std::make_optional(2));

    // Only the scope's requests count: Alex owns one of the two open ones.
    window.model.setScope(WorkspaceScope::mine);
    QCOMPARE(window.row(u"Support"_s)->badge(), std::make_optional(1));

    // The snapshot ages past 900 seconds with no change of the model: the count goes at the
    // window's next time-dependent refresh.
    window.ahead = 1500;
    // `ahead` is in milliseconds, so the snapshot now looks at least 899 + 1.5 = 900.5 seconds
    // old. The badge still shows its last value, because moving the clock alone tells the sidebar
    // nothing.
    QCOMPARE(window.row(u"Support"_s)->badge(), std::make_optional(1));
    window.sidebar.refreshTimeDependent();
    QCOMPARE(window.row(u"Support"_s)->badge(), std::nullopt);
}

// The sidebar listens to the model from before it first reads the lists; each new read must still
// reach the count, not the lists derived from the read before.
void SidebarTests::supportBadgeFollowsNewRecords()
{
    SidebarWindow window;
    window.signIn(tasksSnapshot(mixedTasks(), 10));
    QCOMPARE(window.row(u"Support"_s)->badge(), std::make_optional(2));

    ModelListsState::setSnapshots(
        window.model, {{PelmCollection::tasks,
                        tasksSnapshot(mixedTasks() << supportRequest(u"new-open"_s, u"Open"_s, samID), 10)}});
    // alex-open, sam-open and new-open. A count taken from the lists of the first read would still
    // be 2.
    QCOMPARE(window.row(u"Support"_s)->badge(), std::make_optional(3));
}

void SidebarTests::identityTexts_data()
{
    QTest::addColumn<bool>("preview");
    // Absent: no verified identity.
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    // The avatar column is the name handed to the avatar widget, here a question mark for want of
    // one.
    QTest::newRow("unverified") << false << std::optional<QString>() << u"?"_s << u"Notion not verified"_s
                                << u"Connect your own account"_s;
    // The blanks and the line break around the name must be gone from both the avatar and the
    // title.
    QTest::newRow("signed in") << false << std::optional<QString>(u"  Jordan Lee\n"_s) << u"Jordan Lee"_s
                               << u"Jordan Lee"_s << u"Signed in with Notion"_s;
    // A name of blanks only still belongs to a verified account, so the title falls back to a
    // general one while the subtitle stays that of a signed-in user.
    QTest::newRow("signed in without a name") << false << std::optional<QString>(u" "_s) << u"Notion member"_s
                                              << u"Notion member"_s << u"Signed in with Notion"_s;
    QTest::newRow("preview") << true << std::optional<QString>() << u"Alex"_s << u"Alex"_s
                             << u"Example account · preview"_s;
}

void SidebarTests::identityTexts()
{
    QFETCH(bool, preview);
    QFETCH(std::optional<QString>, name);
    QFETCH(QString, avatar);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);

    SidebarWindow window(preview);
    // Leaving the identity unset and setting one with a blank name are different cases, which is
    // why the column is optional.
    if (name)
        ModelListsState::setIdentity(window.model, NotionIdentity::fromID(samID, *name));

    const auto *identity = window.child<SidebarIdentity>(u"workspace-identity"_s);
    QVERIFY(identity);
    QCOMPARE(identity->avatarName(), avatar);
    // The name is checked on the avatar itself as well, so the block cannot report one name and
    // draw another.
    QCOMPARE(identity->findChild<PelmAvatar *>()->name(), avatar);
    QCOMPARE(identity->title(), title);
    QCOMPARE(identity->subtitle(), subtitle);
    // The block has no help text.
    QCOMPARE(identity->findChild<PelmAvatar *>()->toolTip(), QString());
}

void SidebarTests::findButtonOpensTheFinderUnlessASheetIsOpen()
{
    SidebarWindow window;
    auto *find = window.child<SidebarFindButton>(u"open-workspace-finder"_s);
    QVERIFY(find);
    // QKeySequence spells the shortcut in the platform's own way, so the expected text also holds
    // on macOS, where Ctrl is shown as the Command sign.
    QCOMPARE(find->toolTip(), u"Find work or jump to a workspace ("_s +
                                  QKeySequence(u"Ctrl+K"_s).toString(QKeySequence::NativeText) + u")"_s);
    QCOMPARE(find->hint(), QKeySequence(u"Ctrl+K"_s).toString(QKeySequence::NativeText));
    QVERIFY(find->isEnabled());

    window.model.setEditor(EditorRequest{});
    QVERIFY(!find->isEnabled());
    // Navigation stays open to the user meanwhile.
    QVERIFY(window.row(u"Projects"_s)->isEnabled());
    QVERIFY(window.child<SidebarSettingsButton>(u"nav-Settings"_s)->isEnabled());
    window.model.setEditor(std::nullopt);
    QVERIFY(find->isEnabled());

    // An open record detail blocks the finder just as the editor does.
    window.model.setSelected(supportRequest(u"open"_s, u"Open"_s, alexID));
    QVERIFY(!find->isEnabled());
    window.model.setSelected(std::nullopt);

    // The detail is closed first because a disabled Qt button ignores click().
    find->click();
    QVERIFY(window.navigation.showingFinder());
}

void SidebarTests::appearanceMenuSetsTheModelsAppearance()
{
    SidebarWindow window;
    // Gives the tooltip check below a known start, whatever the model began with.
    window.model.setAppearance(u"System"_s);
    auto *menu = window.child<AppearanceMenuButton>(u"appearance-menu"_s);
    QVERIFY(menu);
    QCOMPARE(menu->accessibleName(), u"Appearance"_s);
    QCOMPARE(menu->toolTip(), u"Appearance: System"_s);

    QStringList options;
    // Picked out by its text, so the trigger does not rest on the menu's order. It stays null if
    // no option is called Dark, hence the check before it is used.
    QAction *dark = nullptr;
    for (QAction *action : menu->menu()->actions()) {
        options.append(action->text());
        if (action->text() == u"Dark")
            dark = action;
    }
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    QCOMPARE(options, (QStringList{u"System"_s, u"Light"_s, u"Dark"_s}));
    QVERIFY(dark);

    // Acts like a choice in the menu without opening it; the model, the stored setting, the
    // tooltip and the check mark all have to follow.
    dark->trigger();
    QCOMPARE(window.model.appearance(), u"Dark"_s);
    QCOMPARE(QSettings().value(u"appearance"_s).toString(), u"Dark"_s);
    QCOMPARE(menu->toolTip(), u"Appearance: Dark"_s);
    QVERIFY(dark->isChecked());

    // A change made elsewhere (the settings area) shows here too.
    window.model.setAppearance(u"Light"_s);
    QCOMPARE(menu->toolTip(), u"Appearance: Light"_s);
    QVERIFY(!dark->isChecked());
    // Position 1 is Light, as the order compared above shows.
    QVERIFY(menu->menu()->actions().at(1)->isChecked());
}

void SidebarTests::versionText_data()
{
    QTest::addColumn<std::optional<QJsonObject>>("info");
    QTest::addColumn<QString>("version");

    QTest::newRow("short version") << std::make_optional(
                                          QJsonObject{{u"CFBundleShortVersionString"_s, u"1.4.2"_s}})
                                   << u"v1.4.2"_s;
    // The build number is there but must not stand in for the missing version.
    QTest::newRow("key missing") << std::make_optional(QJsonObject{{u"CFBundleVersion"_s, u"12"_s}})
                                 << u"v0.0"_s;
    // A JSON number is not turned into text: 2 gives v0.0, not v2.
    QTest::newRow("not a string") << std::make_optional(QJsonObject{{u"CFBundleShortVersionString"_s, 2}})
                                  << u"v0.0"_s;
    QTest::newRow("no information file") << std::optional<QJsonObject>() << u"v0.0"_s;
}

void SidebarTests::versionText()
{
    QFETCH(std::optional<QJsonObject>, info);
    QFETCH(QString, version);

    // Declared before the window, so the bundle's folder is still there for as long as the sidebar
    // exists.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SidebarWindow window(false, bundleIn(folder.path(), info));
    const auto *line = window.sidebar.findChild<SidebarVersionLine *>();
    QVERIFY(line);
    QCOMPARE(line->version(), version);
    // The name comes from the brand; the information files written here hold none.
    QCOMPARE(line->appName(), Brand::current().appName);
}

void SidebarTests::selectedRowLookFollowsTheScheme_data()
{
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("light") << ColorScheme::light;
    QTest::newRow("dark") << ColorScheme::dark;
}

void SidebarTests::selectedRowLookFollowsTheScheme()
{
    QFETCH(ColorScheme, scheme);
    using PelmTest::DesignSystem::near;

    SidebarWindow window;
    window.model.navigate(WorkspaceArea::projects);
    window.sidebar.setPalette(PelmTest::DesignSystem::schemePalette(scheme));
    window.sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.sidebar));
    const QImage image = window.sidebar.grab().toImage();

    // Takes x in the row's own coordinates at half its height and maps it to the sidebar, because
    // the image shows the whole sidebar.
    const auto pixel = [&](const QString &title, int x) {
        const SidebarNavItem *row = window.row(title);
        return image.pixelColor(row->mapTo(&window.sidebar, QPoint(x, row->height() / 2)));
    };
    const bool dark = scheme == ColorScheme::dark;
    // The selected row is filled with ink in the light scheme and with inset in the dark one.
    const QColor fill = (dark ? BrandColors::inset() : BrandColors::ink()).resolved(scheme);
    // Inside the row, left of the symbol; the accent bar lies at 6 to 8 points in.
    QVERIFY(near(pixel(u"Projects"_s, 4), fill, 2));
    // x = 7 lies inside the bar. In the dark scheme the bar has to stand out in ink; in the light
    // scheme the fill is ink already, so the same colour as at x = 4 is expected.
    QVERIFY(near(pixel(u"Projects"_s, 7), dark ? BrandColors::ink().resolved(scheme) : fill, 2));
    // An unselected row shows the sidebar's ground.
    QVERIFY(near(pixel(u"Timeline"_s, 4), BrandColors::sunken().resolved(scheme), 2));
}

void SidebarTests::rowsFitTheHeightWithoutAGap_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("tight");

    QTest::newRow("roomy") << 1000 << false;
    QTest::newRow("the smallest window") << 720 << true;
    QTest::newRow("a little short") << 760 << true;
}

// Rows keep their height and all show; a column short of room closes its spacing up by just what
// it lacks, so no band is left empty above the footer.
void SidebarTests::rowsFitTheHeightWithoutAGap()
{
    QFETCH(int, height);
    QFETCH(bool, tight);

    SidebarWindow window(true);
    window.sidebar.resize(WorkspaceSidebar::columnWidth, height);
    window.sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.sidebar));
    const QList<SidebarNavItem *> rows = window.sidebar.findChildren<SidebarNavItem *>();
    QVERIFY(!rows.isEmpty());
    // A row squeezed below its size hint would also make the column fit, so this rules that way
    // out.
    for (const SidebarNavItem *row : rows)
        QCOMPARE(row->height(), row->sizeHint().height());
    QScrollBar *scrolling = window.sidebar.findChild<QScrollArea *>()->verticalScrollBar();
    // A maximum of 0 means there is nothing to scroll, so all rows fit. It is polled because the
    // layout may need several passes of the event loop to settle.
    QTRY_COMPARE(scrolling->maximum(), 0);

    const auto *footer = window.sidebar.findChild<SidebarRailFooter *>();
    // The point at y = height lies just below the last row: a row at 600 that is 30 high ends at
    // 630, and a footer at 640 leaves a gap of 10. footer->y() is relative to its parent, so the
    // subtraction needs the footer to share the sidebar's origin.
    const int lastRowBottom = rows.last()->mapTo(&window.sidebar, QPoint(0, rows.last()->height())).y();
    const int gap = footer->y() - lastRowBottom;
    // A short column may leave at most 16 above the footer. A roomy one has only the lower bound
    // of 8, since its spare height may gather there.
    if (tight)
        // The least gap, and what rounding each spacing to whole points may leave over.
        QVERIFY2(gap <= 8 + 8, qPrintable(QString::number(gap)));
    else
        QVERIFY(gap >= 8);
}

// Renders the sidebar for a look at it: PELM_SHOT_DIR=<folder> writes PNGs there.
void SidebarTests::shots()
{
    const QString folder = qEnvironmentVariable("PELM_SHOT_DIR");
    // QSKIP leaves the function, so an ordinary run writes no files.
    if (folder.isEmpty())
        QSKIP("PELM_SHOT_DIR is not set");

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Two schemes by two heights make four images. 600 is below the 720 that
        // rowsFitTheHeightWithoutAGap takes as the smallest window, so those shots show the column
        // with even less room.
        for (const int height : {900, 600}) {
            SidebarWindow window(true);
            window.model.setScope(WorkspaceScope::team);
            window.model.navigate(height == 900 ? WorkspaceArea::support : WorkspaceArea::projects);
            window.sidebar.setPalette(PelmTest::DesignSystem::schemePalette(scheme));
            window.sidebar.resize(WorkspaceSidebar::columnWidth, height);
            window.sidebar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window.sidebar));
            // The first arg call fills the folder and the scheme, the second the remaining %3:
            // dark at 600 gives sidebar-dark-600.png.
            const QString name =
                u"%1/sidebar-%2-%3.png"_s.arg(folder, scheme == ColorScheme::dark ? u"dark"_s : u"light"_s)
                    .arg(height);
            // save gives false when the file cannot be written, and the folder is not created
            // here, so it has to exist already.
            QVERIFY(window.sidebar.grab().save(name));
        }
    }

    // A long name cut to one line, and "Find anything" while the editor is open.
    SidebarWindow window;
    ModelListsState::setIdentity(
        window.model, NotionIdentity::fromID(samID, u"Maximiliane Adelheid von Hohenzollern-Sigmaringen"_s));
    // An empty request is enough to open the editor, which disables the find button for this shot.
    window.model.setEditor(EditorRequest{});
    window.sidebar.setPalette(PelmTest::DesignSystem::schemePalette(ColorScheme::light));
    window.sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.sidebar));
    QVERIFY(window.sidebar.grab().save(folder + u"/sidebar-long-name.png"_s));
}

// The moc include below has to stay: the Q_OBJECT class is defined in this source file, so its
// meta object code is compiled here.
PELM_TEST_CLASS(SidebarTests)

#include "SidebarTests.moc"
