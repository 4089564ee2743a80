// The support desk with 5,000 support requests in scope: a switch of queue and a keystroke in its
// search field, each until the list has been painted again, and a publish of the tasks that keeps
// the selected request, until the list and the detail have been painted again. The budgets: 30 ms
// for a queue switch or a keystroke and 50 ms for the publish.
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/support/SupportWorkspace.h"
#include "support/BenchWorkspace.h"
#include "support/ModelListsState.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

// Both the number of requests built and the wrap-around for the record edited in the publish
// bench, so that index stays within the task list.
constexpr int requestCount = 5'000;
constexpr int projectCount = 100;
// Repetitions of each bench. With one iteration apiece, every repetition times a single change,
// and the reported aggregates, the worst run among them, are taken over these 50 timings.
constexpr int runs = 50;

// The two snapshots are kept beside the model because the publish bench hands them in again, with
// the tasks edited in a copy. The model is declared after the home it comes from, so it is
// destroyed first.
struct Fixture {
    PelmBench::Home home;
    std::unique_ptr<WorkspaceModel> model;
    WorkspaceNavigation navigation;
    CollectionSnapshot tasks;
    CollectionSnapshot projects;

    Fixture()
    {
        PelmBench::startApplication("model_support");
        // The fixed seed gives the same draws on every run, so timings compare like with like. The
        // draws share one sequence: adding, removing or reordering one changes the values of those
        // after it.
        QRandomGenerator random(20261217);
        static const QStringList statuses = {QStringLiteral("Inbox"), QStringLiteral("Next"),
                                             QStringLiteral("Doing"), QStringLiteral("Blocked"),
                                             QStringLiteral("Done"),  QStringLiteral("Resolved")};
        static const QStringList owners = {QStringLiteral("Alex"), QStringLiteral("Sam")};
        const QDate today = QDate::currentDate();
        // Built before the requests, since each request takes the id of one of these records.
        projects = PelmBench::snapshot(PelmCollection::projects,
                                       PelmBench::projects(projectCount, requestCount, false));
        QList<WorkRecord> requests;
        for (int index = 0; index < requestCount; ++index) {
            WorkRecord record;
            record.id = PelmBench::pageID(index);
            record.collection = PelmCollection::tasks;
            record.workType = QStringLiteral("Support");
            record.title =
                QStringLiteral("Support request %1 about the client's printer and mailbox").arg(index);
            record.status = statuses.at(random.bounded(int(statuses.size())));
            record.priority = QStringLiteral("P%1").arg(random.bounded(4));
            // Every fifth request stays without an owner, 1,000 of the 5,000, and makes no owner
            // draw.
            if (index % 5 != 0) {
                record.owners = {owners.at(random.bounded(int(owners.size())))};
                record.ownerIDs = {PelmBench::alexID()};
            }
            // The upper bound is exclusive, so due dates run from 20 days ago to 39 days ahead.
            // They follow the current date, unlike the seeded values.
            record.dueDate = today.addDays(random.bounded(-20, 40)).toString(Qt::ISODate);
            record.projectIDs = {projects.records.at(random.bounded(projectCount)).id};
            // Multiples of three carry no summary at all. Of the others, multiples of seven have
            // an empty next action: request 7 has a report without a next step, while request 21
            // has neither.
            if (index % 3 != 0) {
                SupportDetails details;
                details.report = QStringLiteral("The printer at the front desk stops after the first page.");
                details.nextAction = index % 7 == 0 ? QString() : QStringLiteral("Call the office");
                record.summary = details.summary();
            }
            requests.append(record);
        }
        tasks = PelmBench::snapshot(PelmCollection::tasks, requests);
        model = home.model({{PelmCollection::tasks, tasks}, {PelmCollection::projects, projects}});
        model->setScope(WorkspaceScope::team);
        model->navigate(WorkspaceArea::support);
    }
};

// Built on the first call and shared by every bench in the process, so whatever a bench changes in
// the model is still there for the next one.
Fixture &fixture()
{
    static Fixture built;
    return built;
}

// The desk as the window holds it, at the smallest window's content size.
struct Shown {
    // Must stay declared before the page: members are initialised in this order, and the first
    // call to the fixture starts the application, which has to exist before any widget.
    Fixture &built = fixture();
    SupportWorkspace page{*built.model, built.navigation};

    Shown()
    {
        // Gives the page 960 by 620 pixels.
        page.resize(1180 - 220, 720 - 100);
        page.show();
        // Handles the events of the first show here, ahead of the timed loop.
        QCoreApplication::processEvents();
    }
};

// Each run: the model changes, the desk follows, and what that marked is painted.
template <typename Change>
void measure(benchmark::State &state, Change change)
{
    Shown shown;
    int step = 0;
    for (auto _ : state) {
        change(*fixture().model, step++);
        shown.page.sync();
        QCoreApplication::processEvents();
        // Paints at once instead of waiting for a later turn of the event loop, so the whole
        // list's painting falls within the timing.
        shown.page.repaint();
    }
    // The model outlives this call, so the filters and queue are put back once timing has ended,
    // and the next repetition starts from the open queue.
    fixture().model->clearSupportFilters();
    fixture().model->setSupportQueue(SupportQueue::open);
}

void BM_SupportQueueSwitch(benchmark::State &state)
{
    measure(state, [](WorkspaceModel &model, int step) {
        const auto &queues = SupportQueue::allCases();
        // The offset makes step 0 pick the queue at index 1 rather than the first one; the
        // remainder wraps past the last.
        model.setSupportQueue(queues.at((step + 1) % queues.size()));
    });
}
BENCHMARK(BM_SupportQueueSwitch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

void BM_SupportKeystroke(benchmark::State &state)
{
    measure(state, [](WorkspaceModel &model, int step) {
        // "support", "support request 1", "support request 12", … and back.
        static const QStringList texts = {QStringLiteral("s"), QStringLiteral("support request 1"),
                                          QStringLiteral("support request 12"),
                                          QStringLiteral("support request 1"), QString()};
        model.setSearch(texts.at(step % texts.size()));
    });
}
BENCHMARK(BM_SupportKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

// A refresh that changes one request and keeps the selected one listed.
void BM_SupportPublishKeepingSelection(benchmark::State &state)
{
    Fixture &built = fixture();
    Shown shown;
    const std::optional<QString> selected = built.model->supportSelection();
    int step = 0;
    for (auto _ : state) {
        // Each publish starts from a copy of the fixture's snapshot, so edits don't pile up: step
        // 0 changes the title of request 0 only, and step 1 would find that title plain again.
        CollectionSnapshot tasks = built.tasks;
        tasks.records[step % requestCount].title += QStringLiteral(" (edited)");
        tasks.updatedAt = QDateTime::currentDateTime();
        ++step;
        ModelListsState::setSnapshots(
            *built.model, {{PelmCollection::tasks, tasks}, {PelmCollection::projects, built.projects}});
        shown.page.sync();
        QCoreApplication::processEvents();
        shown.page.repaint();
    }
    // Checked after the loop, outside the timing. A changed selection turns the run into an error
    // instead of a result.
    if (built.model->supportSelection() != selected)
        state.SkipWithError("the selection moved");
}
BENCHMARK(BM_SupportPublishKeepingSelection)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", PelmBench::worst)
    ->ReportAggregatesOnly(true);

} // namespace
