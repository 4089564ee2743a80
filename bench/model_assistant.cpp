// The assistant's engine on a large workspace (5,000 loaded records) against a scripted provider
// on 127.0.0.1 that answers at once. What matters is the work on the GUI thread: its CPU time over
// a whole question (the model's network exchange runs in the access manager's own thread; the
// scripted server shares the GUI thread, so its small part is counted too) and the longest
// stretch it spends without returning to its event loop, measured as the widest gap between the
// ticks of a zero-interval timer. The history file is read and written on worker threads.
#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/assistant/AssistantStore.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/assistant/AssistantModel.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/MemorySecretBackend.h"
#include "support/ScriptedModelServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 4'500;
constexpr int projectCount = 500;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "pelm_bench_model_assistant";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Stretch {
    qint64 longest = 0;
    qint64 wall = 0;
    qint64 cpu = 0;
};

// Starts `work`, then turns the event loop until `done`: the wall time, and either the widest gap
// between two turns (`ticking`: a zero-interval timer keeps the thread busy) or the GUI thread's
// CPU time (checking `done` every millisecond, the thread otherwise asleep while it waits).
Stretch measure(const std::function<void()> &work, const std::function<bool()> &done, bool ticking = true)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Stretch stretch;
    QTimer ticker;
    ticker.setInterval(ticking ? 0 : 1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        stretch.longest = std::max(stretch.longest, now - lastTick);
        lastTick = now;
        if (done())
            loop.quit();
    });
    const qint64 cpu = threadCpuNanoseconds();
    clock.start();
    ticker.start();
    work();
    loop.exec();
    stretch.longest = std::max(stretch.longest, clock.nsecsElapsed() - lastTick);
    stretch.wall = clock.nsecsElapsed();
    stretch.cpu = threadCpuNanoseconds() - cpu;
    return stretch;
}

WorkRecord record(PelmCollection collection, int n)
{
    WorkRecord record;
    record.collection = collection;
    record.id = u"7a5c0000-0000-4000-8%1-%2"_s.arg(int(collection.value()), 3, 10, QLatin1Char('0'))
                    .arg(n, 12, 10, QLatin1Char('0'));
    record.title = u"%1 %2"_s.arg(collection.displayName()).arg(n);
    record.status = n % 3 ? u"Next"_s : u"Doing"_s;
    record.priority = u"P%1"_s.arg(n % 4);
    record.owners = {u"Alex Rivera"_s};
    record.dueDate = u"2026-%1-15"_s.arg(n % 12 + 1, 2, 10, QLatin1Char('0'));
    record.summary = u"Follow up on the delivery of item %1 with the client and note what changed."_s.arg(n);
    record.url = QUrl(u"https://www.notion.so/"_s + record.id.remove(u'-'));
    return record;
}

CollectionSnapshot snapshot(PelmCollection collection, int count)
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    for (int n = 0; n < count; ++n)
        snapshot.records.append(record(collection, n));
    snapshot.complete = true;
    snapshot.updatedAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}

// `groups` rounds of a question, an answer asking for `calls` tools and their results of
// `resultSize` characters each; shown lines to match.
AssistantHistory conversation(int groups, int calls, int resultSize)
{
    QList<AssistantMessage> messages;
    QList<AITurn> turns;
    const QString result =
        u"[{\"id\":\"%1\",\"title\":\"A \\\"quoted\\\" title\"}"_s.arg(groups).leftJustified(resultSize - 1,
                                                                                             u'x') +
        u"]"_s;
    for (int group = 0; group < groups; ++group) {
        const QString question = u"What changed for client %1 this week?"_s.arg(group);
        messages.append(AssistantMessage::make(AssistantMessage::Role::user, question));
        turns.append(AITurn::user(question));
        QList<AIToolCall> toolCalls;
        for (int call = 0; call < calls; ++call)
            toolCalls.append(
                {u"call_%1_%2"_s.arg(group).arg(call), u"search_work"_s, uR"({"query":"client"})"_s});
        turns.append(AITurn::assistant(QString(), toolCalls));
        for (const AIToolCall &call : toolCalls) {
            messages.append(AssistantMessage::make(AssistantMessage::Role::activity,
                                                   u"Searching the loaded workspace"_s));
            turns.append(AITurn::tool(call.id, call.name, result));
        }
    }
    return AssistantHistory::of(messages, turns);
}

struct Fixture {
    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        QCoreApplication::setOrganizationName(u"com.example.assistant-bench"_s);
        QCoreApplication::setApplicationName(u"com.example.assistant-bench"_s);
        BrandConfig brand = BrandConfig::pelm();
        brand.features = BrandFeatures();
        brand.notion.workspacePages.clear();
        Brand::use(brand);

        workspace = std::make_unique<WorkspaceModel>(NotionService(std::nullopt), home.filePath(u"cache"_s),
                                                     QStringList());
        workspace->setSnapshotsForTests(
            {{PelmCollection::tasks, snapshot(PelmCollection::tasks, taskCount)},
             {PelmCollection::projects, snapshot(PelmCollection::projects, projectCount)}});
        workspace->setMemberNamesForTests({{u"u-1"_s, u"Alex Rivera"_s}, {u"u-2"_s, u"Sam Lee"_s}});
        AIConfiguration{AIProvider::openAI, u"bench-model"_s, server.base(), 2500}.save();
        (void)AppSecrets::saveAIKey(SecureStore(secrets), u"sk-bench"_s, u"openai"_s);
    }

    AssistantStore store() const { return AssistantStore(home.filePath(u"data/assistant"_s)); }

    std::unique_ptr<AssistantModel> assistant(Stretch *restore = nullptr)
    {
        std::unique_ptr<AssistantModel> made;
        const Stretch stretch = measure(
            [&] {
                made = std::make_unique<AssistantModel>(*workspace, network, SecureStore(secrets), store());
            },
            [&] { return made && !made->restoring(); });
        if (restore)
            *restore = stretch;
        return made;
    }

    // Made first: the server and the access manager need the application's event dispatcher.
    QCoreApplication &app = application();
    QTemporaryDir home;
    ScriptedModelServer server;
    QNetworkAccessManager network;
    std::shared_ptr<MemorySecretBackend> secrets = std::make_shared<MemorySecretBackend>();
    std::unique_ptr<WorkspaceModel> workspace;
};

