// A refresh of a large workspace (5,000 and 50,000 tasks of 17 properties) served by the Notion
// emulator in process, each answer on a later turn of the event loop, as the helper gives it. What
// matters is not the total time but the longest stretch the GUI thread spends without returning to
// its event loop: a zero-interval timer ticks on every turn, and the widest gap between two ticks is
// that stretch. Beside it: the GUI thread's CPU time of a refresh, and the memory the published
// records hold with the peak of a refresh above it.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/LargeWorkspace.h"
#include "support/NotionWorkspaceStore.h"
#include "support/SeededWorkspace.h"
#include "support/WorkerRoutedTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <optional>
#include <thread>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "pelm_bench_model_refresh";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QCoro::Task<> refreshAndQuit(WorkspaceModel &model, QEventLoop &loop)
{
    co_await model.refresh();
    loop.quit();
}

// Runs one refresh to its end; returns the widest gap between two turns of the event loop.
qint64 refreshStretch(WorkspaceModel &model)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    refreshAndQuit(model, loop);
    loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - lastTick);
    return longest;
}

// CPU time the calling thread has used, in nanoseconds.
qint64 threadCPU()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs one refresh to its end without the ticker; returns the CPU time the GUI thread spent on it.
qint64 refreshCPU(WorkspaceModel &model)
{
    QEventLoop loop;
    const qint64 before = threadCPU();
    refreshAndQuit(model, loop);
    loop.exec();
    return threadCPU() - before;
}

// A home of its own and the emulator's workspace with `taskCount` tasks; the brand reads its
// projects, tasks, clients and people, and no shared workspace pages.
struct Fixture {
    explicit Fixture(int taskCount)
    {
        application();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        BrandConfig brand =
            PelmTest::SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s});
        brand.features = BrandFeatures();
        brand.notion.workspacePages.clear();
        Brand::use(brand);
        const std::optional<QJsonObject> fixture = PelmBench::largeWorkspace(taskCount);
        PelmTest::NotionWorkspaceStore store;
        loaded = fixture && store.load(*fixture, &error);
        transport = std::make_shared<const PelmBench::WorkerRoutedTransport>(std::move(store));
    }

    std::unique_ptr<WorkspaceModel> model()
    {
        return std::make_unique<WorkspaceModel>(NotionService(transport, false), home.filePath(u"cache"_s),
                                                QStringList());
    }

    QTemporaryDir home;
    bool loaded = false;
    QString error;
    std::shared_ptr<const PelmBench::WorkerRoutedTransport> transport;
};

// The fixture for the bench's task count, or nothing when the workspace did not load.
std::unique_ptr<Fixture> fixture(benchmark::State &state)
{
    auto built = std::make_unique<Fixture>(int(state.range(0)));
    if (built->loaded)
        return built;
    state.SkipWithError(qPrintable(u"workspace: "_s + built->error));
    return nullptr;
}

// Rows a refresh reads: the tasks and the seeded projects, clients and people.
double rowsRead(const benchmark::State &state)
{
    return double(state.range(0)) + 10;
}

// A model of the fixture's after its first refresh; nothing when that refresh did not publish
// every task, and the bench skips with the model's own account of it.
std::unique_ptr<WorkspaceModel> refreshedModel(Fixture &built, benchmark::State &state)
{
    auto model = built.model();
    refreshCPU(*model);
    const CollectionSnapshot tasks = model->snapshots().value(PelmCollection::tasks);
    if (tasks.complete && tasks.records.size() == state.range(0))
        return model;
    state.SkipWithError(qPrintable(u"the refresh published %1 of %2 tasks: %3"_s.arg(tasks.records.size())
                                       .arg(state.range(0))
                                       .arg(tasks.error.value_or(model->connectionMessage()))));
    return nullptr;
}

void report(benchmark::State &state, qint64 longest)
{
    state.counters["longest_stretch_ms"] = double(longest) / 1e6;
    state.counters["target_ms"] = 50;
}

// Refreshing an account already shown: reads, publish, cache write, content restore and start.
void BM_RefreshSameAccount(benchmark::State &state)
{
    const std::unique_ptr<Fixture> built = fixture(state);
    const std::unique_ptr<WorkspaceModel> model = built ? refreshedModel(*built, state) : nullptr;
    if (!model)
        return;
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, refreshStretch(*model));
    report(state, longest);
}

// The first refresh after launch: the account's cache is loaded from disk before the reads.
void BM_RefreshFirstWithCache(benchmark::State &state)
{
    const std::unique_ptr<Fixture> built = fixture(state);
    if (!built || !refreshedModel(*built, state))
        return;
    qint64 longest = 0;
    for (auto _ : state) {
        auto model = built->model();
        longest = std::max(longest, refreshStretch(*model));
    }
    report(state, longest);
}

// The GUI thread's share of a refresh of an account already shown: whatever the reads decode on
// the GUI thread shows here, what runs on worker threads does not.
void BM_RefreshGuiThreadCPU(benchmark::State &state)
{
    const std::unique_ptr<Fixture> built = fixture(state);
    const std::unique_ptr<WorkspaceModel> model = built ? refreshedModel(*built, state) : nullptr;
    if (!model)
        return;
    qint64 total = 0;
    for (auto _ : state)
        total += refreshCPU(*model);
    state.counters["gui_thread_cpu_ms"] = double(total) / 1e6 / double(state.iterations());
    state.counters["target_ms"] = 50.0 * rowsRead(state) / 5'000;
}

// The bytes the allocator has handed out and not had back, over every arena and its mapped
// blocks. Unlike resident memory it does not move when the allocator keeps or returns freed
// pages, so what a model holds is the difference of two readings, never less than nothing.
qint64 allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The memory of a refresh of an account already shown: what the published records hold, and the
// most allocated during the next refreshes above that (sampled every five milliseconds on a thread
// of its own), per row read. A first model refreshed and let go beforehand leaves what is made once
// per process (the brand, the threads' arenas, Qt's own tables) out of the records' share.
void BM_RefreshPeakMemory(benchmark::State &state)
{
    const std::unique_ptr<Fixture> built = fixture(state);
    if (!built || !refreshedModel(*built, state))
        return;
    const qint64 empty = allocatedBytes();
    const std::unique_ptr<WorkspaceModel> model = refreshedModel(*built, state);
    if (!model)
        return;
    const qint64 held = allocatedBytes() - empty;
    std::atomic<qint64> peak{0};
    std::atomic<bool> stop{false};
    std::thread sampler([&] {
        while (!stop.load()) {
            peak.store(std::max(peak.load(), allocatedBytes()));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    for (auto _ : state)
        refreshCPU(*model);
    stop.store(true);
    sampler.join();
    const double above = double(std::max<qint64>(0, peak.load() - empty - held));
    state.counters["held_MB"] = double(held) / (1024.0 * 1024.0);
    state.counters["held_KB_per_row"] = double(held) / 1024.0 / rowsRead(state);
    state.counters["peak_above_held_KB_per_row"] = above / 1024.0 / rowsRead(state);
    state.counters["target_KB_per_row"] = 8;
}

} // namespace

// Each bench at 5,000 tasks and at 50,000, the larger in fewer rounds: one of its refreshes takes
// seconds.
BENCHMARK(BM_RefreshSameAccount)->Arg(5'000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshSameAccount)->Arg(50'000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFirstWithCache)->Arg(5'000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFirstWithCache)->Arg(50'000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshGuiThreadCPU)->Arg(5'000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshGuiThreadCPU)->Arg(50'000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPeakMemory)->Arg(5'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPeakMemory)->Arg(50'000)->Iterations(2)->Unit(benchmark::kMillisecond);
