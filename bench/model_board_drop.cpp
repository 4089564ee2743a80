// A board drop, the model's `changeStatus`, timed from the drop to the confirmed card (the work item
// published by the write's re-read with its new status), against the Notion emulator through the
// real `ntn` behind the emulator's wrapper, as the application runs it. Three ways in one run, one
// after another in turn:
//   with_pagetext: while a page-text run (the texts of every record, fetched one page at a time
//                  after a refresh) goes over 600 knowledge articles and the other records;
//   alone:         with no page-text run going;
//   bare:          the helper calls of one write (recorded from a drop alone), run bare one after
//                  another with the same program, arguments, body and environment.
// Each runs twice: with the emulator answering every request (/0), and with it holding to Notion's
// rate limit of three requests a second (/3), the helper's runs waiting out its refusals as the
// application's do (and the bare runs making a refused call again once a second has passed).
// Run it with `build/bench/pelm_bench_model_board_drop`. The counters give the medians in seconds
// (and the slowest drop with the page-text run), the write's number of helper calls, how many
// pages the page-text run finished during a drop, and the ratios of the three.
#include "EmulatorOnThread.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/notion/NotionService.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/BareRun.h"
#include "support/Median.h"
#include "support/NtnWrapper.h"
#include "support/RecordingTransport.h"
#include "support/SeededWorkspace.h"
#include "support/TaskWaiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace PelmBench;
using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

constexpr int articleCount = 600;
constexpr int longestWaitMs = 120'000;
// The emulator's rate-limit window, and the bare runs' wait after a refused call.
constexpr std::chrono::seconds rateWindow{1};
constexpr int bareAttempts = 10;
// "Write the kickoff agenda", a work item of Alex's in the seeded workspace, status "Next".
const QString kickoff = u"6b000002-0000-4000-8000-000000000004"_s;
const QString knowledgeSource = u"2d000000-0000-4000-8000-000000000008"_s;

// The seeded workspace with `count` more knowledge articles, each with a page text of a few
// paragraphs.
std::optional<QJsonObject> workspaceWithArticles(int count)
{
    QFile file(NotionEmulator::defaultFixturePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray sources = fixture.value(u"dataSources"_s).toArray();
    QJsonObject texts = fixture.value(u"markdown"_s).toObject();
    for (qsizetype index = 0; index < sources.size(); ++index) {
        QJsonObject source = sources.at(index).toObject();
        if (source.value(u"id"_s).toString() != knowledgeSource)
            continue;
        QJsonArray pages = source.value(u"pages"_s).toArray();
        for (int n = 0; n < count; ++n) {
            const QString id = u"6b000008-0000-4000-8001-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
            pages.append(
                QJsonObject{{u"id"_s, id},
                            {u"last_edited_time"_s, u"2026-11-05T12:00:00.000Z"_s},
                            {u"properties"_s,
                             QJsonObject{{u"Article"_s, u"How we work, part %1"_s.arg(n)},
                                         {u"Tags"_s, QJsonArray{u"Process"_s}},
                                         {u"Notes"_s, u"What the team agreed on for part %1."_s.arg(n)}}}});
            const QString paragraph =
                u"Each request has one owner and a next action; reviews happen on Thursdays. "_s.repeated(4);
            const QString text =
                u"# How we work, part %1\n\n"_s.arg(n) + paragraph + u"\n\n## Checks\n\n"_s + paragraph;
            texts.insert(id, QJsonObject{{u"markdown"_s, text},
                                         {u"truncated"_s, false},
                                         {u"unknown_block_ids"_s, QJsonArray()}});
        }
        source.insert(u"pages"_s, pages);
        sources.replace(index, source);
    }
    fixture.insert(u"dataSources"_s, sources);
    fixture.insert(u"markdown"_s, texts);
    return fixture;
}

BrandConfig benchBrand()
{
    BrandConfig brand = SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s, u"people"_s});
    brand.notion.collections.insert(u"knowledge"_s, {knowledgeSource, QString()});
    brand.notion.workspacePages.clear();
    brand.features = BrandFeatures();
    brand.features.knowledge = true;
    return brand;
}

// Runs the event loop until `done` holds, or `timeoutMs` has passed; whether it holds.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = longestWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::optional<QString> kickoffStatus(const WorkspaceModel &model)
{
    const std::optional<CollectionSnapshot> tasks = model.snapshot(PelmCollection::tasks);
    if (!tasks)
        return std::nullopt;
    for (const WorkRecord &record : tasks->records) {
        if (record.id == kickoff)
            return record.status;
    }
    return std::nullopt;
}

struct Drop {
    double seconds = 0;
    // Pages the page-text run finished between the drop and the confirmed card.
    int pages = 0;
};

// Drops the work item on the other of its two columns and runs the event loop until the write
// ends; the time to the moment its re-read showed it in the new column, or nothing when the write
// was not confirmed.
std::optional<Drop> dropAndConfirm(WorkspaceModel &model)
{
    const QString target = kickoffStatus(model) == std::optional(u"Next"_s) ? u"Doing"_s : u"Next"_s;
    const int pagesBefore = model.content().contentCompleted();
    std::optional<Drop> drop;
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&model, &WorkspaceModel::changed, &loop, [&](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::snapshots && !drop && kickoffStatus(model) == target)
            drop = Drop{double(clock.nsecsElapsed()) / 1e9, model.content().contentCompleted() - pagesBefore};
    });
    QObject::connect(&model.writes(), &WriteGate::savingChanged, &loop, [&] {
        if (!model.writes().saving())
            loop.quit();
    });
    QTimer::singleShot(longestWaitMs, &loop, &QEventLoop::quit);
    clock.start();
    QCoro::Task<> write = model.writes().changeStatus(kickoff, target);
    if (model.writes().saving())
        loop.exec();
    if (model.writes().saving() || !model.notice().value_or(QString()).startsWith(u"Saved to the shared "_s))
        return std::nullopt;
    return drop;
}

