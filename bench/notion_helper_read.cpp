// One collection read of 5,000 task rows of 17 properties (50 pages of 100) against the Notion
// emulator, three ways in one run, one after another in turn:
//   fetch:   Pelmora's own read, NotionService::fetch through the real `ntn` behind the emulator's
//            wrapper script, as the application runs it (pages decoded into records; the helper has
//            no `datasources`, which the warm-up read learns, so every page is an `api` call);
//   wrapper: the same helper calls, as recorded from the fetch, run bare one after another with the
//            same program, arguments, body and environment, each answer read whole and nothing decoded;
//   direct:  the same calls straight to the real `ntn` (`api -X POST v1/data_sources/<id>/query`),
//            as a shell loop would make them, without the wrapper.
// The counters give the medians in seconds, the fetch's time split into its helper runs and the
// rest, and the ratios: `fetch_vs_wrapper` compares like with
// like (both pay the wrapper); `fetch_vs_direct_wrapper_excluded` takes the wrapper's own cost
// (wrapper − direct) off the fetch before comparing it with the direct calls.
// With `--long` the same read of 50,000 rows (500 pages) follows, which takes several minutes.
#include "EmulatorOnThread.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/notion/NotionService.h"
#include "support/BareRun.h"
#include "support/LargeWorkspace.h"
#include "support/Median.h"
#include "support/NtnWrapper.h"
#include "support/RecordingTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string_view>
#include <vector>

using namespace PelmCore;
using namespace PelmBench;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

