// The window on the Settings page with a large workspace published (20,000 tasks, 3,000 of them
// support requests): how long a publish takes to reach the sidebar's badges, the header and the
// source-health rows on screen, and how long the minute's re-render takes, which must make no
// widget.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WorkspaceNavigation.h"
#include "Pelmora/shell/WorkspaceView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

// Both benches build workspaces of this size through workspace(), so a change here moves the
// timings of both.
constexpr int taskCount = 20'000;
constexpr int supportCount = 3'000;

// A helper that is never asked: the workspace is put in place, not read.
class SilentTransport final : public NotionTransport {
public:
    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList, std::optional<QByteArray>) const override
    {
        // Each run ends at once in a disconnected error, without starting a process or touching
        // the network.
        co_return PelmDataError::disconnected();
    }
};

QApplication &application()
{
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so they are
    // static rather than locals of the first call.
    static int argc = 1;
    static char name[] = "pelm_bench_settings_publish";
    static char *argv[] = {name, nullptr};
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before the static below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

QHash<PelmCollection, CollectionSnapshot> workspace(const QDateTime &readAt)
{
    CollectionSnapshot tasks;
    tasks.collection = PelmCollection::tasks;
    tasks.complete = true;
    tasks.updatedAt = readAt;
    tasks.records.reserve(taskCount);
    for (int n = 0; n < taskCount; ++n) {
        WorkRecord record;
        // The number is padded to twelve decimal digits, so task 42 ends in 000000000042 and no
        // two tasks share an id.
        record.id = u"7a5c0000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
        record.collection = PelmCollection::tasks;
        record.title = u"Task %1"_s.arg(n);
        // Multiples of three are Doing: tasks 0, 3, 6 and so on, 6,667 of the 20,000.
        record.status = n % 3 ? u"Next"_s : u"Doing"_s;
        if (n < supportCount)
            record.workType = u"Support"_s;
        tasks.records.append(record);
    }
    QHash<PelmCollection, CollectionSnapshot> snapshots{{PelmCollection::tasks, tasks}};
    // The other three collections are published as complete reads that found no records, with the
    // same read time as the tasks.
    for (const PelmCollection collection :
         {PelmCollection::projects, PelmCollection::clients, PelmCollection::people}) {
        CollectionSnapshot empty;
        empty.collection = collection;
        empty.complete = true;
        empty.updatedAt = readAt;
        snapshots.insert(collection, empty);
    }
    return snapshots;
}

struct Window {
    Window()
    {
        // Qt needs the application object before the view's widgets are made.
        application();
        // Settings and data are pointed into the temporary home before the model and view are
        // built, so what they look up there is not the user's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        BrandConfig brand = BrandConfig::pelm();
        brand.features = BrandFeatures::all();
        Brand::use(brand);
        model =
            std::make_unique<WorkspaceModel>(NotionService(std::make_shared<const SilentTransport>(), false),
                                             home.filePath(u"cache"_s), QStringList());
        view = std::make_unique<WorkspaceView>(*model, navigation, false, ColorScheme::light);
        view->resize(1180, 720);
        // Settings is chosen before the window is shown, so the events processed below already lay
        // out that page and the first timed round does not pay for it.
        model->navigate(WorkspaceArea::settings);
        view->show();
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the view goes before the navigation and model it was
    // given, and the directory goes last. Keep this order.
    QTemporaryDir home;
    std::unique_ptr<WorkspaceModel> model;
    WorkspaceNavigation navigation;
    std::unique_ptr<WorkspaceView> view;
};

void BM_PublishToSettingsOnScreen(benchmark::State &state)
{
    Window window;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both workspaces are built before timing starts. They differ only in their read time, thirty
    // seconds apart, and the loop alternates between them, so each publish brings a time other
    // than the one before.
    const QHash<PelmCollection, CollectionSnapshot> reads[] = {workspace(now), workspace(now.addSecs(-30))};
    int turn = 0;
    for (auto _ : state) {
        window.model->setSnapshotsForTests(reads[turn++ % 2]);
        // repaint() draws at once, where update() would only queue the drawing for later, outside
        // the timed round.
        window.view->repaint();
    }
}
BENCHMARK(BM_PublishToSettingsOnScreen)->Unit(benchmark::kMillisecond);

void BM_MinuteTickOnSettings(benchmark::State &state)
{
    Window window;
    window.model->setSnapshotsForTests(workspace(QDateTime::currentDateTimeUtc()));
    window.view->repaint();
    // findChildren searches the whole tree below the view, and the count is taken after the first
    // publish is drawn, so widgets made for that publish are not held against the ticks.
    const qsizetype widgets = window.view->findChildren<QWidget *>().size();
    for (auto _ : state) {
        // The signal is emitted by hand, so a round does not wait for a real minute.
        Q_EMIT window.view->clockTicked();
        window.view->repaint();
    }
    if (window.view->findChildren<QWidget *>().size() != widgets)
        state.SkipWithError("the minute's re-render made widgets");
}
BENCHMARK(BM_MinuteTickOnSettings)->Unit(benchmark::kMillisecond);

} // namespace
