// A refresh of a large workspace (5,000 tasks, 500 projects) through an in-process transport that
// answers on a later turn of the event loop, as the helper does. What matters is not the total
// time but the longest stretch the GUI thread spends without returning to its event loop: a
// zero-interval timer ticks on every turn, and the widest gap between two ticks is that stretch.
// Beside it: the GUI thread's CPU time of a refresh, and the memory the published records hold
// with the peak of a refresh above it.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <thread>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 5'000;
constexpr int projectCount = 500;
constexpr int rowsPerPage = 100;

const QString alexID = u"a1e00000-0000-4000-8000-000000000001"_s;

QString rowID(PelmCollection collection, int n)
{
    return u"7a5c0000-0000-4000-8%1-%2"_s.arg(int(collection.value()), 3, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

QJsonObject titled(const QString &text)
{
    return {{u"type"_s, u"title"_s}, {u"title"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

QJsonObject select(const QString &name)
{
    return {{u"type"_s, u"select"_s}, {u"select"_s, QJsonObject{{u"name"_s, name}}}};
}

QJsonObject richText(const QString &text)
{
    return {{u"type"_s, u"rich_text"_s}, {u"rich_text"_s, QJsonArray{QJsonObject{{u"plain_text"_s, text}}}}};
}

QJsonObject relation(const QString &id)
{
    return {{u"type"_s, u"relation"_s}, {u"relation"_s, QJsonArray{QJsonObject{{u"id"_s, id}}}}};
}

QJsonObject row(PelmCollection collection, int n)
{
    QJsonObject properties;
    if (collection == PelmCollection::tasks) {
        properties = {
            {u"Task"_s, titled(u"Task %1"_s.arg(n))},
            {u"Status"_s, select(n % 3 ? u"Next"_s : u"Doing"_s)},
            {u"Priority"_s, select(u"P2"_s)},
            {u"Notes"_s, richText(u"Follow up on the delivery of item %1 with the client."_s.arg(n))},
            {u"Project Relation"_s, relation(rowID(PelmCollection::projects, n % projectCount))},
            {u"Assignee"_s,
             QJsonObject{{u"type"_s, u"people"_s},
                         {u"people"_s,
                          QJsonArray{QJsonObject{
                              {u"object"_s, u"user"_s}, {u"id"_s, alexID}, {u"name"_s, u"Alex Rivera"_s}}}}}},
            {u"Due Date"_s,
             QJsonObject{{u"type"_s, u"date"_s}, {u"date"_s, QJsonObject{{u"start"_s, u"2025-06-01"_s}}}}}};
    } else {
        properties = {{u"Name"_s, titled(u"%1 %2"_s.arg(collection.displayName()).arg(n))},
                      {u"Status"_s, select(u"Active"_s)}};
    }
    return {{u"object"_s, u"page"_s},
            {u"id"_s, rowID(collection, n)},
            {u"parent"_s,
             QJsonObject{{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, collection.dataSourceID()}}},
            {u"properties"_s, properties}};
}

QStringList query(PelmCollection collection, int page)
{
    QStringList arguments{u"datasources"_s, u"query"_s, collection.dataSourceID(),
                          u"--limit"_s,     u"100"_s,   u"--json"_s};
    if (page > 0)
        arguments << u"--start-cursor"_s << u"cursor-%1"_s.arg(page);
    return arguments;
}

// An in-process helper: canned answers by argument list, each given on a later turn of the loop.
class WorkspaceTransport final : public NotionTransport {
public:
    WorkspaceTransport()
    {
        m_answers.insert({u"api"_s, u"v1/users/me"_s}, json({{u"object"_s, u"user"_s},
                                                             {u"type"_s, u"person"_s},
                                                             {u"id"_s, alexID},
                                                             {u"name"_s, u"Alex Rivera"_s}}));
        addCollection(PelmCollection::projects, projectCount);
        addCollection(PelmCollection::tasks, taskCount);
        addCollection(PelmCollection::clients, 40);
        addCollection(PelmCollection::people, 0);
    }

    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList arguments,
                                                       std::optional<QByteArray>) const override
    {
        const QByteArray answer = m_answers.value(arguments);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return answer;
    }

private:
    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    void addCollection(PelmCollection collection, int count)
    {
        const int pages = std::max(1, (count + rowsPerPage - 1) / rowsPerPage);
        for (int page = 0; page < pages; ++page) {
            QJsonArray rows;
            for (int n = page * rowsPerPage; n < std::min(count, (page + 1) * rowsPerPage); ++n)
                rows.append(row(collection, n));
            const bool more = page + 1 < pages;
            m_answers.insert(query(collection, page),
                             json({{u"object"_s, u"list"_s},
                                   {u"results"_s, rows},
                                   {u"has_more"_s, more},
                                   {u"next_cursor"_s, more ? QJsonValue(u"cursor-%1"_s.arg(page + 1))
                                                           : QJsonValue(QJsonValue::Null)}}));
        }
    }

    QHash<QStringList, QByteArray> m_answers;
};

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "pelm_bench_model_refresh";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QCoro::Task<> refreshAndQuit(WorkspaceModel &model, QEventLoop &loop)
{
    co_await model.refresh();
    loop.quit();
}

// Runs one refresh to its end; returns the widest gap between two turns of the event loop.
qint64 refreshStretch(WorkspaceModel &model)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    refreshAndQuit(model, loop);
    loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - lastTick);
    return longest;
}

// CPU time the calling thread has used, in nanoseconds.
qint64 threadCPU()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs one refresh to its end without the ticker; returns the CPU time the GUI thread spent on it.
qint64 refreshCPU(WorkspaceModel &model)
{
    QEventLoop loop;
    const qint64 before = threadCPU();
    refreshAndQuit(model, loop);
    loop.exec();
    return threadCPU() - before;
}

struct Fixture {
    Fixture()
    {
        application();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
        BrandConfig brand = BrandConfig::pelm();
        brand.features = BrandFeatures();
        brand.notion.workspacePages.clear();
        Brand::use(brand);
        transport = std::make_shared<const WorkspaceTransport>();
    }

    std::unique_ptr<WorkspaceModel> model()
    {
        return std::make_unique<WorkspaceModel>(NotionService(transport, false), home.filePath(u"cache"_s),
                                                QStringList());
    }

    QTemporaryDir home;
    std::shared_ptr<const WorkspaceTransport> transport;
};

void report(benchmark::State &state, qint64 longest)
{
    state.counters["longest_stretch_ms"] = double(longest) / 1e6;
    state.counters["target_ms"] = 50;
}

// Refreshing an account already shown: reads, publish, cache write, content restore and start.
void BM_RefreshSameAccount(benchmark::State &state)
{
    Fixture fixture;
    auto model = fixture.model();
    refreshStretch(*model);
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, refreshStretch(*model));
    report(state, longest);
}
BENCHMARK(BM_RefreshSameAccount)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first refresh after launch: the account's cache is loaded from disk before the reads.
void BM_RefreshFirstWithCache(benchmark::State &state)
{
    Fixture fixture;
    refreshStretch(*fixture.model());
    qint64 longest = 0;
    for (auto _ : state) {
        auto model = fixture.model();
        longest = std::max(longest, refreshStretch(*model));
    }
    report(state, longest);
}
BENCHMARK(BM_RefreshFirstWithCache)->Unit(benchmark::kMillisecond)->Iterations(5);

// The GUI thread's share of a refresh of an account already shown: whatever the reads decode on
// the GUI thread shows here, what runs on worker threads does not.
void BM_RefreshGuiThreadCPU(benchmark::State &state)
{
    Fixture fixture;
    auto model = fixture.model();
    refreshCPU(*model);
    qint64 total = 0;
    for (auto _ : state)
        total += refreshCPU(*model);
    state.counters["gui_thread_cpu_ms"] = double(total) / 1e6 / double(state.iterations());
    state.counters["target_ms"] = 50.0 * (taskCount + projectCount + 40) / 5'000;
}
BENCHMARK(BM_RefreshGuiThreadCPU)->Unit(benchmark::kMillisecond)->Iterations(5);

// The process's resident memory in bytes (Linux), once freed memory is returned.
qint64 residentBytes()
{
    QFile status(u"/proc/self/statm"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toLongLong() * 4096;
}

// The memory of a refresh of an account already shown: what the published records hold, and the
// highest resident memory during the next refresh above that (sampled every five milliseconds on
// a thread of its own), per row read.
void BM_RefreshPeakMemory(benchmark::State &state)
{
    Fixture fixture;
    malloc_trim(0);
    const qint64 empty = residentBytes();
    auto model = fixture.model();
    refreshCPU(*model);
    malloc_trim(0);
    const qint64 held = residentBytes() - empty;
    std::atomic<qint64> peak{0};
    std::atomic<bool> stop{false};
    std::thread sampler([&] {
        while (!stop.load()) {
            peak.store(std::max(peak.load(), residentBytes()));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    for (auto _ : state)
        refreshCPU(*model);
    stop.store(true);
    sampler.join();
    constexpr double rows = taskCount + projectCount + 40;
    const double above = double(std::max<qint64>(0, peak.load() - empty - held));
    state.counters["held_MB"] = double(held) / (1024.0 * 1024.0);
    state.counters["peak_above_held_KB_per_row"] = above / 1024.0 / rows;
    state.counters["target_KB_per_row"] = 8;
}
BENCHMARK(BM_RefreshPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