void BM_BoardDrop(benchmark::State &state)
{
    int argc = 1;
    char name[] = "model_board_drop";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    EmulatorOnThread notion;
    QString error;
    if (!notion.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const int rateLimit = int(state.range(0));
    const std::optional<QJsonObject> fixture = workspaceWithArticles(articleCount);
    bool loaded = false;
    notion.onThread([&] {
        loaded = fixture && notion.emulator().workspace().load(*fixture, &error);
        notion.emulator().setRateLimit(rateLimit, rateWindow);
    });
    if (!loaded) {
        state.SkipWithError(qPrintable(u"fixture: "_s + error));
        return;
    }
    const BrandConfig savedBrand = Brand::current();
    Brand::use(benchBrand());
    const auto fail = [&](const char *why) {
        state.SkipWithError(why);
        Brand::use(savedBrand);
    };

    // The application's own service and transport: the wrapper at $HOME/.local/bin, default limits.
    const auto recording = std::make_shared<const RecordingTransport>(std::make_shared<const CLITransport>());
    const NotionService service(recording, false);
    QTemporaryDir cache;
    WorkspaceModel model(service, cache.path(), QStringList());
    if (!awaitTask(finished(model.refresh()), longestWaitMs) || !model.verifiedIdentity() ||
        !kickoffStatus(model)) {
        fail("the refresh did not read the workspace");
        return;
    }
    model.setScope(WorkspaceScope::team);
    const NotionIdentity identity = *model.verifiedIdentity();

    const auto withoutPageText = [&] {
        model.content().stopContentLoading();
        return waitUntil([&] { return recording->running() == 0; });
    };
    // A run going, a few pages in, as after a refresh.
    const auto withPageText = [&] {
        if (!model.content().contentLoading())
            model.content().startContentLoading(identity);
        return waitUntil([&] { return model.content().contentCompleted() >= 3; });
    };
    // The bare runs write behind the model's back: its copy of the work items is read again after
    // them, or its next write would meet a newer edit.
    const auto readAgain = [&] {
        const std::optional<CollectionSnapshot> tasks = awaitTask(service.fetch(PelmCollection::tasks));
        if (!tasks || !tasks->complete)
            return false;
        auto snapshots = model.snapshots();
        snapshots.insert(PelmCollection::tasks, *tasks);
        model.setSnapshotsForTests(std::move(snapshots));
        return true;
    };

    // A first drop alone warms every cache on the way and gives the calls the bare runs make.
    if (!withoutPageText()) {
        fail("the page-text run did not stop");
        return;
    }
    recording->clearCalls();
    if (!dropAndConfirm(model)) {
        fail("the first drop was not confirmed");
        return;
    }
    const QList<RecordingTransport::Call> calls = recording->apiCalls();
    const QByteArray wrapper = QFile::encodeName(NtnWrapper::scriptPath(notion.homePath()));
    const auto bareRuns = [&] {
        for (const RecordingTransport::Call &call : calls) {
            int attempt = 1;
            while (!runBare(call.command(wrapper), helperEnvironment(), call.input)) {
                if (rateLimit == 0 || attempt++ == bareAttempts)
                    return false;
                std::this_thread::sleep_for(rateWindow);
            }
        }
        return true;
    };

    std::vector<double> withSeconds;
    std::vector<double> aloneSeconds;
    std::vector<double> bareSeconds;
    std::vector<double> pagesDuring;
    int turn = 0;
    for (auto _ : state) {
        // Each way leads in turn, so a change in the machine's load falls on all three alike.
        for (int step = 0; step < 3; ++step) {
            const int way = (turn + step) % 3;
            if (way == 2) {
                if (!withoutPageText()) {
                    fail("the page-text run did not stop");
                    return;
                }
                QElapsedTimer clock;
                clock.start();
                const bool good = bareRuns();
                bareSeconds.push_back(double(clock.nsecsElapsed()) / 1e9);
                if (!good || !readAgain()) {
                    fail("a bare run failed");
                    return;
                }
                continue;
            }
            if (!(way == 0 ? withPageText() : withoutPageText())) {
                fail("the page-text run could not be set up");
                return;
            }
            const std::optional<Drop> drop = dropAndConfirm(model);
            if (!drop) {
                fail("a drop was not confirmed");
                return;
            }
            (way == 0 ? withSeconds : aloneSeconds).push_back(drop->seconds);
            if (way == 0)
                pagesDuring.push_back(drop->pages);
        }
        ++turn;
    }
    withoutPageText();
    Brand::use(savedBrand);

    const double with = median(withSeconds);
    const double alone = median(aloneSeconds);
    const double bare = median(bareSeconds);
    state.counters["rate_limit_per_s"] = rateLimit;
    state.counters["calls"] = double(calls.size());
    state.counters["with_pagetext_s"] = with;
    state.counters["with_pagetext_worst_s"] = *std::max_element(withSeconds.cbegin(), withSeconds.cend());
    state.counters["alone_s"] = alone;
    state.counters["bare_s"] = bare;
    state.counters["pagetext_pages_during_drop"] = median(pagesDuring);
    state.counters["with_pagetext_vs_alone"] = with / alone;
    state.counters["alone_vs_bare"] = alone / bare;
}

} // namespace

BENCHMARK(BM_BoardDrop)->Arg(0)->Arg(3)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();
