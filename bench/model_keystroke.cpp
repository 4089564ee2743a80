// One keystroke in the search field: the visible list of the planning page recomputed over 5,000 loaded
// work items, 1,000 of them with a 20 KB page text the search falls back on, and a new search over
// 1,000 to 50,000 work items, in the list and in the finder, which should grow with the items no
// faster than they do. A frame is 16 ms.
#include "Pelmora/finder/FinderResults.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/BenchWorkspace.h"
#include "support/ModelListsState.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

constexpr int recordCount = 5'000;
constexpr int pageCount = 1'000;
constexpr int pageSize = 20'000;

struct Fixture {
    PelmBench::Home home;
    std::unique_ptr<WorkspaceModel> model;
    // The page texts, and the same texts each with a line more, as a later page-content run brings.
    QHash<QString, NotionPageContent> pages;
    QHash<QString, NotionPageContent> revisedPages;

    Fixture()
    {
        QRandomGenerator random(20260311);
        PelmBench::Words words(random, true);
        static const QStringList statuses = {QStringLiteral("Next"), QStringLiteral("In progress"),
                                             QStringLiteral("Blocked"), QStringLiteral("Done")};
        QList<WorkRecord> tasks;
        for (int index = 0; index < recordCount; ++index) {
            WorkRecord record;
            record.id = PelmBench::pageID(index);
            record.collection = PelmCollection::tasks;
            record.title = words.sentence(4);
            record.status = statuses.at(random.bounded(int(statuses.size())));
            record.priority = QStringLiteral("P%1").arg(random.bounded(4));
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {PelmBench::alexID()};
            record.summary = words.sentence(20);
            record.properties =
                QList<NotionField>{{QStringLiteral("Area"), words.sentence(2), QStringLiteral("select")}};
            tasks.append(record);
            if (index % (recordCount / pageCount) == 0) {
                const QString text = words.pageText(pageSize);
                pages.insert(record.id, NotionPageContent{record.id, record.title, text, {}, {}, true, {}});
                revisedPages.insert(
                    record.id,
                    NotionPageContent{
                        record.id, record.title, text + QStringLiteral("\nrevised"), {}, {}, true, {}});
            }
        }

        // The loaded workspace put in place as a refresh and a page-content run would publish it.
        model = home.model({{PelmCollection::tasks, PelmBench::snapshot(PelmCollection::tasks, tasks)}});
        ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
        ModelListsState::setContent(*model, pages);
        model->setScope(WorkspaceScope::team);
        model->navigate(WorkspaceArea::plan);
        foldPageTexts();
    }