void milliseconds(benchmark::State &state, const char *name, qint64 nanoseconds)
{
    state.counters[name] = double(nanoseconds) / 1e6;
}

void enqueuePasses(ScriptedModelServer &server)
{
    for (int pass = 0; pass < AssistantModel::requestLimit; ++pass) {
        server.enqueue(
            ScriptedReply::toolCalls({{u"s%1"_s.arg(pass), u"search_work"_s, uR"({"query":"","limit":20})"_s},
                                      {u"w%1"_s.arg(pass), u"workspace_summary"_s, u"{}"_s},
                                      {u"g%1"_s.arg(pass), u"get_work_item"_s,
                                       uR"({"id":"7a5c0000-0000-4000-8001-000000000042"})"_s}}));
    }
}

// One question that runs six passes of tools (a search over all tasks, the summary and one record
// each pass) after 200 earlier turns, ending at the pass limit. Run twice per iteration: once for
// the GUI thread's CPU time, once for its longest stretch.
void BM_SixPassQuestion(benchmark::State &state)
{
    Fixture fixture;
    const AssistantHistory earlier = conversation(50, 2, 2000);
    qint64 cpu = 0;
    qint64 longest = 0;
    qint64 persistGui = 0;
    qint64 persistWrite = 0;
    qint64 encode = 0;
    const auto question = [&](bool ticking) {
        fixture.store().save(earlier);
        auto assistant = fixture.assistant();
        enqueuePasses(fixture.server);
        const Stretch run =
            measure([&] { assistant->send(u"Which overdue work should we move first?"_s); },
                    [&] { return !assistant->busy() && assistant->historyFile().idle(); }, ticking);
        state.counters["turns"] = double(assistant->turns().size());
        return std::make_pair(run, std::move(assistant));
    };
    for (auto _ : state) {
        auto [run, assistant] = question(false);
        cpu = std::max(cpu, run.cpu);
        longest = std::max(longest, question(true).first.longest);

        // One persist: what the GUI thread does to hand the conversation over, then the worker's
        // write (its JSON encoding alone shown apart).
        QElapsedTimer clock;
        clock.start();
        assistant->historyFile().save(assistant->messages(), assistant->turns());
        persistGui = std::max(persistGui, clock.nsecsElapsed());
        clock.restart();
        const AssistantHistory history = AssistantHistory::of(assistant->messages(), assistant->turns());
        const QByteArray bytes = history.toJson();
        encode = std::max(encode, clock.nsecsElapsed());
        measure([] {}, [&owner = assistant] { return owner->historyFile().idle(); }, false);
        clock.restart();
        fixture.store().save(history);
        persistWrite = std::max(persistWrite, clock.nsecsElapsed());
        state.counters["history_kb"] = double(bytes.size()) / 1e3;
    }
    state.counters["requests_per_question"] =
        double(fixture.server.requests().size()) / double(2 * state.iterations());
    milliseconds(state, "gui_cpu_ms", cpu);
    milliseconds(state, "longest_stretch_ms", longest);
    milliseconds(state, "persist_gui_ms", persistGui);
    milliseconds(state, "persist_encode_ms", encode);
    milliseconds(state, "persist_write_ms", persistWrite);
    state.counters["target_gui_ms"] = 250;
    state.counters["target_persist_ms"] = 20;
}
BENCHMARK(BM_SixPassQuestion)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 1,000-turn history with 18,000-character tool results: written through the history file,
// then restored by a new engine.
void BM_LongHistorySaveAndLoad(benchmark::State &state)
{
    Fixture fixture;
    const AssistantHistory history = conversation(50, 18, 18000);
    const QList<AITurn> turns = history.aiTurns();
    qint64 saveBlock = 0;
    qint64 saveWall = 0;
    qint64 loadBlock = 0;
    qint64 loadWall = 0;
    for (auto _ : state) {
        AssistantHistoryFile file(fixture.store());
        const Stretch save =
            measure([&] { file.save(history.messages, turns); }, [&] { return file.idle(); });
        saveBlock = std::max(saveBlock, save.longest);
        saveWall = std::max(saveWall, save.wall);

        Stretch load;
        auto assistant = fixture.assistant(&load);
        loadBlock = std::max(loadBlock, load.longest);
        loadWall = std::max(loadWall, load.wall);
        if (assistant->turns().size() != turns.size())
            state.SkipWithError("The history did not come back whole.");
    }
    state.counters["turns"] = double(turns.size());
    state.counters["file_mb"] = double(QFileInfo(fixture.store().path()).size()) / 1e6;
    milliseconds(state, "save_gui_block_ms", saveBlock);
    milliseconds(state, "save_wall_ms", saveWall);
    milliseconds(state, "load_gui_block_ms", loadBlock);
    milliseconds(state, "load_wall_ms", loadWall);
    state.counters["target_block_ms"] = 50;
}
BENCHMARK(BM_LongHistorySaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
