// The minute's tick with the Company pulse or the delivery timeline on screen: 5,000 work items and
// 100 projects in scope, the page's figures and columns worked out again and what changed painted.
// The budget for a tick is 10 ms.
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pulse/PulseFigures.h"
#include "Pelmora/pulse/PulsePage.h"
#include "Pelmora/timeline/TimelinePage.h"
#include "support/ModelListsState.h"

#include <QApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

constexpr int taskCount = 5'000;
constexpr int projectCount = 100;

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
    PulsePage *pulse = nullptr;
    TimelinePage *timeline = nullptr;
    // Each page in a scroll area as the window shows it: the timeline's columns are thousands of
    // cards tall.
    std::unique_ptr<PelmScrollArea> pulseFrame;
    std::unique_ptr<PelmScrollArea> timelineFrame;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "model_pulse_timeline";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);

        QRandomGenerator random(20260311);
        const QString ownerID = QStringLiteral("11111111-2222-3333-4444-555555555555");
        static const QStringList statuses = {QStringLiteral("Next"), QStringLiteral("Doing"),
                                             QStringLiteral("Blocked"), QStringLiteral("Waiting"),
                                             QStringLiteral("Done")};
        const QDate today = QDate::currentDate();
        CollectionSnapshot projects;
        projects.collection = PelmCollection::projects;
        for (int index = 0; index < projectCount; ++index) {
            WorkRecord record;
            record.id = pageID(taskCount + index);
            record.collection = PelmCollection::projects;
            record.title = QStringLiteral("Project %1").arg(index);
            record.status = QStringLiteral("Active");
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {ownerID};
            projects.records.append(record);
        }
        CollectionSnapshot tasks;
        tasks.collection = PelmCollection::tasks;
        for (int index = 0; index < taskCount; ++index) {
            WorkRecord record;
            record.id = pageID(index);
            record.collection = PelmCollection::tasks;
            record.title = QStringLiteral("Work item %1 of the quarter's delivery plan").arg(index);
            record.status = statuses.at(random.bounded(int(statuses.size())));
            record.priority = QStringLiteral("P%1").arg(random.bounded(4));
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {ownerID};
            record.dueDate = today.addDays(random.bounded(-20, 40)).toString(Qt::ISODate);
            record.projectIDs = {projects.records.at(random.bounded(projectCount)).id};
            if (index % 10 == 0)
                record.workType = QStringLiteral("Support");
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
