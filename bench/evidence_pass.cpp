// One collection pass on a busy Mac: 200 Codex session logs of 5 to 20 MB and a Timing database of
// 1,000,000 intervals, with GitHub and mail switched off. Reports the peak resident memory of the
// whole process (the fixtures are written as streams, so the pass is what sets it).
#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Builds a throwaway home folder with session logs and an SQLite database, then times one run of
// the collector over both. The two writers run first, outside the timed loop, and the collector's
// source paths are then pointed at what they wrote. This fixed moment ties the halves together:
// fixture times are counted back from it and the pass is given it as its present, so the run does
// not depend on the real date.
const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());

// A log of about `size` bytes: long conversation lines with a token count every fiftieth line.
void writeLog(const QString &path, int session, qint64 size, const QString &cwd)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{u"type"_s, u"session_meta"_s},
                                         {u"payload"_s, QJsonObject{{u"id"_s, u"session-%1"_s.arg(session)},
                                                                    {u"cwd"_s, cwd}}}})
                   .toJson(QJsonDocument::Compact) +
               '\n');
    // Serialised once, outside the loop, because the same line of a little over 2,000 bytes is
    // written thousands of times per log.
    const QByteArray conversation =
        QJsonDocument(QJsonObject{{u"type"_s, u"response_item"_s},
                                  {u"payload"_s, QJsonObject{{u"type"_s, u"message"_s},
                                                             {u"content"_s, QString(2'000, u'w')}}}})
            .toJson(QJsonDocument::Compact) +
        '\n';
    qint64 written = 0;
    qint64 total = 0;
    // Stops at the first line that reaches `size`, so a log overshoots by less than one line; the
    // opening session line is not counted.
    for (int line = 0; written < size; ++line) {
        if (line % 50 == 0) {
            total += 1'000;
            const QDateTime moment = now.addDays(-(line / 50) % 29).addSecs(-line);
            const QByteArray tokens =
                QJsonDocument(
                    QJsonObject{
                        {u"type"_s, u"event_msg"_s},
                        {u"timestamp"_s, moment.toString(Qt::ISODateWithMs)},
                        {u"payload"_s,
                         QJsonObject{{u"type"_s, u"token_count"_s},
                                     {u"info"_s, QJsonObject{{u"total_token_usage"_s,
                                                              QJsonObject{{u"total_tokens"_s, total}}}}}}}})
                    .toJson(QJsonDocument::Compact) +
                '\n';
            written += file.write(tokens);
        } else {
            written += file.write(conversation);
        }
    }
}

void writeTiming(const QString &path)
{
    sqlite3 *database = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &database);
    // The closing BEGIN leaves a transaction open across all the inserts, so SQLite commits once
    // rather than a million times.
    sqlite3_exec(
        database,
        "CREATE TABLE Project (id INTEGER PRIMARY KEY, title TEXT, parentID INTEGER);"
        "CREATE TABLE AppActivity (id INTEGER PRIMARY KEY, projectID INTEGER, startDate REAL, endDate REAL);"
        "CREATE VIEW AppActivityWithStrings AS SELECT projectID, startDate, endDate FROM AppActivity;"
        "INSERT INTO Project VALUES (1, 'Pelmora', NULL), (2, 'Child', 1), (3, 'Personal', NULL);"
        "BEGIN",
        nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT INTO AppActivity (projectID, startDate, endDate) VALUES (?1, ?2, ?3)", -1,
                       &insert, nullptr);
    const double end = double(now.toSecsSinceEpoch());
    // Each interval lasts 20 seconds and the next starts 31.5 after it, so none overlap. The last
    // starts about ten hours before `now`, which keeps every row in the past.
    for (int index = 0; index < 1'000'000; ++index) {
        // A year of activity, a third of it in the company's tree.
        const double start = end - 365.0 * 86'400 + index * 31.5;
        sqlite3_bind_int(insert, 1, 1 + index % 3);
        sqlite3_bind_double(insert, 2, start);
        sqlite3_bind_double(insert, 3, start + 20);
        sqlite3_step(insert);
        // A stepped statement must be reset before its parameters can be bound again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(database);
}

void collectionPass(benchmark::State &state)
{
    QTemporaryDir home;
    const QString sessions = home.filePath(u".codex/sessions/2026/12"_s);
    QDir().mkpath(sessions);
    const QString cwd = home.filePath(u"dev/pelmora-site"_s);
    for (int index = 0; index < 200; ++index) {
        // The step spreads the sizes without randomness, so each run gets the same logs: index 0
        // gives 5,000,000 bytes, index 198 gives 19,924,646, and index 199 wraps round to
        // 5,000,023. Together they take about 2.5 GB of temporary disk space.
        const qint64 size = 5'000'000 + (qint64(index) * 75'377) % 15'000'000;
        writeLog(sessions + u"/rollout-%1.jsonl"_s.arg(index, 3, 10, QLatin1Char('0')), index, size, cwd);
    }
    writeTiming(home.filePath(u"SQLite.db"_s));

    EvidenceSourceConfiguration sources = EvidenceSourceConfiguration::standard(home.path());
    sources.toolFolders = {};
    sources.timingDatabase = home.filePath(u"SQLite.db"_s);
    sources.codexSessions = home.filePath(u".codex/sessions"_s);
    const EvidenceCollector collector(sources, EvidenceStore(home.filePath(u"evidence"_s)),
                                      [] { return NotionService(std::nullopt); });
    EvidenceSettings settings;
    settings.enabled = true;
    settings.contributor = u"Tavo"_s;
    settings.github = false;
    settings.email = false;

    qsizetype rows = 0;
    for (auto _ : state) {
        const EvidenceSnapshot snapshot = collector.collect(settings, now);
        rows = snapshot.evidence.size();
        benchmark::DoNotOptimize(rows);
    }
    rusage usage{};
    // The peak covers the process's whole life and never falls. The division takes `ru_maxrss` in
    // kilobytes, the unit Linux reports: 204,800 becomes 200.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

// The fixed count also stops the library from calling the function again to find a suitable number
// of iterations, which would rebuild every fixture.
BENCHMARK(collectionPass)->Unit(benchmark::kSecond)->Iterations(1);