    // The first search folds every page text for the search; that cost is the bench of new page
    // texts below, so the keystrokes start with the texts folded, as after the user's first search.
    // Its word is in no phrase a bench types, so no keystroke is answered from it.
    void foldPageTexts()
    {
        model->setSearch(QStringLiteral("zzzq"));
        benchmark::DoNotOptimize(model->lists().visibleRecords());
        model->setSearch(QString());
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// Types a phrase one letter at a time, then clears the field: each iteration is one keystroke, and
// most of them lengthen the last search.
void BM_KeystrokeTyping(benchmark::State &state)
{
    WorkspaceModel &model = *fixture().model;
    const QString phrase = QStringLiteral("kare mito dorpi");
    qsizetype typed = 0;
    for (auto _ : state) {
        typed = typed == phrase.size() ? 0 : typed + 1;
        model.setSearch(phrase.first(typed));
        benchmark::DoNotOptimize(model.lists().visibleRecords());
    }
    model.setSearch(QString());
}
BENCHMARK(BM_KeystrokeTyping)->Unit(benchmark::kMillisecond);

// The worst keystroke: a search that does not lengthen the last one, for words found in many titles
// and page texts, or found nowhere (every page text is read to its end).
void BM_KeystrokeNewSearch(benchmark::State &state, const QString &first, const QString &second)
{
    WorkspaceModel &model = *fixture().model;
    bool useSecond = false;
    for (auto _ : state) {
        model.setSearch(useSecond ? second : first);
        useSecond = !useSecond;
        benchmark::DoNotOptimize(model.lists().visibleRecords());
    }
    model.setSearch(QString());
}
BENCHMARK_CAPTURE(BM_KeystrokeNewSearch, common, QStringLiteral("ka re"), QStringLiteral("ka ve"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeNewSearch, nowhere, QStringLiteral("zqxw"), QStringLiteral("zqxv"))
    ->Unit(benchmark::kMillisecond);

// No search: the filtered, ordered list alone.
void BM_ListWithoutSearch(benchmark::State &state)
{
    WorkspaceModel &model = *fixture().model;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.lists().visibleRecords());
}
BENCHMARK(BM_ListWithoutSearch)->Unit(benchmark::kMillisecond);

// The first search after a page-content change: the library's texts are gathered again and
// compared; none changed, so none is folded again.
void BM_FirstSearchAfterContentChange(benchmark::State &state)
{
    WorkspaceModel &model = *fixture().model;
    for (auto _ : state) {
        state.PauseTiming();
        model.setSearch(QString());
        Q_EMIT model.content().pagesChanged();
        state.ResumeTiming();
        model.setSearch(QStringLiteral("zqxw"));
        benchmark::DoNotOptimize(model.lists().visibleRecords());
    }
}
BENCHMARK(BM_FirstSearchAfterContentChange)->Unit(benchmark::kMillisecond);

// The first search at once after a page-content run changed every page text, before the event loop
// turns: each text is folded again, by the workers and the search together, before the search looks
// into it. Time the GUI thread waits for a worker counts.
void BM_FirstSearchAfterNewPageTexts(benchmark::State &state)
{
    Fixture &built = fixture();
    bool revised = false;
    for (auto _ : state) {
        state.PauseTiming();
        built.model->setSearch(QString());
        revised = !revised;
        ModelListsState::setContent(*built.model, revised ? built.revisedPages : built.pages);
        state.ResumeTiming();
        built.model->setSearch(QStringLiteral("zqxw"));
        benchmark::DoNotOptimize(built.model->lists().visibleRecords());
    }
    built.model->setSearch(QString());
    ModelListsState::setContent(*built.model, built.pages);
    built.foldPageTexts();
}
BENCHMARK(BM_FirstSearchAfterNewPageTexts)->Unit(benchmark::kMillisecond)->Iterations(4);

// A planning page of `count` work items, each fifth with a 2 KB page text.
struct SizedFixture {
    PelmBench::Home home;
    std::unique_ptr<WorkspaceModel> model;
    // The same records read twice: a publish of either announces new records.
    QHash<PelmCollection, CollectionSnapshot> snapshots;
    QHash<PelmCollection, CollectionSnapshot> readAgain;

    explicit SizedFixture(int count)
    {
        QRandomGenerator random(20261218);
        PelmBench::Words words(random, true);
        QList<WorkRecord> tasks;
        QHash<QString, NotionPageContent> pages;
        for (int index = 0; index < count; ++index) {
            WorkRecord record;
            record.id = PelmBench::pageID(index);
            record.collection = PelmCollection::tasks;
            record.title = words.sentence(4);
            record.status = QStringLiteral("Next");
            record.priority = QStringLiteral("P%1").arg(random.bounded(4));
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {PelmBench::alexID()};
            record.summary = words.sentence(20);
            tasks.append(record);
            if (index % 5 == 0)
                pages.insert(
                    record.id,
                    NotionPageContent{record.id, record.title, words.pageText(2'000), {}, {}, true, {}});
        }
        const QDateTime now = QDateTime::currentDateTime();
        snapshots = {{PelmCollection::tasks, PelmBench::snapshot(PelmCollection::tasks, tasks, now)}};
        readAgain = {
            {PelmCollection::tasks, PelmBench::snapshot(PelmCollection::tasks, tasks, now.addSecs(1))}};
        model = home.model(snapshots);
        ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
        ModelListsState::setContent(*model, pages);
        model->setScope(WorkspaceScope::team);
        model->navigate(WorkspaceArea::plan);
        // The texts folded and the list's search texts made, as after the first search.
        model->setSearch(QStringLiteral("zzzq"));
        benchmark::DoNotOptimize(model->lists().visibleRecords());
        model->setSearch(QString());
    }
};

SizedFixture &sizedFixture(int count)
{
    static std::map<int, std::unique_ptr<SizedFixture>> built;
    std::unique_ptr<SizedFixture> &fixture = built[count];
    if (!fixture)
        fixture = std::make_unique<SizedFixture>(count);
    return *fixture;
}

// A search that does not lengthen the last one, over each size of workspace.
void BM_NewSearchAtSize(benchmark::State &state)
{
    WorkspaceModel &model = *sizedFixture(int(state.range(0))).model;
    bool useSecond = false;
    for (auto _ : state) {
        model.setSearch(useSecond ? QStringLiteral("ka ve") : QStringLiteral("ka re"));
        useSecond = !useSecond;
        benchmark::DoNotOptimize(model.lists().visibleRecords());
    }
    model.setSearch(QString());
}
BENCHMARK(BM_NewSearchAtSize)->Unit(benchmark::kMillisecond)->Arg(1'000)->Arg(10'000)->Arg(50'000);

// A finder keystroke that does not lengthen the last one, over each size of workspace: the areas and
// the records found in the scope, after the finder's first search made its search texts.
void BM_FinderSearchAtSize(benchmark::State &state)
{
    WorkspaceModel &model = *sizedFixture(int(state.range(0))).model;
    benchmark::DoNotOptimize(FinderResults::derive(model, QStringLiteral("zzzq")));
    bool useSecond = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FinderResults::derive(model, useSecond ? QStringLiteral("ka ve") : QStringLiteral("ka re")));
        useSecond = !useSecond;
    }
}
BENCHMARK(BM_FinderSearchAtSize)->Unit(benchmark::kMillisecond)->Arg(1'000)->Arg(10'000)->Arg(50'000);

// The first search after the work items are published again: the list is ordered and its records'
// search texts are folded anew, once for the keystrokes that follow.
void BM_FirstSearchAfterPublishAtSize(benchmark::State &state)
{
    SizedFixture &fixture = sizedFixture(int(state.range(0)));
    WorkspaceModel &model = *fixture.model;
    bool again = false;
    for (auto _ : state) {
        state.PauseTiming();
        model.setSearch(QString());
        again = !again;
        ModelListsState::setSnapshots(model, again ? fixture.readAgain : fixture.snapshots);
        state.ResumeTiming();
        model.setSearch(QStringLiteral("ka re"));
        benchmark::DoNotOptimize(model.lists().visibleRecords());
    }
    model.setSearch(QString());
}
BENCHMARK(BM_FirstSearchAfterPublishAtSize)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(50'000);

} // namespace
