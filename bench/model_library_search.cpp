// One keystroke in the Notion library's search field: the page works its matching rows, shared
// pages, counts and collection sections out again over 5,000 loaded records, 1,000 of them with a
// 10 KB page text the search looks into. The aim is under 100 ms.
#include "Pelmora/library/NotionLibraryView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/BenchWorkspace.h"
#include "support/ModelListsState.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

constexpr int recordCount = 5'000;
constexpr int pageCount = 1'000;
constexpr int pageSize = 10'000;

struct Fixture {
    PelmBench::Home home;
    std::unique_ptr<WorkspaceModel> model;
    std::unique_ptr<NotionLibraryView> page;

    Fixture()
    {
        PelmBench::startApplication("pelm_bench_model_library_search");
        QRandomGenerator random(20261217);
        PelmBench::Words words(random, false);
        QList<WorkRecord> tasks;
        QHash<QString, NotionPageContent> content;
        for (int index = 0; index < recordCount; ++index) {
            WorkRecord record;
            record.id = PelmBench::pageID(index);
            record.collection = PelmCollection::tasks;
            record.title = words.sentence(4);
            record.status = QStringLiteral("Next");
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {PelmBench::alexID()};
            record.summary = words.sentence(20);
            record.properties =
                QList<NotionField>{{QStringLiteral("Area"), words.sentence(2), QStringLiteral("select")}};
            tasks.append(record);
            if (index % (recordCount / pageCount) == 0)
                content.insert(record.id, NotionPageContent{record.id,
                                                            record.title,
                                                            words.pageText(pageSize),
                                                            {},
                                                            QDateTime::currentDateTimeUtc(),
                                                            true,
                                                            {}});
        }

        model = home.model({{PelmCollection::tasks, PelmBench::snapshot(PelmCollection::tasks, tasks,
                                                                        QDateTime::currentDateTimeUtc())}});
        ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
        ModelListsState::setContent(*model, content);
        page = std::make_unique<NotionLibraryView>(*model);
        page->resize(1000, 800);
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// Types a phrase one letter at a time, then clears the field: each iteration is one keystroke.
void BM_LibraryKeystrokeTyping(benchmark::State &state)
{
    NotionLibraryView &page = *fixture().page;
    const QString phrase = QStringLiteral("kare mito dorpi");
    qsizetype typed = 0;
    for (auto _ : state) {
        typed = typed == phrase.size() ? 0 : typed + 1;
        page.setQuery(phrase.first(typed));
    }
    page.setQuery(QString());
}
BENCHMARK(BM_LibraryKeystrokeTyping)->Unit(benchmark::kMillisecond);

// The worst keystroke: a word found nowhere, so every page text is read to its end.
void BM_LibraryKeystrokeNowhere(benchmark::State &state)
{
    NotionLibraryView &page = *fixture().page;
    bool second = false;
    for (auto _ : state) {
        page.setQuery(second ? QStringLiteral("zqxv") : QStringLiteral("zqxw"));
        second = !second;
    }
    page.setQuery(QString());
}
BENCHMARK(BM_LibraryKeystrokeNowhere)->Unit(benchmark::kMillisecond);

// Clearing the field: every one of the 5,000 rows is listed again.
void BM_LibraryKeystrokeClear(benchmark::State &state)
{
    NotionLibraryView &page = *fixture().page;
    bool cleared = false;
    for (auto _ : state) {
        page.setQuery(cleared ? QStringLiteral("ka") : QString());
        cleared = !cleared;
    }
    page.setQuery(QString());
}
BENCHMARK(BM_LibraryKeystrokeClear)->Unit(benchmark::kMillisecond);

} // namespace