void BM_CollectionRead(benchmark::State &state)
{
    const int taskCount = int(state.range(0));
    int argc = 1;
    char name[] = "notion_helper_read";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    EmulatorOnThread notion;
    QString error;
    if (!notion.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const std::optional<QJsonObject> fixture = largeWorkspace(taskCount);
    bool loaded = false;
    notion.onThread([&] {
        loaded = fixture && notion.emulator().workspace().load(*fixture, &error);
        notion.emulator().setPageSizeCap(100);
    });
    if (!loaded) {
        state.SkipWithError(qPrintable(u"fixture: "_s + error));
        return;
    }
    const BrandConfig savedBrand = Brand::current();
    Brand::use(SeededWorkspace::brand({u"tasks"_s}));

    // The application's own service and transport: the wrapper at $HOME/.local/bin, default limits.
    const auto recording = std::make_shared<const RecordingTransport>(std::make_shared<const CLITransport>());
    const NotionService service(recording, false);
    const auto fetch = [&service]() -> std::optional<qsizetype> {
        const std::optional<CollectionSnapshot> snapshot =
            awaitTask(service.fetch(PelmCollection::tasks), 600'000);
        if (!snapshot || !snapshot->complete)
            return std::nullopt;
        return snapshot->records.size();
    };
    // A first read warms every cache on the way and gives the calls the bare loops make.
    if (fetch() != taskCount) {
        state.SkipWithError("the fetch did not read every row");
        Brand::use(savedBrand);
        return;
    }
    const QList<RecordingTransport::Call> calls = recording->apiCalls();
    const QByteArray wrapper = QFile::encodeName(NtnWrapper::scriptPath(notion.homePath()));
    QByteArrayList directEnvironment = helperEnvironment();
    notion.onThread([&] {
        directEnvironment << "NOTION_API_BASE_URL=" + notion.emulator().baseUrl().toString().toUtf8()
                          << "NOTION_API_TOKEN=" + notion.emulator().token().toUtf8() << "NOTION_KEYRING=0";
    });
    // The transport runs the helper verbose; so do the bare loops.
    const auto bareLoop = [&calls](const QByteArray &program, const QByteArrayList &environment) -> bool {
        for (const RecordingTransport::Call &call : calls) {
            const std::optional<QByteArray> answer = runBare(call.command(program), environment, call.input);
            if (!answer || !answer->contains("\"results\""))
                return false;
        }
        return true;
    };

    std::vector<double> fetchSeconds;
    std::vector<double> fetchRunSeconds;
    std::vector<double> wrapperSeconds;
    std::vector<double> directSeconds;
    int turn = 0;
    for (auto _ : state) {
        // Each way leads in turn, so a change in the machine's load falls on all three alike.
        for (int step = 0; step < 3; ++step) {
            const int way = (turn + step) % 3;
            QElapsedTimer clock;
            clock.start();
            bool good = false;
            recording->takeRunSeconds();
            if (way == 0)
                good = fetch() == taskCount;
            else if (way == 1)
                good = bareLoop(wrapper, helperEnvironment());
            else
                good = bareLoop(QFile::encodeName(NtnWrapper::realProgram()), directEnvironment);
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            if (!good) {
                state.SkipWithError("a read failed");
                Brand::use(savedBrand);
                return;
            }
            (way == 0 ? fetchSeconds : way == 1 ? wrapperSeconds : directSeconds).push_back(seconds);
            if (way == 0)
                fetchRunSeconds.push_back(recording->takeRunSeconds());
        }
        ++turn;
    }
    Brand::use(savedBrand);

    const double fetchTime = median(fetchSeconds);
    const double wrapperTime = median(wrapperSeconds);
    const double directTime = median(directSeconds);
    state.counters["calls"] = double(calls.size());
    state.counters["fetch_s"] = fetchTime;
    state.counters["wrapper_s"] = wrapperTime;
    state.counters["direct_s"] = directTime;
    // The fetch's time inside the transport's runs (launch, pipes, reaping) and around them
    // (paging, decoding, the trips between threads).
    state.counters["fetch_runs_s"] = median(fetchRunSeconds);
    state.counters["fetch_around_runs_ms_per_call"] =
        (fetchTime - median(fetchRunSeconds)) * 1e3 / double(calls.size());
    state.counters["fetch_vs_wrapper"] = fetchTime / wrapperTime;
    state.counters["fetch_vs_direct"] = fetchTime / directTime;
    state.counters["fetch_vs_direct_wrapper_excluded"] =
        (fetchTime - (wrapperTime - directTime)) / directTime;
}

// The transport's own cost per run, without a server: `ntn --version` a hundred times through
// CLITransport and a hundred times bare, in turn.
void BM_HelperRunCost(benchmark::State &state)
{
    int argc = 1;
    char name[] = "notion_helper_read";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    constexpr int runs = 100;
    const CLITransport transport(std::nullopt, {NtnWrapper::realProgram()}, CLITransport::Limits{});
    const QByteArrayList bare{QFile::encodeName(NtnWrapper::realProgram()), "-v", "--version"};
    std::vector<double> transportMs;
    std::vector<double> bareMs;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int run = 0; run < runs; ++run) {
            const std::optional<Result<QByteArray, PelmDataError>> answer =
                awaitTask(transport.run({u"--version"_s}, std::nullopt));
            if (!answer || !*answer) {
                state.SkipWithError("a run through the transport failed");
                return;
            }
        }
        transportMs.push_back(double(clock.nsecsElapsed()) / 1e6 / runs);
        clock.restart();
        for (int run = 0; run < runs; ++run) {
            if (!runBare(bare, helperEnvironment(), QByteArray())) {
                state.SkipWithError("a bare run failed");
                return;
            }
        }
        bareMs.push_back(double(clock.nsecsElapsed()) / 1e6 / runs);
    }
    state.counters["transport_ms_per_run"] = median(transportMs);
    state.counters["bare_ms_per_run"] = median(bareMs);
    state.counters["overhead_ms_per_run"] = median(transportMs) - median(bareMs);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> arguments;
    bool longSizes = false;
    for (int index = 0; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--long")
            longSizes = true;
        else
            arguments.push_back(argv[index]);
    }
    benchmark::RegisterBenchmark("BM_CollectionRead", BM_CollectionRead)
        ->Arg(5'000)
        ->Unit(benchmark::kSecond)
        ->Iterations(5)
        ->UseRealTime();
    if (longSizes)
        benchmark::RegisterBenchmark("BM_CollectionRead", BM_CollectionRead)
            ->Arg(50'000)
            ->Unit(benchmark::kSecond)
            ->Iterations(2)
            ->UseRealTime();
    benchmark::RegisterBenchmark("BM_HelperRunCost", BM_HelperRunCost)
        ->Unit(benchmark::kSecond)
        ->Iterations(5)
        ->UseRealTime();
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
