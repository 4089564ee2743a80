// The support desk with 5,000 support requests in scope: a switch of queue and a keystroke in its
// search field, each until the list has been painted again, and a publish of the tasks that keeps
// the selected request, until the list and the detail have been painted again. The budgets: 30 ms
// for a queue switch or a keystroke and 50 ms for the publish.
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/shell/WorkspaceNavigation.h"
#include "Pelmora/support/SupportWorkspace.h"
#include "support/ModelListsState.h"

#include <QApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

constexpr int requestCount = 5'000;
constexpr int projectCount = 100;
constexpr int runs = 50;

// The model reads nothing from Notion here.
class NoTransport final : public NotionTransport {
public:
    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList, std::optional<QByteArray>) const override
    {
        co_return Result<QByteArray, PelmDataError>(QByteArray());
    }
};

QString pageID(int index)
{
    return QStringLiteral("%1").arg(index + 1, 32, 16, QLatin1Char('0'));
}

struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<WorkspaceModel> model;
    WorkspaceNavigation navigation;
    CollectionSnapshot tasks;
    CollectionSnapshot projects;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "model_support";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);

        QRandomGenerator random(20261217);
        const QString ownerID = QStringLiteral("11111111-2222-3333-4444-555555555555");
        static const QStringList statuses = {QStringLiteral("Inbox"), QStringLiteral("Next"),
                                             QStringLiteral("Doing"), QStringLiteral("Blocked"),
                                             QStringLiteral("Done"),  QStringLiteral("Resolved")};
        static const QStringList owners = {QStringLiteral("Alex"), QStringLiteral("Sam")};
        const QDate today = QDate::currentDate();
        projects.collection = PelmCollection::projects;
        for (int index = 0; index < projectCount; ++index) {
            WorkRecord record;
            record.id = pageID(requestCount + index);
            record.collection = PelmCollection::projects;
            record.title = QStringLiteral("Project %1").arg(index);
            record.status = QStringLiteral("Active");
            projects.records.append(record);
        }
        tasks.collection = PelmCollection::tasks;
        for (int index = 0; index < requestCount; ++index) {
            WorkRecord record;
            record.id = pageID(index);
            record.collection = PelmCollection::tasks;
            record.workType = QStringLiteral("Support");
            record.title =
                QStringLiteral("Support request %1 about the client's printer and mailbox").arg(index);
            record.status = statuses.at(random.bounded(int(statuses.size())));
            record.priority = QStringLiteral("P%1").arg(random.bounded(4));
            if (index % 5 != 0) {
                record.owners = {owners.at(random.bounded(int(owners.size())))};
                record.ownerIDs = {ownerID};
            }
            record.dueDate = today.addDays(random.bounded(-20, 40)).toString(Qt::ISODate);
            record.projectIDs = {projects.records.at(random.bounded(projectCount)).id};
            if (index % 3 != 0) {
                SupportDetails details;
                details.report = QStringLiteral("The printer at the front desk stops after the first page.");
                details.nextAction = index % 7 == 0 ? QString() : QStringLiteral("Call the office");
                record.summary = details.summary();
            }
            tasks.records.append(record);
        }
        for (CollectionSnapshot *snapshot : {&tasks, &projects}) {
            snapshot->updatedAt = QDateTime::currentDateTime();
            snapshot->complete = true;
        }

        NotionService service(std::make_shared<const NoTransport>(), false);
        model = std::make_unique<WorkspaceModel>(std::move(service), home.filePath(QStringLiteral("cache")),
                                                 QStringList());
        ModelListsState::setIdentity(*model, NotionIdentity::fromID(ownerID, QStringLiteral("Alex")));
        ModelListsState::setSnapshots(*model,
                                      {{PelmCollection::tasks, tasks}, {PelmCollection::projects, projects}});
        model->setScope(WorkspaceScope::team);
        model->navigate(WorkspaceArea::support);
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// The desk as the window holds it, at the smallest window's content size.
struct Shown {
    Fixture &built = fixture();
    SupportWorkspace page{*built.model, built.navigation};

    Shown()
    {
        page.resize(1180 - 220, 720 - 100);
        page.show();
        QCoreApplication::processEvents();
    }
};

double worst(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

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
        shown.page.repaint();
    }
    fixture().model->clearSupportFilters();
    fixture().model->setSupportQueue(SupportQueue::open);
}

void BM_SupportQueueSwitch(benchmark::State &state)
{
    measure(state, [](WorkspaceModel &model, int step) {
        const auto &queues = SupportQueue::allCases();
        model.setSupportQueue(queues.at((step + 1) % queues.size()));
    });
}
BENCHMARK(BM_SupportQueueSwitch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", worst)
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
    ->ComputeStatistics("max", worst)
    ->ReportAggregatesOnly(true);

// A refresh that changes one request and keeps the selected one listed.
void BM_SupportPublishKeepingSelection(benchmark::State &state)
{
    Fixture &built = fixture();
    Shown shown;
    const std::optional<QString> selected = built.model->supportSelection();
    int step = 0;
    for (auto _ : state) {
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
    if (built.model->supportSelection() != selected)
        state.SkipWithError("the selection moved");
}
BENCHMARK(BM_SupportPublishKeepingSelection)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(runs)
    ->ComputeStatistics("max", worst)
    ->ReportAggregatesOnly(true);

} // namespace
