// The priority order and the word search over a workspace of 10,000 loaded records, the size the
// views are expected to stay responsive at, and the search at 1,000 to 50,000 records, which should
// grow with the records no faster than they do.
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/SearchIndex.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <iterator>
#include <map>

using namespace PelmCore;

namespace {

constexpr int recordCount = 10'000;
constexpr int largestCount = 50'000;

struct Workspace {
    QList<WorkRecord> records;
    QList<WorkRecord> projects;
    QList<WorkRecord> clients;
};

QString pageID(QRandomGenerator &random)
{
    return QStringLiteral("%1-%2")
        .arg(random.generate64(), 16, 16, QLatin1Char('0'))
        .arg(random.generate64(), 16, 16, QLatin1Char('0'));
}

template <typename T>
const T &pick(QRandomGenerator &random, const QList<T> &choices)
{
    return choices.at(random.bounded(int(choices.size())));
}

// The first `count` records of one made-up workspace, so each size holds the smaller ones.
Workspace build(int count)
{
    QRandomGenerator random(20260310);
    // A working vocabulary of a few hundred words, one in ten with an accent or umlaut.
    static const char *const syllables[] = {"ka", "re", "mi",  "to",  "lun", "sa", "ver", "dor", "pi",
                                            "an", "ex", "por", "tal", "bu",  "ne", "or",  "gi",  "fen"};
    static const char *const accented[] = {"é", "ü", "ö", "ã", "ç", "ß"};
    QStringList words;
    for (int i = 0; i < 400; ++i) {
        QString word;
        for (int part = 0, parts = 2 + random.bounded(2); part < parts; ++part)
            word += QString::fromUtf8(syllables[random.bounded(int(std::size(syllables)))]);
        if (random.bounded(10) == 0)
            word.insert(random.bounded(int(word.size())), QString::fromUtf8(accented[random.bounded(6)]));
        if (random.bounded(5) == 0)
            word[0] = word[0].toUpper();
        words.append(word);
    }
    const QStringList statuses = {QStringLiteral("Inbox"),   QStringLiteral("Next"),
                                  QStringLiteral("Doing"),   QStringLiteral("Waiting"),
                                  QStringLiteral("Blocked"), QStringLiteral("Done")};
    const QStringList priorities = {QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2"),
                                    QStringLiteral("P3"), QStringLiteral("p2")};
    const QStringList people = {QStringLiteral("Bea Müller"), QStringLiteral("Alex Chen")};
    const auto sentence = [&](int length) {
        QStringList parts;
        for (int i = 0; i < length; ++i)
            parts.append(pick(random, words));
        return parts.join(u' ');
    };

    Workspace workspace;
    for (int i = 0; i < 40; ++i) {
        WorkRecord client;
        client.id = pageID(random);
        client.collection = PelmCollection::clients;
        client.title = sentence(2) + QStringLiteral(" GmbH");
        workspace.clients.append(client);
    }
    for (int i = 0; i < 200; ++i) {
        WorkRecord project;
        project.id = pageID(random);
        project.collection = PelmCollection::projects;
        project.title = sentence(3);
        project.clientIDs = {pick(random, workspace.clients).id};
        workspace.projects.append(project);
    }

    const QDate start(2026, 1, 1);
    for (int i = 0; i < count; ++i) {
        WorkRecord record;
        record.id = pageID(random);
        record.collection = PelmCollection::tasks;
        record.title = sentence(4 + random.bounded(4));
        if (random.bounded(10) < 9)
            record.status = pick(random, statuses);
        if (random.bounded(10) < 7)
            record.priority = pick(random, priorities);
        if (random.bounded(10) < 8)
            record.dueDate = start.addDays(random.bounded(180)).toString(Qt::ISODate);
        if (random.bounded(10) < 8) {
            record.owners = {pick(random, people)};
            record.ownerIDs = {pageID(random)};
        }
        record.projectIDs = {pick(random, workspace.projects).id};
        // About a quarter without notes, a few support requests and ledger records, the rest
        // with a few lines of notes.
        const int kind = random.bounded(100);
        if (kind < 6) {
            record.workType = QStringLiteral("Support");
            SupportDetails details;
            details.report = sentence(15 + random.bounded(20));
            details.nextAction = sentence(6);
            details.remedy = sentence(8);
            record.summary = details.summary();
        } else if (kind < 10) {
            record.summary = RecordHeaders::evidence.toString() +
                             QStringLiteral(R"({"kind":"github","title":"evidence item"})");
        } else if (kind < 75) {
            record.summary = sentence(8 + random.bounded(32));
        }
        workspace.records.append(record);
    }
    return workspace;
}

const Workspace &workspace(int count = recordCount)
{
    static std::map<int, Workspace> built;
    auto found = built.find(count);
    if (found == built.end())
        found = built.emplace(count, build(count)).first;
    return found->second;
}

// Two words of the vocabulary, one typed without its accent.
QString twoWords(const Workspace &data)
{
    return QStringLiteral("%1 %2").arg(data.records.at(7).title.section(u' ', 0, 0).toUpper(),
                                       TextFolding::folded(data.records.at(4242).title.section(u' ', 1, 1)));
}

void prioritized(benchmark::State &state)
{
    const Workspace &data = workspace();
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin"));
    const QTimeZone zone("Europe/Berlin");
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkspaceInsights::prioritized(data.records, now, zone));
}
BENCHMARK(prioritized)->Unit(benchmark::kMillisecond);

// A new search of the folded text the model keeps for its records, as each keystroke that does not
// lengthen the last search makes it.
void searchTwoWords(benchmark::State &state)
{
    const Workspace &data = workspace(int(state.range(0)));
    const SearchIndex index(data.records, data.projects, data.clients);
    const QStringList tokens = WorkspaceInsights::queryTokens(twoWords(workspace()));
    qsizetype found = 0;
    for (auto _ : state) {
        const std::vector<qsizetype> matches = index.search(tokens);
        found = qsizetype(matches.size());
        benchmark::DoNotOptimize(matches);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(searchTwoWords)->Unit(benchmark::kMillisecond)->Arg(1'000)->Arg(recordCount)->Arg(largestCount);

// What keeping that text costs, once for each publish of the records.
void searchIndexBuild(benchmark::State &state)
{
    const Workspace &data = workspace(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchIndex(data.records, data.projects, data.clients));
}
BENCHMARK(searchIndexBuild)->Unit(benchmark::kMillisecond)->Arg(1'000)->Arg(recordCount)->Arg(largestCount);

// One search of records nobody keeps folded, as the assistant's tools and the finder make it.
void searchTwoWordsOnce(benchmark::State &state)
{
    const Workspace &data = workspace(int(state.range(0)));
    const QString query = twoWords(workspace());
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<WorkRecord> matches =
            WorkspaceInsights::search(query, data.records, data.projects, data.clients);
        found = matches.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(searchTwoWordsOnce)->Unit(benchmark::kMillisecond)->Arg(1'000)->Arg(recordCount)->Arg(largestCount);

} // namespace
