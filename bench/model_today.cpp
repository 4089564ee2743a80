// The minute's tick with Today on screen: 5,000 work items and 100 projects in scope, the page's
// figures worked out again and the page repainted. The budget for it is 10 ms.
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/today/TodayFigures.h"
#include "Pelmora/today/TodayPage.h"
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
    std::unique_ptr<TodayPage> page;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "model_today";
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
