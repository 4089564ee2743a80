/*
 * Checks what the library page shows when the model's records, page texts, errors and identity are
 * set directly. The page tests first build a Library, which switches the brand and fills a model,
 * then a NotionLibraryView over that model, and read the view's widgets back. Where a test needs
 * other records or no account, it changes the model before building the view. The Library has to
 * be declared first, so that the view is destroyed while the model still exists. The sheet for a
 * shared page and the summary text are tested on their own, without going through the view's
 * layout.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/library/LibraryPageSheet.h"
#include "Pelmora/library/LibrarySection.h"
#include "Pelmora/library/LibraryTexts.h"
#include "Pelmora/library/NotionLibraryView.h"
#include "Pelmora/pages/FittedListView.h"
#include "Pelmora/reader/NotionContentView.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/records/RecordListModel.h"
#include "support/ModelListsState.h"
#include "support/PageFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;

namespace {

// Serves both as the page's id in the brand and as the key its text is looked up by. No text and
// no error is seeded under it, so its label stays "Page text pending".
const QString sharedPageID = u"aaaaaaaa-0000-4000-8000-000000000001"_s;

// Apart from the time stamp, texts made here differ only in id and Markdown, so a search that
// finds one and not the other was decided by the Markdown.
NotionPageContent text(const QString &id, const QString &markdown)
{
    return NotionPageContent{
        id,   QString(), markdown, {{u"Area"_s, u"Delivery"_s, u"select"_s}}, QDateTime::currentDateTimeUtc(),
        true, {}};
}

// Alex verified; tasks read now and fetched this run, meetings only last-known; page texts for two
// tasks (one fetched this run, one restored), an error for a third.
struct Library {
    // Initialised before the constructor body runs, so it holds the brand as it was before the
    // switch.
    PelmCore::BrandConfig savedBrand = Brand::current();
    std::unique_ptr<PageFixture::Model> fixture;

    // Switches the brand before the model is made, so the model is built with the test's features
    // and shared page already in force.
    explicit Library(bool contributions = true)
    {
        BrandConfig brand = Brand::current();
        // Starts from default features, so that switches set in the surrounding brand cannot
        // change the results.
        brand.features = BrandFeatures();
        brand.features.meetings = true;
        brand.features.contributions = contributions;
        // Replaces the whole map and leaves a single shared page; search() relies on that when it
        // expects one shown page or none.
        brand.notion.workspacePages = {{u"commandCenter"_s, {sharedPageID, u"Command center"_s}}};
        Brand::use(brand);
        fixture = std::make_unique<PageFixture::Model>();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        WorkRecord support = PageFixture::task(u"t-3"_s, u"Printer down"_s);
        support.summary = u"Plain summary"_s;
        fixture->load(
            {{PelmCollection::tasks,
              PageFixture::snapshot(PelmCollection::tasks,
                                    {PageFixture::task(u"t-1"_s, u"Invoice the pilot"_s),
                                     PageFixture::task(u"t-2"_s, u"Plan the rollout"_s), support},
                                    now)},
             {PelmCollection::meetings,
              PageFixture::snapshot(PelmCollection::meetings,
                                    {PageFixture::record(PelmCollection::meetings, u"m-1"_s, u"Kickoff"_s)},
                                    now.addDays(-3))}});
        // Only tasks count as checked. The meeting stays last-known, which gives the 4 loaded, 3
        // checked and 1 last-known of the counts line.
        ModelListsState::setCurrentCollections(*fixture->model, {PelmCollection::tasks});
        // Both texts are expected to count as last-known. The word "rollout" is in the text of t-1
        // and in the title of t-2, so one query can match in two ways.
        ModelListsState::setContent(*fixture->model, {{u"t-1"_s, text(u"t-1"_s, u"rollout budget signed"_s)},
                                                      {u"t-2"_s, text(u"t-2"_s, u"nothing here"_s)}});
        // t-3 has an error and no text: its label becomes "Page text unavailable", and it is the
        // one page the error banner counts.
        ModelListsState::setContentErrors(*fixture->model, {{u"t-3"_s, u"Notion is down."_s}});
    }
    // The body runs before the members are destroyed, so the brand is already restored when the
    // model goes away.
    ~Library() { Brand::use(savedBrand); }

    WorkspaceModel &model() { return *fixture->model; }
};

// Gives null when the page has no section for the collection. titles() dereferences what it is
// handed, so it needs a section that exists.
LibrarySection *section(const NotionLibraryView &page, PelmCollection collection)
{
    for (LibrarySection *candidate : page.sections()) {
        if (candidate->collection() == collection)
            return candidate;
    }
    return nullptr;
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
QStringList titles(const LibrarySection *section)
{
    QStringList list;
    for (const WorkRecord &record : section->rows()->records())
        list << record.title;
    return list;
}

} // namespace

// The library page over chosen records, page texts and errors.
class NotionLibraryViewTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsAndFreshness();
    void search_data();
    void search();
    void evidenceLineFollowsTheContributionsSwitch();
    void withoutAVerifiedAccount();
    void progressWhileLoading();
    void sharedPageOpensInTheReader();
    void summaryLines_data();
    void summaryLines();
};

// Follows the same four records through the page's totals, the section counts, the row labels and
// the error banner, then opens one of them.
void NotionLibraryViewTests::countsAndFreshness()
{
    Library library;
    NotionLibraryView page(library.model());
    // Tasks are checked; the meeting is last-known and withheld.
    QCOMPARE(page.countsLine()->text(),
             u"4 source rows loaded (3 checked, 1 last-known) · 3 ordinary records shown · "
             u"0 page texts checked · 2 last-known"_s);
    LibrarySection *tasks = section(page, PelmCollection::tasks);
    QVERIFY(tasks);
    // Lives until the end of the test and reports breaches of the item model's contract as test
    // failures.
    QAbstractItemModelTester tester(tasks->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(titles(tasks), (QStringList{u"Invoice the pilot"_s, u"Plan the rollout"_s, u"Printer down"_s}));
    QCOMPARE(tasks->counts()->text(),
             u"3 shown / 3 ordinary records · 3 source rows loaded · 0 page texts checked"_s);
    // The page is never shown, so isVisible() would be false for everything. isVisibleTo() tells
    // whether the widget would appear once its ancestor is shown.
    QVERIFY(!tasks->message()->isVisibleTo(tasks));
    LibrarySection *meetings = section(page, PelmCollection::meetings);
    QVERIFY(meetings);
    QCOMPARE(meetings->message()->text(),
             u"Current source access is unverified. Last-known rows are withheld from "
             u"the library; check source status."_s);
    QVERIFY(titles(meetings).isEmpty());

    const WorkRecord &first = tasks->rows()->record(0);
    QCOMPARE(LibraryTexts::rowContentLabel(library.model(), first), u"Last-known text"_s);
    // Row 2 is "Printer down", the task with the seeded error.
    QCOMPARE(LibraryTexts::rowContentLabel(library.model(), tasks->rows()->record(2)),
             u"Page text unavailable"_s);
    QCOMPARE(LibraryTexts::contentLabel(library.model(), u"t-3"_s), u"Page text unavailable"_s);
    QCOMPARE(LibraryTexts::contentLabel(library.model(), first.id), u"Last-known text"_s);
    QCOMPARE(LibraryTexts::contentLabel(library.model(), sharedPageID), u"Page text pending"_s);
    QVERIFY(page.errorBanner()->isVisibleTo(&page));
    QCOMPARE(page.errorBannerText()->text(),
             u"1 pages need a source check; their rows remain available below."_s);

    // Clicking a row opens its record.
    tasks->list()->resize(600, tasks->list()->sizeHint().height());
    // Emits the view's signal directly, so the result does not depend on where the row is laid
    // out. Index 1 is "Plan the rollout", hence t-2.
    Q_EMIT tasks->list()->clicked(tasks->rows()->index(1));
    // With nothing selected, the fallback record makes the comparison fail instead of reading an
    // empty optional.
    QCOMPARE(library.model().selected().value_or(WorkRecord()).id, u"t-2"_s);
}

// The expected rows cover the tasks section alone; the last two columns say whether the shared
// page and the "no match" note appear.
void NotionLibraryViewTests::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("sharedPage");
    QTest::addColumn<bool>("noMatch");
    const QStringList all{u"Invoice the pilot"_s, u"Plan the rollout"_s, u"Printer down"_s};
    QTest::newRow("empty") << QString() << all << true << false;
    // White space alone has to behave like no query: all three tasks in their loaded order, and
    // the shared page.
    QTest::newRow("white space only") << u"  \t"_s << all << true << false;
    // Both words are in the text of t-1 and in none of the titles, so this match comes from the
    // page text.
    QTest::newRow("two words in one page text")
        << u"budget signed"_s << QStringList{u"Invoice the pilot"_s} << false << false;
    // The title match comes before the match in a page text, although t-1, which matches by text,
    // was loaded first.
    QTest::newRow("a title word") << u"rollout"_s
                                  << QStringList{u"Plan the rollout"_s, u"Invoice the pilot"_s} << false
                                  << false;
    // No task matches, yet the shared page does, so the "no match" note must stay hidden.
    QTest::newRow("the shared page's title") << u"command"_s << QStringList() << true << false;
    QTest::newRow("nowhere") << u"zqxw"_s << QStringList() << false << true;
}

void NotionLibraryViewTests::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(bool, sharedPage);
    QFETCH(bool, noMatch);
    Library library;
    NotionLibraryView page(library.model());
    page.setQuery(query);
    QCOMPARE(titles(section(page, PelmCollection::tasks)), rows);
    // The brand has one shared page, so a query leaves either one or none.
    QCOMPARE(page.shownPages().size(), sharedPage ? 1 : 0);
    QCOMPARE(page.sharedPages()->isVisibleTo(&page), sharedPage);
    QCOMPARE(page.noMatch()->isVisibleTo(&page), noMatch);
}

// A row that is checked but left out of the library is announced only while the contributions
// feature is on.
void NotionLibraryViewTests::evidenceLineFollowsTheContributionsSwitch()
{
    // Each pass destroys its Library at the end, so the second pass starts again from the brand
    // that was in force before the test.
    for (const bool contributions : {true, false}) {
        Library library(contributions);
        // A machine-readable record is checked but left out of the library.
        WorkRecord evidence = PageFixture::task(u"t-9"_s, u"Evidence"_s);
        evidence.summary = u"pelm-evidence:v1 {}"_s;
        // Edits a copy and hands it back whole, which keeps the three tasks and the meeting next
        // to the added record.
        QHash<PelmCollection, CollectionSnapshot> snapshots = library.model().snapshots();
        snapshots[PelmCollection::tasks].records.append(evidence);
        ModelListsState::setSnapshots(library.model(), snapshots);
        NotionLibraryView page(library.model());
        // Counts the rows left out as checked rows minus library records. With the added task, 4
        // checked rows against 3 library records give 1.
        const int internal = LibraryTexts::checkedRows(library.model(), QDateTime::currentDateTimeUtc()) -
                             int(library.model().content().libraryRecords().size());
        QCOMPARE(page.evidenceLine()->isVisibleTo(&page), contributions && internal >= 1);
        if (contributions && internal >= 1)
            QCOMPARE(page.evidenceText()->text(),
                     QString::number(internal) +
                         u" internal evidence rows are available in Contributions."_s);
    }
}

void NotionLibraryViewTests::withoutAVerifiedAccount()
{
    Library library;
    // Takes the identity away before the view is built, while the records stay loaded.
    ModelListsState::setIdentity(library.model(), std::nullopt);
    NotionLibraryView page(library.model());
    QVERIFY(page.verifyNote()->isVisibleTo(&page));
    QVERIFY(!page.sharedPages()->isVisibleTo(&page));
    for (const LibrarySection *section : page.sections())
        QVERIFY(!section->isVisibleTo(&page));
    // This query matches nothing, but without an account the note about verifying stands alone and
    // "no match" must not join it.
    page.setQuery(u"zqxw"_s);
    QVERIFY(!page.noMatch()->isVisibleTo(&page));
    // Without an account the library is empty, so every checked row counts as left out.
    QCOMPARE(page.evidenceText()->text(), u"3 internal evidence rows are available in Contributions."_s);
}

// Covers the idle state: the test starts no refresh, so the bar has to be hidden.
void NotionLibraryViewTests::progressWhileLoading()
{
    Library library;
    NotionLibraryView page(library.model());
    QVERIFY(!page.progress()->isVisibleTo(&page));
}

// Goes from the button to the request, then builds the sheet itself from the requested page, since
// the view only emits a signal.
void NotionLibraryViewTests::sharedPageOpensInTheReader()
{
    Library library;
    NotionLibraryView page(library.model());
    QList<PelmWorkspacePage> requests;
    connect(&page, &NotionLibraryView::pageRequested, this,
            [&requests](PelmWorkspacePage requested) { requests.append(requested); });
    // The object name ends in the key under which Library enters the page in the brand.
    auto *open = page.findChild<QAbstractButton *>(u"library-page-commandCenter"_s);
    QVERIFY(open);
    open->click();
    // Comparing the whole list also catches a click that asks for the page twice.
    QCOMPARE(requests, QList<PelmWorkspacePage>{PelmWorkspacePage::commandCenter});
    const PelmWorkspacePage requested = requests.constFirst();

    // The window builds the sheet for the requested page.
    NotionDocumentCache documents;
    LibraryPageSheet sheet(library.model(), requested, documents);
    QCOMPARE(sheet.sizeHint(), LibraryPageSheet::sheetSize);
    QCOMPARE(sheet.accessibleName(), u"Command center"_s);
    QCOMPARE(sheet.reader()->state().sourceURL,
             std::optional(PelmWorkspacePage(PelmWorkspacePage::commandCenter).url()));
    // No text was seeded for the shared page, so the reader has its address but neither content
    // nor a current state.
    QVERIFY(!sheet.reader()->state().content);
    QVERIFY(!sheet.reader()->state().current);
    QSignalSpy closes(&sheet, &LibraryPageSheet::closeRequested);
    auto *close = sheet.findChild<QAbstractButton *>(u"library-page-close"_s);
    QVERIFY(close);
    close->click();
    QCOMPARE(closes.size(), 1);
}

// An absent summary must give an empty line, and a plain one must come through unchanged.
void NotionLibraryViewTests::summaryLines_data()
{
    QTest::addColumn<std::optional<QString>>("summary");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << std::optional<QString>() << QString();
    QTest::newRow("plain") << std::optional(u"Call them back"_s) << u"Call them back"_s;
}

void NotionLibraryViewTests::summaryLines()
{
    QFETCH(std::optional<QString>, summary);
    QFETCH(QString, line);
    WorkRecord record = PageFixture::task(u"t"_s, u"T"_s);
    record.summary = summary;
    QCOMPARE(LibraryTexts::summaryLine(record), line);
}

PELM_TEST_CLASS(NotionLibraryViewTests)
#include "NotionLibraryViewTests.moc"
