// The Contributions page over a large workspace: 20,000 tasks of which 2,000 are contribution records
// and 10,000 shared evidence records, and this Mac's snapshot.json of 20,000 rows (about 10 MB).
// What the GUI thread does must stay well under a frame: a filter change selects rows and sums
// shares worked out once per tasks snapshot and lists cards made once; the card's reload only asks
// whether the file changed, and reading and merging happen on a worker.
#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "Pelmora/contributions/AutomaticContributions.h"
#include "Pelmora/contributions/AutomaticContributionsCard.h"
#include "Pelmora/contributions/AutomaticEvidence.h"
#include "Pelmora/contributions/ContributionsPage.h"
#include "Pelmora/contributions/EvidenceSnapshotReader.h"
#include "Pelmora/contributions/LedgerView.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/EvidenceStandIn.h"
#include "support/ModelListsState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

class NoTransport final : public NotionTransport {
public:
    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList, std::optional<QByteArray>) const override
    {
        co_return Result<QByteArray, PelmDataError>(QByteArray());
    }
};

QString pageID(int index)
{
    return u"%1"_s.arg(index + 1, 32, 16, QLatin1Char('0'));
}

ContributionEvidence row(int index, const QDateTime &now)
{
    const EvidenceKind kind = EvidenceKind::allCases()[index % 4];
    ContributionEvidence made(
        u"row %1"_s.arg(index), kind, index % 2 ? u"Meris"_s : u"Tavo"_s, now.addSecs(-(index % 2'000'000)),
        u"Observation %1 of a long running piece of work"_s.arg(index),
        u"Detail text for observation %1, long enough to look like a real line of evidence "
        u"with a few more words in it to fill it out to a realistic size here"_s.arg(index),
        u"https://github.com/pelm/app/issues/%1"_s.arg(index));
    if (kind == EvidenceKind::timing) {
        made.start = made.occurredAt.addSecs(-3600);
        made.end = made.occurredAt;
    }
    if (kind == EvidenceKind::compute)
        made.tokens = index * 17;
    return made;
}

struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<WorkspaceModel> model;
    std::unique_ptr<PelmScrollArea> frame;
    ContributionsPage *page = nullptr;
    QString evidenceRoot;
    qint64 snapshotBytes = 0;

    Fixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "model_contributions";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);

        const QDateTime now = QDateTime::currentDateTimeUtc();
        CollectionSnapshot tasks;
        tasks.collection = PelmCollection::tasks;
        for (int index = 0; index < 20'000; ++index) {
            WorkRecord record;
            record.id = pageID(index);
            record.title = u"Task %1"_s.arg(index);
            record.url = QUrl(u"https://www.notion.so/"_s + record.id);
            if (index % 10 == 0) {
                const int n = index / 10;
                const Contribution entry{
                    ContributionKind::allCases()[n % 4],
                    now.addDays(-(n % 60)).date().toString(Qt::ISODate),
                    *Decimal::fromText(u"%1.%2"_s.arg(n).arg(n % 100, 2, 10, QLatin1Char('0'))),
                    n % 101,
                    u"https://example.com/evidence/%1"_s.arg(n),
                    u"Contribution %1 with its explanation"_s.arg(n),
                    std::nullopt};
                record.summary = entry.summary();
                record.projectIDs = {pageID(30'000 + n % 20)};
            } else if (index % 2 == 1) {
                record.summary = row(index, now).summary();
            } else {
                record.summary = u"Ordinary notes for task %1"_s.arg(index);
            }
            tasks.records.append(record);
        }
        tasks.updatedAt = now;
        tasks.complete = true;

        QList<ContributionEvidence> local;
        for (int index = 0; index < 20'000; ++index)
            local.append(row(index * 2 + 1, now));
        evidenceRoot = home.filePath(u"contributions"_s);
        const EvidenceStore store(evidenceRoot);
        store.write(EvidenceSnapshot(local, {}, u"Shared"_s).toJson(), u"snapshot.json"_s);
        snapshotBytes = QFileInfo(evidenceRoot + u"/snapshot.json"_s).size();

        NotionService service(std::make_shared<const NoTransport>(), false);
        model =
            std::make_unique<WorkspaceModel>(std::move(service), home.filePath(u"cache"_s), QStringList());
        ModelListsState::setIdentity(*model, NotionIdentity::fromID(pageID(99'999), u"Alex"_s));
        ModelListsState::setSnapshots(*model, {{PelmCollection::tasks, tasks}});
        EvidenceServices services = PelmTest::standInServices();
        services.store = store;
        page = new ContributionsPage(*model, services, PageClock(), {});
        frame = std::make_unique<PelmScrollArea>(page);
        frame->resize(1180, 720);
        frame->show();
        QApplication::processEvents();
    }
};

Fixture &fixture()
{
    static Fixture made;
    return made;
}

QCoro::Task<> readOnce(const EvidenceSnapshotReader &reader, bool &done)
{
    co_await reader.read();
    done = true;
}

// Runs the event loop until the card's workers have handed their results back.
void settle(AutomaticContributions &state, int reloads)
{
    QElapsedTimer waited;
    waited.start();
    while ((state.reloads() < reloads || state.evidence().rows.isEmpty()) && waited.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Six filter combinations in turn, from all 2,000 records down to one kind over 30 days.
void changeFilters(benchmark::State &state, Fixture &made)
{
    const QStringList kinds{u"All contributions"_s, u"Delivery effort"_s, u"Revenue brought in"_s};
    int turn = 0;
    for (auto _ : state) {
        LedgerFilters filters;
        filters.category = kinds.at(turn % kinds.size());
        filters.period = turn % 2 ? LedgerFilters::last30Days() : LedgerFilters::allDates();
        ++turn;
        made.page->setFilters(filters);
        QApplication::processEvents();
    }
    state.counters["rows"] = double(made.page->selection().rows.size());
}

// With the window at the top of the page, the automatic-evidence card in view.
void BM_LedgerFilterChange(benchmark::State &state)
{
    Fixture &made = fixture();
    made.frame->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    changeFilters(state, made);
}
BENCHMARK(BM_LedgerFilterChange)->Unit(benchmark::kMillisecond);

// With the filters, totals and the first ledger cards in view, all of which change and are painted.
void BM_LedgerFilterChangeInView(benchmark::State &state)
{
    Fixture &made = fixture();
    const QWidget *filters = made.page->findChild<QWidget *>(u"ledger-period"_s);
    made.frame->verticalScrollBar()->setValue(filters->mapTo(made.page, QPoint()).y() - 40);
    QApplication::processEvents();
    changeFilters(state, made);
    made.frame->verticalScrollBar()->setValue(0);
}
BENCHMARK(BM_LedgerFilterChangeInView)->Unit(benchmark::kMillisecond);

// What the GUI thread does when a reload finds snapshot.json unchanged: one look at the file.
void BM_EvidenceReloadUnchanged(benchmark::State &state)
{
    Fixture &made = fixture();
    const EvidenceSnapshotReader reader(made.evidenceRoot);
    QEventLoop loop;
    bool first = false;
    readOnce(reader, first);
    while (!first)
        loop.processEvents(QEventLoop::AllEvents);
    for (auto _ : state) {
        bool done = false;
        readOnce(reader, done);
        while (!done)
            loop.processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_EvidenceReloadUnchanged)->Unit(benchmark::kMillisecond);

// The worker's part of a reload after the file changed: reading the ~10 MB snapshot.
void BM_EvidenceSnapshotReadOnWorker(benchmark::State &state)
{
    Fixture &made = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(EvidenceSnapshotReader::readNow(made.evidenceRoot));
    state.counters["bytes"] = double(made.snapshotBytes);
}
BENCHMARK(BM_EvidenceSnapshotReadOnWorker)->Unit(benchmark::kMillisecond);

// The worker's merge of 10,000 shared rows with 20,000 local ones.
void BM_EvidenceMergeOnWorker(benchmark::State &state)
{
    Fixture &made = fixture();
    const QList<WorkRecord> tasks = made.model->snapshots().value(PelmCollection::tasks).records;
    const QList<ContributionEvidence> local = EvidenceSnapshotReader::readNow(made.evidenceRoot).evidence;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(AutomaticEvidence::build(tasks, local, now));
}
BENCHMARK(BM_EvidenceMergeOnWorker)->Unit(benchmark::kMillisecond);

// The GUI thread's part once a merge is back: the card redraws its figures and the 100-row list.
void BM_EvidenceCardApply(benchmark::State &state)
{
    Fixture &made = fixture();
    settle(made.page->automatic(), 1);
    for (auto _ : state) {
        made.page->automaticCard()->render();
        QApplication::processEvents();
    }
    state.counters["evidence"] = double(made.page->automatic().evidence().rows.size());
}
BENCHMARK(BM_EvidenceCardApply)->Unit(benchmark::kMillisecond);

// The ledger worked out again from a published tasks snapshot.
void BM_LedgerRebuildOnPublish(benchmark::State &state)
{
    Fixture &made = fixture();
    const QList<WorkRecord> tasks = made.model->snapshots().value(PelmCollection::tasks).records;
    for (auto _ : state)
        benchmark::DoNotOptimize(LedgerView(tasks));
}
BENCHMARK(BM_LedgerRebuildOnPublish)->Unit(benchmark::kMillisecond);

// All the GUI thread does when the tasks snapshot is published again, with every record shown: the
// ledger rebuilt, its 2,000 cards made, laid out and painted, and the evidence merge handed to a
// worker. The worker's run is waited for outside the timing.
void BM_PageOnPublish(benchmark::State &state)
{
    Fixture &made = fixture();
    made.page->setFilters({});
    QApplication::processEvents();
    auto snapshots = made.model->snapshots();
    AutomaticContributions &automatic = made.page->automatic();
    int merged = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&automatic, &AutomaticContributions::changed, [&merged] { ++merged; });
    for (auto _ : state) {
        const int before = merged;
        // A refresh that read the same records publishes them with a new time.
        CollectionSnapshot &tasks = snapshots[PelmCollection::tasks];
        tasks.updatedAt = tasks.updatedAt->addSecs(1);
        ModelListsState::setSnapshots(*made.model, snapshots);
        QApplication::processEvents();
        state.PauseTiming();
        QElapsedTimer waited;
        waited.start();
        while (merged == before && waited.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        state.ResumeTiming();
    }
    QObject::disconnect(counting);
    state.counters["rows"] = double(made.page->selection().rows.size());
}
BENCHMARK(BM_PageOnPublish)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
