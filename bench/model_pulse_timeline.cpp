// The minute's tick with the Company pulse or the delivery timeline on screen: 5,000 work items and
// 100 projects in scope, the page's figures and columns worked out again and what changed painted.
// The budget for a tick is 10 ms.
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pulse/PulseFigures.h"
#include "Pelmora/pulse/PulsePage.h"
#include "Pelmora/timeline/TimelinePage.h"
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
    PulsePage *pulse = nullptr;
    TimelinePage *timeline = nullptr;
    // Each page in a scroll area as the window shows it: the timeline's columns are thousands of
    // cards tall.
    std::unique_ptr<PelmScrollArea> pulseFrame;
    std::unique_ptr<PelmScrollArea> timelineFrame;

    Fixture()
    {
        PelmBench::startApplication("model_pulse_timeline");
        model = home.model(PelmBench::planningWorkspace());
        model->setScope(WorkspaceScope::team);
        pulse = new PulsePage(*model);
        pulseFrame = std::make_unique<PelmScrollArea>(pulse);
        pulseFrame->resize(1180, 720);
        pulseFrame->show();
        timeline = new TimelinePage(*model);
        timelineFrame = std::make_unique<PelmScrollArea>(timeline);
        timelineFrame->resize(1180, 720);
        timelineFrame->show();
        QCoreApplication::processEvents();
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// The pulse's tick: signals, owners and the attention list again, and what that marked painted.
void BM_PulseMinuteTick(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state) {
        built.pulse->tick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PulseMinuteTick)->Unit(benchmark::kMillisecond);

void BM_PulseFigures(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(PulseFigures::of(*built.model, PageClock{}));
}
BENCHMARK(BM_PulseFigures)->Unit(benchmark::kMillisecond);

// The timeline's tick: every column's cards again (thousands of them) and what changed painted.
void BM_TimelineMinuteTick(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state) {
        built.timeline->tick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TimelineMinuteTick)->Unit(benchmark::kMillisecond);

// The columns worked out and handed to their models, without painting.
void BM_TimelineColumns(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state)
        built.timeline->tick();
}
BENCHMARK(BM_TimelineColumns)->Unit(benchmark::kMillisecond);

// Switching between Projects and All work, which changes every column's cards.
void BM_TimelineToggle(benchmark::State &state)
{
    Fixture &built = fixture();
    for (auto _ : state) {
        built.timeline->setProjectsOnly(!built.timeline->projectsOnly());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TimelineToggle)->Unit(benchmark::kMillisecond);

} // namespace
