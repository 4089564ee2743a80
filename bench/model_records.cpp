// The planning page with 5,000 work items in scope: a keystroke in its search field and a change of
// focus chip, each until the board or the grouped plan has been painted again, the board's first
// show, the minute's tick over a 5,000-row list, and a switch in the sidebar between two areas that
// both work from the 5,000 items. The budgets: 50 ms median and 100 ms worst of 50 for a keystroke
// or focus change, 300 ms for the first show, 10 ms for the tick, 100 ms for the switch.
#include "Pelmora/collections/RecordsPage.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/WorkspaceView.h"
#include "support/BenchWorkspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScrollArea>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

constexpr int runs = 50;

struct Fixture {
    PelmBench::Home home;
    std::unique_ptr<WorkspaceModel> model;
    WorkspaceNavigation navigation;

    Fixture()
    {
        PelmBench::startApplication("model_records");
        static const QStringList statuses = {QStringLiteral("Inbox"),   QStringLiteral("Next"),
                                             QStringLiteral("Doing"),   QStringLiteral("Blocked"),
                                             QStringLiteral("Waiting"), QStringLiteral("Done"),
                                             QStringLiteral("Review")};
        model = home.model(PelmBench::planningWorkspace(
            statuses, {QStringLiteral("Alex"), QStringLiteral("Sam"), QStringLiteral("Robin")}));
        model->setScope(WorkspaceScope::team);
        model->navigate(WorkspaceArea::plan);
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// The page as the window holds it: in a scrolling column at the smallest window size.
struct Shown {
    // The application first: the fixture makes it.
    Fixture &built = fixture();
    QScrollArea frame;
    RecordsPage *page;

    explicit Shown(PlanLayout layout)
    {
        built.model->setPlanLayout(layout);
        page = new RecordsPage(*built.model, built.navigation, WorkspaceArea::plan);
        frame.setWidgetResizable(true);
        frame.setWidget(page);
        frame.resize(1180, 720);
        frame.show();
        QCoreApplication::processEvents();
    }
};

// Each run: the model changes, the page follows, and what that marked is painted.
template <typename Change>
void measure(benchmark::State &state, PlanLayout layout, Change change)
{
    Shown shown(layout);
    int step = 0;
    for (auto _ : state) {
        change(*fixture().model, step++);
        shown.page->sync();
        QCoreApplication::processEvents();
        shown.frame.repaint();
    }
    fixture().model->clearSupportFilters();
    fixture().model->setWorkFocus(WorkFocus::all);
}

void typeIntoSearch(WorkspaceModel &model, int step)
{
    // "work item 1", "work item 12", … and back: each keystroke narrows or widens the list.
    static const QStringList texts = {QStringLiteral("work"), QStringLiteral("work item 1"),
                                      QStringLiteral("work item 12"), QStringLiteral("work item 1"),
                                      QString()};
    model.setSearch(texts.at(step % texts.size()));
}

void chooseFocus(WorkspaceModel &model, int step)
{
    const auto &foci = WorkFocus::allCases();
    model.setWorkFocus(foci.at(step % foci.size()));
}

void BM_BoardKeystroke(benchmark::State &state)
{
    measure(state, PlanLayout::board, typeIntoSearch);
}
BENCHMARK(BM_BoardKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

void BM_BoardFocusChange(benchmark::State &state)
{
    measure(state, PlanLayout::board, chooseFocus);
}
BENCHMARK(BM_BoardFocusChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

void BM_PlanKeystroke(benchmark::State &state)
{
    measure(state, PlanLayout::list, typeIntoSearch);
}
BENCHMARK(BM_PlanKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

void BM_PlanFocusChange(benchmark::State &state)
{
    measure(state, PlanLayout::list, chooseFocus);
}
BENCHMARK(BM_PlanFocusChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

// From nothing to a painted board of 5,000 cards.
void BM_BoardFirstShow(benchmark::State &state)
{
    for (auto _ : state) {
        Shown shown(PlanLayout::board);
        shown.frame.repaint();
    }
}
BENCHMARK(BM_BoardFirstShow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The minute's tick over the grouped plan's 5,000 rows.
void BM_PlanMinuteTick(benchmark::State &state)
{
    Shown shown(PlanLayout::list);
    for (auto _ : state) {
        shown.page->tick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PlanMinuteTick)->Unit(benchmark::kMillisecond);

} // namespace

// A switch between Team planning and Today in the window, each until its new page is painted. The
// window is rendered without being shown, so its launch refresh never runs over the fixture.
void BM_AreaSwitch(benchmark::State &state)
{
    Fixture &built = fixture();
    WorkspaceView view(*built.model, built.navigation, false, ColorScheme::light);
    view.resize(WorkspaceView::minimumWindowSize);
    (void)view.grab();
    int step = 0;
    for (auto _ : state) {
        built.model->navigate(step++ % 2 == 0 ? WorkspaceArea::overview : WorkspaceArea::plan);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
    built.model->navigate(WorkspaceArea::plan);
}
BENCHMARK(BM_AreaSwitch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);
