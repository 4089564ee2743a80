/*
 * Runs the workspace finder on a real model filled with prepared snapshots and checks what a query
 * finds, what is highlighted and what opening a result does. A test makes a model, wraps a finder
 * over it in Presented, sets or types a query, and reads the result ids, which start with "area:"
 * or "record:" according to their kind. The finder follows later changes of the model, so the
 * model has to outlive it. Opened records and close requests are only logged, which lets a test go
 * on using the finder after a close request. Several tests change the global brand, which is put
 * back after each one.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/finder/FinderContextLine.h"
#include "Pelmora/finder/FinderEmptyNote.h"
#include "Pelmora/finder/FinderResultList.h"
#include "Pelmora/finder/FinderResultModel.h"
#include "Pelmora/finder/FinderSearchField.h"
#include "Pelmora/finder/FinderTexts.h"
#include "Pelmora/finder/WorkspaceFinder.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/DesignSystemFixture.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// The person makeModel signs in and the default owner in task(), so a record made without naming
// an owner belongs to the signed-in person's own work.
const QString alexID = u"11111111-2222-3333-4444-555555555555"_s;
// Somebody else. Records owned by this id turn up in the team scope but not in the signed-in
// person's own work.
const QString samID = u"66666666-7777-8888-9999-aaaaaaaaaaaa"_s;
const QString projectNorth = u"aaaaaaaa-0000-0000-0000-000000000001"_s;

WorkRecord task(const QString &id, const QString &title, const QString &ownerID = alexID)
{
    WorkRecord record;
    record.id = id;
    record.collection = PelmCollection::tasks;
    record.title = title;
    record.ownerIDs = {ownerID};
    return record;
}

// `count` of Alex's tasks, "Launch step 1" onwards.
QList<WorkRecord> launchSteps(int count)
{
    QList<WorkRecord> records;
    for (int number = 1; number <= count; ++number)
        records.append(task(u"step-%1"_s.arg(number), u"Launch step %1"_s.arg(number)));
    return records;
}

// Complete and updated just now unless told otherwise, so its records count as current. The
// default time is taken anew at each call.
CollectionSnapshot snapshot(PelmCollection collection, const QList<WorkRecord> &records,
                            const QDateTime &updatedAt = QDateTime::currentDateTime())
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    snapshot.records = records;
    snapshot.updatedAt = updatedAt;
    snapshot.complete = true;
    return snapshot;
}

QHash<PelmCollection, CollectionSnapshot> taskWorkspace(const QList<WorkRecord> &tasks)
{
    return {{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks)}};
}

QStringList areaIDs(const QStringList &titles)
{
    QStringList ids;
    for (const QString &title : titles)
        ids.append(u"area:"_s + title);
    return ids;
}

// Built from the areas' own list, so the expected result follows when an area is added, and
// comparing with it also fixes the order.
QStringList everyAreaID()
{
    QStringList titles;
    for (const WorkspaceArea area : WorkspaceArea::allCases())
        titles.append(area.rawValue());
    return areaIDs(titles);
}

// Keeps the order of the results. The anchor limits the match to the start, so a record id with
// the same text further in is left out.
QStringList areasOf(const QStringList &resultIDs)
{
    return resultIDs.filter(QRegularExpression(u"^area:"_s));
}

// What one presentation of the finder needs: the record action's log, the close requests and a
// check of the result model's contract through every change the test drives.
struct Presented {
    // The callback captures this, so the object must stay where it was built. Its QObject members
    // already rule out copying it.
    explicit Presented(WorkspaceModel &model)
        : finder(model, [this](const WorkRecord &record) { opened.append(record); })
    {}

    // These helpers find the finder's parts by type and use them unchecked, relying on the finder
    // to have made them when it was constructed.
    FinderResultModel &rows() const { return finder.findChild<FinderResultList *>()->rows(); }
    FinderSearchField &field() const { return *finder.findChild<FinderSearchField *>(); }
    FinderEmptyNote &emptyNote() const { return *finder.findChild<FinderEmptyNote *>(); }
    FinderContextLine &contextLine() const { return *finder.findChild<FinderContextLine *>(); }

    // Captions are rows of the model too, but they do not appear among the result ids, so they are
    // read separately here.
    QStringList captions() const
    {
        QStringList captions;
        for (const FinderRow &row : rows().rows()) {
            if (row.kind == FinderRow::Kind::caption)
                captions.append(row.title);
        }
        return captions;
    }
    // Goes from a result id to its row, with captions counted in the position. The id must be
    // among the current results, and the reference should be fetched again after a query change.
    const FinderRow &row(const QString &resultID) const { return rows().row(rows().position(resultID)); }

    // Declared before the finder, whose callback writes to it, so it is ready before the finder
    // and destroyed after it.
    QList<WorkRecord> opened;
    WorkspaceFinder finder;
    // This and the tester below are initialised from the finder and so have to stand after it.
    // They are also destroyed first, while the finder still exists.
    QSignalSpy closes{&finder, &WorkspaceFinder::closeRequested};
    // Checks the model at construction and again at each change it signals. In this mode a broken
    // rule is reported as a failure of the running test.
    QAbstractItemModelTester rowsTester{&rows(), QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class FinderTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Runs after each test, failed ones included. The brand is global, so a support switch turned
    // off here would otherwise still be off in tests of another class.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void blankQueryListsEveryArea_data();
    void blankQueryListsEveryArea();
    void areasMatchTitleAndDescription_data();
    void areasMatchTitleAndDescription();
    void openingAnAreaNavigatesAndCloses_data();
    void openingAnAreaNavigatesAndCloses();
    void recordsAreCountedAndCut_data();
    void recordsAreCountedAndCut();
    void nothingFoundLeavesTheFinderOpen();
    void withoutIdentityOnlyAreasAreFound();
    void arrowsWithNothingHighlighted();
    void keysInTheFieldMoveAndOpen();
    void modelChangesKeepOrResetTheHighlight();
    void emptyNoteFollowsTheScope_data();
    void emptyNoteFollowsTheScope();
    void searchTeamWorkspaceKeepsTheQuery();
    void browseAllRecordsOpensTheLibrary();
    void clickingARowOpensIt();
    void recordRowTexts();
    void statusLabel_data();
    void statusLabel();
    void rendersInBothAppearances();

private:
    std::unique_ptr<WorkspaceModel> makeModel(const QHash<PelmCollection, CollectionSnapshot> &snapshots,
                                              bool signedIn = true);

    QTemporaryDir m_dirs;
};

void FinderTests::initTestCase()
{
    QVERIFY(m_dirs.isValid());
    PelmTest::keepUserFoldersIn(m_dirs);
    PelmTest::DesignSystem::registerBundleAssets();
}

void FinderTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

// The transport is given no replies, so what the tests find comes from the snapshots. Without an
// identity the model still holds the records, but the finder does not offer them.
std::unique_ptr<WorkspaceModel>
FinderTests::makeModel(const QHash<PelmCollection, CollectionSnapshot> &snapshots, bool signedIn)
{
    // Handed over by move, so it is not to be used after the model is built.
    NotionService service(std::make_shared<const PelmTest::FakeNotionTransport>(), false);
    auto model =
        std::make_unique<WorkspaceModel>(std::move(service), m_dirs.filePath(u"cache"_s), QStringList());
    ModelListsState::setSnapshots(*model, snapshots);
    if (signedIn)
        ModelListsState::setIdentity(*model, NotionIdentity::fromID(alexID, u"Alex"_s));
    return model;
}

// Each row is empty once trimmed, so all three must give the same list as no query at all,
// although the finder gets the text untrimmed.
void FinderTests::blankQueryListsEveryArea_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << u"   "_s;
    QTest::newRow("tab and line break") << u" \t\n "_s;
}

void FinderTests::blankQueryListsEveryArea()
{
    QFETCH(QString, query);
    const auto model = makeModel(taskWorkspace(launchSteps(3)));
    Presented presented(*model);
    presented.finder.setQuery(query);

    QCOMPARE(presented.finder.resultIDs(), everyAreaID());
    QCOMPARE(presented.captions(), QStringList{u"WORKSPACES"_s});
    // isHidden tells whether the note itself was hidden. isVisible would be false for every part
    // of a window not yet shown and would prove nothing here.
    QVERIFY(presented.emptyNote().isHidden());
    QCOMPARE(presented.contextLine().text(), u"Type to search records, or jump to any workspace"_s);
    QVERIFY(!presented.contextLine().searching());

    // Highlight and focus are checked only once the window is active: a finder with no query
    // starts without a highlight, as arrowsWithNothingHighlighted shows, and focus needs an active
    // window.
    presented.finder.show();
    QVERIFY(QTest::qWaitForWindowActive(&presented.finder));
    QCOMPARE(presented.finder.selection(), std::optional(u"area:Today"_s));
    QCOMPARE(QApplication::focusWidget(), &presented.field());
}

void FinderTests::areasMatchTitleAndDescription_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("supportOn");
    QTest::addColumn<QStringList>("areas");

    QTest::newRow("a word of three descriptions")
        << u"work"_s << true << QStringList{u"Today"_s, u"Team planning"_s, u"Knowledge"_s};
    QTest::newRow("any case") << u"PULSE"_s << true << QStringList{u"Company pulse"_s};
    // The space is part of the text sought.
    QTest::newRow("leading space") << u" time"_s << true << QStringList();
    // No single field holds both words. They match because title and description are searched as
    // one text, the last word of the one running into the first of the other.
    QTest::newRow("across title and description")
        << u"planning make"_s << true << QStringList{u"Team planning"_s};
    // A switched-off area can still be found by its name; where opening it leads is checked
    // separately below.
    QTest::newRow("switched-off area") << u"support"_s << false << QStringList{u"Support"_s};
}

void FinderTests::areasMatchTitleAndDescription()
{
    QFETCH(QString, query);
    QFETCH(bool, supportOn);
    QFETCH(QStringList, areas);

    // Copies the brand in use and changes one switch, so the rest of the configuration stays as
    // init left it.
    BrandConfig brand = Brand::current();
    brand.features.support = supportOn;
    Brand::use(brand);
    // The title contains "time" but not with a space in front. The query " time" therefore
    // separates the two searches: the areas look for the text as typed and find nothing, while the
    // records look for the word and find this task.
    const auto model = makeModel(taskWorkspace({task(u"sheet"_s, u"Timesheet export"_s)}));
    Presented presented(*model);
    presented.finder.setQuery(query);

    // Records are left out of this comparison, so the rows of data need to name areas only.
    QCOMPARE(areasOf(presented.finder.resultIDs()), areaIDs(areas));
    // The record search takes the words, not the text as typed.
    if (query == u" time"_s)
        QCOMPARE(presented.finder.resultIDs(), QStringList{u"record:sheet"_s});
}

void FinderTests::openingAnAreaNavigatesAndCloses_data()
{
    QTest::addColumn<bool>("supportOn");
    QTest::addColumn<QString>("landsOn");

    QTest::newRow("enabled") << true << u"Support"_s;
    QTest::newRow("switched off") << false << u"Today"_s;
}

// Opening a switched-off area must not strand the person on a page that is not offered: it leads
// to Today and still closes the finder.
void FinderTests::openingAnAreaNavigatesAndCloses()
{
    QFETCH(bool, supportOn);
    QFETCH(QString, landsOn);

    BrandConfig brand = Brand::current();
    brand.features.support = supportOn;
    Brand::use(brand);
    const auto model = makeModel({});
    // Starts from an area that neither row expects, so landing on Today shows a real move and not
    // a model that stayed where it was.
    model->navigate(WorkspaceArea::settings);
    Presented presented(*model);
    presented.finder.setQuery(u"support"_s);
    QCOMPARE(presented.finder.selection(), std::optional(u"area:Support"_s));

    presented.finder.activateSelection();
    QCOMPARE(model->area().rawValue(), landsOn);
    QCOMPARE(presented.closes.size(), 1);
    // An area is opened through the model's navigation; the record action must not be called for
    // it.
    QVERIFY(presented.opened.isEmpty());
}

void FinderTests::recordsAreCountedAndCut_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rows");

    // The caption gives the full count while the list stops at 30 rows, so 42 matches leave 12
    // unlisted. The part about the first 30 appears only when something is cut, which is why
    // exactly 30 matches do without it.
    QTest::newRow("42") << 42 << u"RECORDS · 42 FOUND · FIRST 30"_s << 30;
    QTest::newRow("exactly 30") << 30 << u"RECORDS · 30 FOUND"_s << 30;
    QTest::newRow("one") << 1 << u"RECORDS · 1 FOUND"_s << 1;
}

void FinderTests::recordsAreCountedAndCut()
{
    QFETCH(int, matches);
    QFETCH(QString, caption);
    QFETCH(int, rows);

    const auto model = makeModel(taskWorkspace(launchSteps(matches)));
    Presented presented(*model);
    // No area matches this text, so the number of result ids is the number of record rows.
    presented.finder.setQuery(u"launch step"_s);

    QCOMPARE(presented.captions(), QStringList{caption});
    const QStringList ids = presented.finder.resultIDs();
    QCOMPARE(ids.size(), rows);
    QVERIFY(ids.first().startsWith(u"record:"_s));
    QCOMPARE(presented.finder.selection(), std::optional(ids.first()));
    QVERIFY(presented.emptyNote().isHidden());

    // No wrap-around at either end.
    presented.finder.moveSelection(-1);
    QCOMPARE(presented.finder.selection(), std::optional(ids.first()));
    // Goes five steps further than there are rows. With 30 rows the last is reached after 29 steps
    // and the other 6 must leave the highlight there; with one row all 6 do nothing.
    for (int step = 0; step < rows + 5; ++step)
        presented.finder.moveSelection(1);
    QCOMPARE(presented.finder.selection(), std::optional(ids.last()));
    // The list draws its highlight from the model, so the model's role has to agree with the
    // finder's own selection. The caption takes row 0, which puts the last of 30 results at row
    // 30.
    QCOMPARE(presented.rows().data(presented.rows().index(presented.rows().position(ids.last())),
                                   FinderResultModel::selectedRole),
             QVariant(true));
}

// A query without a match leaves nothing to highlight or open, so arrows and Return must all do
// nothing, and the person can go on typing.
void FinderTests::nothingFoundLeavesTheFinderOpen()
{
    const auto model = makeModel(taskWorkspace(launchSteps(3)));
    Presented presented(*model);
    presented.finder.show();
    QVERIFY(QTest::qWaitForWindowActive(&presented.finder));
    // Typed into the field rather than set on the finder, so the way from the field to the query
    // is tested as well.
    QTest::keyClicks(&presented.field(), u"zzqx"_s);
    QCOMPARE(presented.finder.query(), u"zzqx"_s);

    QVERIFY(presented.finder.resultIDs().isEmpty());
    QCOMPARE(presented.finder.selection(), std::nullopt);
    QVERIFY(presented.captions().isEmpty());
    QTest::keyClick(&presented.field(), Qt::Key_Down);
    QTest::keyClick(&presented.field(), Qt::Key_Up);
    QCOMPARE(presented.finder.selection(), std::nullopt);
    QTest::keyClick(&presented.field(), Qt::Key_Return);
    // Called directly after the Return key, so the rule holds in the finder itself and does not
    // rest on how the field handles keys.
    presented.finder.activateSelection();
    QCOMPARE(presented.closes.size(), 0);
    QVERIFY(presented.opened.isEmpty());
    // The window is shown in this test, so isVisible can be relied on.
    QVERIFY(presented.emptyNote().isVisible());
    QCOMPARE(presented.emptyNote().text(), u"No records in my work match."_s);
    QCOMPARE(presented.contextLine().text(),
             u"Searching loaded records in my work · source checked per result"_s);
    QVERIFY(presented.contextLine().searching());
}

void FinderTests::withoutIdentityOnlyAreasAreFound()
{
    const auto model = makeModel(taskWorkspace(launchSteps(3)), false);
    // In the team scope ownership does not limit the search, so an empty result can only come from
    // the missing identity.
    model->setScope(WorkspaceScope::team);
    Presented presented(*model);

    presented.finder.setQuery(u"launch"_s);
    QVERIFY(presented.finder.resultIDs().isEmpty());
    QVERIFY(!presented.emptyNote().isHidden());
    presented.finder.setQuery(u"work"_s);
    QCOMPARE(presented.finder.resultIDs(), areaIDs({u"Today"_s, u"Team planning"_s, u"Knowledge"_s}));
    // The note speaks of records alone, so it stays up next to areas that were found.
    QVERIFY(!presented.emptyNote().isHidden());
    QCOMPARE(presented.emptyNote().text(), u"No records in team workspace match."_s);
}

// From no highlight, up goes to the last area and down to the first. Each direction needs a finder
// that has not been moved yet, hence the block that ends the first one before the second is built
// on the same model.
void FinderTests::arrowsWithNothingHighlighted()
{
    const auto model = makeModel({});
    {
        Presented presented(*model);
        QCOMPARE(presented.finder.selection(), std::nullopt);
        presented.finder.moveSelection(-1);
        QCOMPARE(presented.finder.selection(), std::optional(u"area:Settings"_s));
    }
    Presented presented(*model);
    presented.finder.moveSelection(1);
    QCOMPARE(presented.finder.selection(), std::optional(u"area:Today"_s));
}

void FinderTests::keysInTheFieldMoveAndOpen()
{
    const auto model = makeModel(taskWorkspace(launchSteps(3)));
    Presented presented(*model);
    presented.finder.show();
    QVERIFY(QTest::qWaitForWindowActive(&presented.finder));
    QTest::keyClicks(&presented.field(), u"launch"_s);
    const QStringList ids = presented.finder.resultIDs();
    QCOMPARE(ids, QStringList({u"record:step-1"_s, u"record:step-2"_s, u"record:step-3"_s}));

    // The highlight starts on the first result, so down, down and up take it from index 0 to 1, 2
    // and back to 1, which is step-2.
    QTest::keyClick(&presented.field(), Qt::Key_Down);
    QTest::keyClick(&presented.field(), Qt::Key_Down);
    QTest::keyClick(&presented.field(), Qt::Key_Up);
    QCOMPARE(presented.finder.selection(), std::optional(ids.at(1)));
    // The arrows are the highlight's, not the cursor's.
    QCOMPARE(presented.field().cursorPosition(), 6);

    // Return hands over the highlighted record and asks to close, once each.
    QTest::keyClick(&presented.field(), Qt::Key_Return);
    QCOMPARE(presented.opened.size(), 1);
    QCOMPARE(presented.opened.first().id, u"step-2"_s);
    QCOMPARE(presented.closes.size(), 1);
}

// The highlight follows the record's id and not its row number. When the record is gone, the
// highlight goes back to the first result.
void FinderTests::modelChangesKeepOrResetTheHighlight()
{
    const auto model = makeModel(taskWorkspace(launchSteps(3)));
    Presented presented(*model);
    presented.finder.setQuery(u"launch"_s);
    presented.finder.moveSelection(1);
    QCOMPARE(presented.finder.selection(), std::optional(u"record:step-2"_s));

    // A refresh that keeps the record keeps the highlight, wherever the record now stands.
    QList<WorkRecord> refreshed = launchSteps(3);
    // Putting a task in front moves step-2 from index 1 to index 2, so a highlight kept by number
    // would now be on step-1.
    refreshed.prepend(task(u"step-0"_s, u"Launch step 0"_s));
    ModelListsState::setSnapshots(*model, taskWorkspace(refreshed));
    QCOMPARE(presented.finder.resultIDs().size(), 4);
    QCOMPARE(presented.finder.selection(), std::optional(u"record:step-2"_s));

    // Index 2 is the highlighted step-2, because the list now starts with step-0. Its neighbours
    // step-1 and step-3 remain, yet the first result takes the highlight.
    refreshed.removeAt(2);
    ModelListsState::setSnapshots(*model, taskWorkspace(refreshed));
    QCOMPARE(presented.finder.resultIDs(),
             QStringList({u"record:step-0"_s, u"record:step-1"_s, u"record:step-3"_s}));
    QCOMPARE(presented.finder.selection(), std::optional(u"record:step-0"_s));

    // Signing out leaves no record to highlight.
    ModelListsState::setIdentity(*model, std::nullopt);
    QCOMPARE(presented.finder.selection(), std::nullopt);
    QVERIFY(!presented.emptyNote().isHidden());
}

void FinderTests::emptyNoteFollowsTheScope_data()
{
    // The scope travels as an int, a type Qt Test can store in a column without registration, and
    // the test turns it back into a scope.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("offersTeam");

    QTest::newRow("my work") << int(WorkspaceScope::mine) << u"No records in my work match."_s << true;
    QTest::newRow("relevant") << int(WorkspaceScope::relevant) << u"No records in relevant to me match."_s
                              << true;
    // Already searching the team workspace, so there is no wider scope to offer.
    QTest::newRow("team") << int(WorkspaceScope::team) << u"No records in team workspace match."_s << false;
}

void FinderTests::emptyNoteFollowsTheScope()
{
    QFETCH(int, scope);
    QFETCH(QString, note);
    QFETCH(bool, offersTeam);

    const auto model = makeModel(taskWorkspace(launchSteps(3)));
    model->setScope(WorkspaceScope(WorkspaceScope::Case(scope)));
    Presented presented(*model);
    presented.finder.setQuery(u"nothing like it"_s);

    QVERIFY(!presented.emptyNote().isHidden());
    QCOMPARE(presented.emptyNote().text(), note);
    // The button may be hidden on its own while the note around it is shown, so it is asked
    // directly.
    QCOMPARE(!presented.emptyNote().searchTeamButton().isHidden(), offersTeam);
    QCOMPARE(presented.emptyNote().searchTeamButton().text(), u"Search Team workspace"_s);
    QVERIFY(!presented.emptyNote().browseAllButton().isHidden());
    QCOMPARE(presented.emptyNote().browseAllButton().text(), u"Browse all records"_s);
}

// Starts with a task that somebody else owns, which the person's own scope does not find and the
// team scope does.
void FinderTests::searchTeamWorkspaceKeepsTheQuery()
{
    const auto model = makeModel(taskWorkspace({task(u"shared"_s, u"Shared launch"_s, samID)}));
    Presented presented(*model);
    presented.finder.setQuery(u"launch"_s);
    QVERIFY(presented.finder.resultIDs().isEmpty());

    // The click changes only the model's scope. The finder has to notice that and run the same
    // query again, as the test does not set it a second time.
    presented.emptyNote().searchTeamButton().click();
    QCOMPARE(model->scope(), WorkspaceScope::team);
    QCOMPARE(presented.finder.query(), u"launch"_s);
    QCOMPARE(presented.finder.resultIDs(), QStringList{u"record:shared"_s});
    QCOMPARE(presented.finder.selection(), std::optional(u"record:shared"_s));
    QVERIFY(presented.emptyNote().isHidden());
    QCOMPARE(presented.contextLine().text(),
             u"Searching loaded records in team workspace · source checked per result"_s);
    // Widening the search continues it, so no close is requested.
    QCOMPARE(presented.closes.size(), 0);
}

// Unlike the wider search, browsing leaves the finder: it opens the library and asks to close.
void FinderTests::browseAllRecordsOpensTheLibrary()
{
    const auto model = makeModel({});
    Presented presented(*model);
    presented.finder.setQuery(u"nothing like it"_s);
    presented.emptyNote().browseAllButton().click();
    QCOMPARE(model->area(), WorkspaceArea::library);
    QCOMPARE(presented.closes.size(), 1);
}

void FinderTests::clickingARowOpensIt()
{
    const auto model = makeModel(taskWorkspace(launchSteps(3)));
    model->navigate(WorkspaceArea::settings);
    Presented presented(*model);
    presented.finder.show();
    // Being on screen is enough here, since the mouse events are sent straight to the list and do
    // not depend on focus.
    QVERIFY(QTest::qWaitForWindowExposed(&presented.finder));
    presented.finder.setQuery(u"launch"_s);
    auto *list = presented.finder.findChild<FinderResultList *>();

    // The click acts on its row, whatever is highlighted.
    const QModelIndex third = presented.rows().index(presented.rows().position(u"record:step-3"_s));
    // visualRect is in the viewport's coordinates, so the click has to go to the viewport and not
    // to the list around it. The highlight is on step-1 at this point, which tells the clicked row
    // from the highlighted one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
    QCOMPARE(presented.opened.size(), 1);
    QCOMPARE(presented.opened.first().id, u"step-3"_s);
    QCOMPARE(presented.closes.size(), 1);

    // A caption is not a row to open.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(presented.rows().index(0)).center());
    // Still one, the request from the record click before it.
    QCOMPARE(presented.closes.size(), 1);

    presented.finder.setQuery(QString());
    const QModelIndex plan = presented.rows().index(presented.rows().position(u"area:Team planning"_s));
    // With all areas listed the row may lie below the visible part, where a click at its rectangle
    // would miss it.
    list->scrollTo(plan);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(plan).center());
    QCOMPARE(model->area(), WorkspaceArea::plan);
    QCOMPARE(presented.closes.size(), 2);
}

void FinderTests::recordRowTexts()
{
    // Has no status and no project and belongs to somebody else, so the row can show only the
    // collection's name and gives no reason for being listed.
    WorkRecord bare = task(u"bare"_s, u"Launch bare"_s, samID);
    WorkRecord linked = task(u"linked"_s, u"Launch linked"_s);
    linked.status = u"Blocked"_s;
    // The task stores only the project's id. The name in its detail line has to be looked up in
    // the projects snapshot.
    linked.projectIDs = {projectNorth};
    WorkRecord north;
    north.id = projectNorth;
    north.collection = PelmCollection::projects;
    // Contains the query word as well, so the project is a result in its own right besides giving
    // the linked task its name.
    north.title = u"North launch"_s;
    const auto model = makeModel({{PelmCollection::tasks, snapshot(PelmCollection::tasks, {bare, linked})},
                                  {PelmCollection::projects, snapshot(PelmCollection::projects, {north})}});
    // Needed for the first task, which the signed-in person's own scope would leave out.
    model->setScope(WorkspaceScope::team);
    Presented presented(*model);
    presented.finder.setQuery(u"launch"_s);

    const FinderRow &bareRow = presented.row(u"record:bare"_s);
    QCOMPARE(bareRow.detail, u"Tasks"_s);
    QCOMPARE(bareRow.reason, std::nullopt);
    QCOMPARE(bareRow.identifier, u"finder-record-bare"_s);
    QCOMPARE(bareRow.symbol, u"checklist"_s);

    const FinderRow &linkedRow = presented.row(u"record:linked"_s);
    // The parts come in a fixed order: collection, status, project. Those the record lacks are
    // left out along with their separators, as the first row shows.
    QCOMPARE(linkedRow.detail, u"Tasks · Blocked · North launch"_s);
    QCOMPARE(linkedRow.reason, std::optional(u"Assigned to you"_s));

    const FinderRow &projectRow = presented.row(u"record:"_s + projectNorth);
    QCOMPARE(projectRow.detail, u"Projects"_s);
    QCOMPARE(projectRow.symbol, u"doc.text"_s);

    presented.finder.setQuery(u"planning"_s);
    const FinderRow &areaRow = presented.row(u"area:Team planning"_s);
    QCOMPARE(areaRow.identifier, u"finder-area-Team planning"_s);
    QCOMPARE(areaRow.detail, WorkspaceArea(WorkspaceArea::plan).subtitle());
    const QModelIndex areaIndex = presented.rows().index(presented.rows().position(u"area:Team planning"_s));
    QCOMPARE(presented.rows().data(areaIndex, FinderResultModel::identifierRole),
             QVariant(u"finder-area-Team planning"_s));
    // A screen reader hears the row's title and its detail line, never the identifier.
    QCOMPARE(presented.rows().data(areaIndex, Qt::AccessibleTextRole), QVariant(u"Team planning"_s));
    QCOMPARE(presented.rows().data(areaIndex, Qt::AccessibleDescriptionRole), QVariant(areaRow.detail));
}

void FinderTests::statusLabel_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<QString>("label");

    QTest::newRow("current") << true << false << true << 0 << u"CHECKED"_s;
    // The age limit is inclusive: at 900 seconds a snapshot still counts as checked, and at 901 it
    // does not.
    QTest::newRow("at the age limit") << true << false << true << 900 << u"CHECKED"_s;
    QTest::newRow("stale") << true << true << true << 0 << u"LAST-KNOWN"_s;
    QTest::newRow("incomplete") << true << false << false << 0 << u"LAST-KNOWN"_s;
    QTest::newRow("too old") << true << false << true << 901 << u"LAST-KNOWN"_s;
    // The other columns have no effect in this row, because there is no snapshot to carry them.
    QTest::newRow("no snapshot") << false << false << true << 0 << u"LAST-KNOWN"_s;
}

void FinderTests::statusLabel()
{
    QFETCH(bool, present);
    QFETCH(bool, stale);
    QFETCH(bool, complete);
    QFETCH(int, ageSeconds);
    QFETCH(QString, label);

    // One moment serves both as the base of the snapshot's time and as the time of the check.
    // Reading the clock twice would add a little to the age and could push the 900-second row over
    // the limit.
    const QDateTime now = QDateTime::currentDateTime();
    const WorkRecord record = task(u"one"_s, u"One"_s);
    CollectionSnapshot tasks = snapshot(PelmCollection::tasks, {record}, now.addSecs(-ageSeconds));
    tasks.stale = stale;
    tasks.complete = complete;
    const auto model =
        makeModel(present ? QHash<PelmCollection, CollectionSnapshot>{{PelmCollection::tasks, tasks}}
                          : QHash<PelmCollection, CollectionSnapshot>{});
    // Any one of the failings is enough for the last-known label; the checked one needs a complete
    // snapshot that is not stale and not too old.
    QCOMPARE(FinderTexts::status(*model, record, now), label);
}

// Draws the finder as the sheet shows it; with PELM_SHOT_DIR set, also into PNG files there.
void FinderTests::rendersInBothAppearances()
{
    // A title too long for one line, so the drawing also covers a row whose text does not fit.
    WorkRecord linked =
        task(u"linked"_s,
             u"Launch the North rollout with the partner team, the support desk and every regional office "
             u"that takes part in the first wave of customer migrations this quarter"_s);
    linked.status = u"In progress"_s;
    linked.projectIDs = {projectNorth};
    WorkRecord north;
    north.id = projectNorth;
    north.collection = PelmCollection::projects;
    north.title = u"North rollout"_s;
    QList<WorkRecord> tasks = launchSteps(4);
    tasks.prepend(linked);
    CollectionSnapshot projects = snapshot(PelmCollection::projects, {north});
    projects.stale = true;
    const auto model = makeModel({{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks)},
                                  {PelmCollection::projects, projects}});

    // Empty when the variable is not set, and then no picture is written.
    const QString shots = qEnvironmentVariable("PELM_SHOT_DIR");
    const QList<std::pair<QString, QString>> cases = {
        {u"empty"_s, QString()}, {u"records"_s, u"launch"_s}, {u"nothing"_s, u"zzqx"_s}};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const auto &[name, query] : cases) {
            // A new finder for each picture, so neither the highlight nor the scroll position of
            // the last case carries over.
            Presented presented(*model);
            // Set before the window is shown, so it is drawn in the right colours from the start.
            presented.finder.setPalette(PelmTest::DesignSystem::schemePalette(scheme));
            presented.finder.show();
            QVERIFY(QTest::qWaitForWindowExposed(&presented.finder));
            presented.finder.setQuery(query);
            // The preferred size is asked for after the query is set, so that it reflects the
            // results to be drawn. No sheet host is there to size the finder, so the test does it.
            presented.finder.resize(presented.finder.sizeHint());
            // Lets pending layout and resize events run before the picture is taken.
            QCoreApplication::processEvents();
            const QImage image = presented.finder.grab().toImage();
            QCOMPARE(image.width(), WorkspaceFinder::sheetWidth);
            QVERIFY(image.height() >= FinderResultList::minimumHeight);
            // A point near the corner should show bare background. The tolerance of 2 leaves room
            // for rounding in the colour conversion.
            QVERIFY(PelmTest::DesignSystem::near(image.pixelColor(2, 2),
                                                 BrandColors::ground().resolved(scheme), 2));
            if (!shots.isEmpty()) {
                // The records case in the dark scheme, for instance, gives
                // finder-records-dark.png.
                const QString file =
                    u"finder-%1-%2.png"_s.arg(name, scheme == ColorScheme::light ? u"light"_s : u"dark"_s);
                // Saving does not create folders, so a directory that does not exist fails the
                // test instead of being passed over.
                QVERIFY(image.save(QDir(shots).filePath(file)));
            }
        }
    }
}

PELM_TEST_CLASS(FinderTests)

#include "FinderTests.moc"
