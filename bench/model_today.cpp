// The minute's tick with Today on screen: 5,000 work items and 100 projects in scope, the page's
// figures worked out again and the page repainted. The budget for it is 10 ms.
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/today/TodayFigures.h"
#include "Pelmora/today/TodayPage.h"
#include "support/BenchWorkspace.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

struct Fixture {
    PelmBench::Home home;
    std::unique_ptr<WorkspaceModel> model;
    std::unique_ptr<TodayPage> page;

    Fixture()
    {
        PelmBench::startApplication("model_today");
        model = home.model(PelmBench::planningWorkspace());
        model->setScope(WorkspaceScope::team);
        page = std::make_unique<TodayPage>(*model);
        page->resize(1180, 1100);
        page->show();
        QCoreApplication::processEvents();
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// The tick as the page takes it: figures again, parts updated, and what that marked painted.
void BM_TodayMinuteTick(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state) {
        built.page->tick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TodayMinuteTick)->Unit(benchmark::kMillisecond);

// The worst case: the whole page painted again after the tick, as when the day turns.
void BM_TodayMinuteTickFullRepaint(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state) {
        built.page->tick();
        built.page->repaint();
    }
}
BENCHMARK(BM_TodayMinuteTickFullRepaint)->Unit(benchmark::kMillisecond);

// The figures alone: counts, priority order, project pulses.
void BM_TodayFigures(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(TodayFigures::of(*built.model, PageClock{}));
}
BENCHMARK(BM_TodayFigures)->Unit(benchmark::kMillisecond);

} // namespace
