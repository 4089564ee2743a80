// One collection read through the real `ntn` helper against the Notion emulator, two ways in the
// same run: Pelmora's fetch (the transport, the paging and the decoding into records) and a bare
// loop of the same helper calls that only follows the cursor. Both run the same wrapper script at
// the lookup place, so its cost is on both sides; the ratio is what Pelmora adds around the
// helper. The tasks source holds the given number of rows of 17 properties.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/notion/NotionService.h"
#include "support/EmulatedNotion.h"
#include "support/NtnWrapper.h"
#include "support/SeededWorkspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

constexpr int extraProperties = 7;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "pelm_bench_notion_read";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The seeded workspace with `rows` task pages modelled on its first one, each with seven more
// text properties than the seeded tasks have (17 in all).
QJsonObject workspaceWithTasks(int rows)
{
    QFile file(NotionEmulator::defaultFixturePath());
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray sources = fixture.value(u"dataSources"_s).toArray();
    for (qsizetype at = 0; at < sources.size(); ++at) {
        QJsonObject source = sources[at].toObject();
        if (source.value(u"id"_s).toString() != SeededWorkspace::dataSource(u"tasks"_s))
            continue;
        QJsonObject schema = source.value(u"properties"_s).toObject();
        for (int extra = 1; extra <= extraProperties; ++extra)
            schema.insert(u"Detail %1"_s.arg(extra), QJsonObject{{u"type"_s, u"rich_text"_s}});
        source.insert(u"properties"_s, schema);
        const QJsonObject model = source.value(u"pages"_s).toArray().first().toObject();
        QJsonArray pages;
        for (int n = 0; n < rows; ++n) {
            QJsonObject page = model;
            page.insert(u"id"_s, u"6b0000f0-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
            QJsonObject properties = page.value(u"properties"_s).toObject();
            properties.insert(u"Task"_s, u"Task %1 of the large source"_s.arg(n));
            for (int extra = 1; extra <= extraProperties; ++extra)
                properties.insert(u"Detail %1"_s.arg(extra),
                                  u"Detail %1 of task %2, a sentence of shared notes."_s.arg(extra).arg(n));
            page.insert(u"properties"_s, properties);
            pages.append(page);
        }
        source.insert(u"pages"_s, pages);
        sources[at] = source;
    }
    fixture.insert(u"dataSources"_s, sources);
    return fixture;
}

QCoro::Task<> fetchAndQuit(const NotionService &service, QEventLoop &loop, qsizetype &records)
{
    const CollectionSnapshot snapshot = co_await service.fetch(PelmCollection::tasks);
    records = snapshot.complete ? snapshot.records.size() : -1;
    loop.quit();
}

// The same calls as the fetch, one after another, following only the cursor. Answers the pages read.
int bareLoop(const QString &helper, const QString &dataSourceID)
{
    std::optional<QString> cursor;
    int pages = 0;
    do {
        QStringList arguments{u"datasources"_s, u"query"_s, dataSourceID,
                              u"--limit"_s,     u"100"_s,   u"--json"_s};
        if (cursor)
            arguments << u"--start-cursor"_s << *cursor;
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start(helper, arguments);
        loop.exec();
        const QJsonObject page = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        ++pages;
        cursor = page.value(u"has_more"_s).toBool() ? std::optional(page.value(u"next_cursor"_s).toString())
                                                    : std::nullopt;
    } while (cursor);
    return pages;
}

void BM_CollectionReadThroughNtn(benchmark::State &state)
{
    application();
    EmulatedNotion notion;
    QString error;
    if (!notion.start(&error) ||
        !notion.emulator().workspace().load(workspaceWithTasks(int(state.range(0))), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    Brand::use(SeededWorkspace::brand({u"tasks"_s}));
    const QString helper = NtnWrapper::scriptPath(notion.homePath());
    const NotionService service(
        std::make_shared<CLITransport>(std::nullopt, QStringList{helper}, CLITransport::Limits{}), false);

    qint64 pelmora = 0;
    qint64 bare = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        qsizetype records = 0;
        fetchAndQuit(service, loop, records);
        loop.exec();
        pelmora += clock.nsecsElapsed();
        if (records != state.range(0))
            state.SkipWithError("the fetch did not read every row");

        clock.restart();
        bareLoop(helper, SeededWorkspace::dataSource(u"tasks"_s));
        bare += clock.nsecsElapsed();
    }
    state.counters["pelmora_s"] = double(pelmora) / 1e9 / double(state.iterations());
    state.counters["bare_s"] = double(bare) / 1e9 / double(state.iterations());
    state.counters["ratio"] = double(pelmora) / double(bare);
}

} // namespace

BENCHMARK(BM_CollectionReadThroughNtn)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kSecond)->Iterations(2);
