// The page texts of 1,000 task records read by the workspace model after a refresh, against the
// Notion emulator through the real `ntn` behind the emulator's wrapper script, as the application
// runs it: on the first refresh, with no offline copies, and on a second refresh with nothing
// edited. The tasks were last edited long before the bench, so the second refresh finds every
// copy of the first provably current; the brand's two shared pages are read on every refresh.
// Beside each run: the same helper calls, as recorded from it, run bare one after another with the
// same program, arguments and environment, each answer read whole and nothing decoded.
// Counters: helper runs and seconds of each page-text run and of its bare calls, runs per page of
// the first run, and the second run's runs as a share of the first's (target under 5 %).
#include "EmulatorOnThread.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/notion/NotionService.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/BareRun.h"
#include "support/LargeWorkspace.h"
#include "support/NtnWrapper.h"
#include "support/RecordingTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;
using namespace Qt::StringLiterals;
using PelmBench::RecordingTransport;

namespace {

constexpr int taskCount = 1'000;
// The brand's shared pages the bench configures, read on every refresh.
constexpr int sharedPages = 2;

// A page text of a few paragraphs, as a task's notes run.
QJsonObject pageText(int n)
{
    const QString text =
        u"# Task %1\n\nFollow up on the delivery of item %1 with the client, and note what was "
        u"agreed.\n\n## Steps\n\n- Call the client before noon.\n- Confirm the delivery "
        u"date in writing.\n- Update the project plan.\n\nThe client asked for a short "
        u"summary of the open questions before the next review."_s.arg(n);
    return {{u"markdown"_s, text}, {u"truncated"_s, false}, {u"unknown_block_ids"_s, QJsonArray()}};
}

// The large workspace with a page text for each of its `count` tasks.
std::optional<QJsonObject> taskWorkspace(int count)
{
    std::optional<QJsonObject> fixture = PelmBench::largeWorkspace(count);
    if (!fixture)
        return std::nullopt;
    QJsonObject texts = fixture->value(u"markdown"_s).toObject();
    for (int n = 0; n < count; ++n)
        texts.insert(PelmBench::largeTaskID(n), pageText(n));
    fixture->insert(u"markdown"_s, texts);
    return fixture;
}

struct PageTextRun {
    double seconds = 0;
    QList<RecordingTransport::Call> calls;
    // Every page read or proven current, none failed.
    bool complete = false;
};

// One refresh, then its page-text run to its end: the run's wall time and the helper calls it made.
PageTextRun refreshWithPageTexts(WorkspaceModel &model, const RecordingTransport &recording)
{
    PageTextRun run;
    QElapsedTimer clock;
    qsizetype first = 0;
    QEventLoop ended;
    QObject context;
    const PageContentLoader &content = model.content();
    QObject::connect(&content, &PageContentLoader::loadingChanged, &context, [&] {
        if (content.contentLoading()) {
            first = recording.callCount();
            clock.start();
        } else if (clock.isValid()) {
            run.seconds = double(clock.nsecsElapsed()) / 1e9;
            ended.quit();
        }
    });
    if (!awaitTask(finished(model.refresh()), 600'000))
        return run;
    if (content.contentLoading())
        ended.exec();
    run.calls = recording.callsFrom(first);
    const int pages = taskCount + sharedPages;
    run.complete = clock.isValid() && content.contentTotal() == pages &&
                   content.contentCompleted() == pages && content.currentContentIDs().size() == pages &&
                   content.contentErrors().isEmpty();
    return run;
}

// The calls run bare one after another through the wrapper, as a shell loop would make them;
// their seconds, or a negative number when one failed.
double bareSeconds(const QList<RecordingTransport::Call> &calls, const QByteArray &program)
{
    const QByteArrayList environment = PelmBench::helperEnvironment();
    QElapsedTimer clock;
    clock.start();
    for (const RecordingTransport::Call &call : calls) {
        if (!PelmBench::runBare(call.command(program), environment, call.input))
            return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_PageTextsOfThousandTasks(benchmark::State &state)
{
    int argc = 1;
    char name[] = "model_page_texts";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    EmulatorOnThread notion;
    QString error;
    if (!notion.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const std::optional<QJsonObject> fixture = taskWorkspace(taskCount);
    bool loaded = false;
    notion.onThread([&] {
        loaded = fixture && notion.emulator().workspace().load(*fixture, &error) &&
                 notion.emulator().signIn(u"person"_s);
    });
    if (!loaded) {
        state.SkipWithError(qPrintable(u"fixture: "_s + error));
        return;
    }
    // The model's settings and offline copies stay in folders of the bench's own.
    const QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
    const BrandConfig savedBrand = Brand::current();
    BrandConfig brand = SeededWorkspace::brand({u"tasks"_s});
    brand.features = BrandFeatures();
    brand.notion.workspacePages.clear();
    brand.notion.workspacePages.insert(u"commandCenter"_s,
                                       {SeededWorkspace::commandCenterID, u"Command Center"_s});
    brand.notion.workspacePages.insert(u"operatingPlaybook"_s,
                                       {SeededWorkspace::playbookID, u"Operating Playbook"_s});
    Brand::use(brand);
    const QByteArray wrapper = QFile::encodeName(NtnWrapper::scriptPath(notion.homePath()));

    PageTextRun first;
    PageTextRun second;
    double firstBare = 0;
    double secondBare = 0;
    for (auto _ : state) {
        // The application's own transport: the wrapper at $HOME/.local/bin, default limits.
        const QTemporaryDir cache;
        const auto recording =
            std::make_shared<const RecordingTransport>(std::make_shared<const CLITransport>());
        WorkspaceModel model(NotionService(recording, false), cache.path(), QStringList());
        first = refreshWithPageTexts(model, *recording);
        second = refreshWithPageTexts(model, *recording);
        if (!first.complete || !second.complete) {
            state.SkipWithError("a page-text run did not read every page");
            Brand::use(savedBrand);
            return;
        }
        firstBare = bareSeconds(first.calls, wrapper);
        secondBare = bareSeconds(second.calls, wrapper);
        if (firstBare < 0 || secondBare < 0) {
            state.SkipWithError("a bare call failed");
            Brand::use(savedBrand);
            return;
        }
    }
    Brand::use(savedBrand);

    state.counters["first_runs"] = double(first.calls.size());
    state.counters["first_s"] = first.seconds;
    state.counters["first_bare_s"] = firstBare;
    state.counters["first_runs_per_page"] = double(first.calls.size()) / (taskCount + sharedPages);
    state.counters["second_runs"] = double(second.calls.size());
    state.counters["second_s"] = second.seconds;
    state.counters["second_bare_s"] = secondBare;
    state.counters["second_vs_first_runs_pct"] =
        100.0 * double(second.calls.size()) / double(first.calls.size());
    state.counters["target_pct"] = 5;
}
BENCHMARK(BM_PageTextsOfThousandTasks)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
