// A sharing run on a Mac whose 10,000 rows are all shared already, with 10,000 further evidence
// records of the other partner's Mac in the tasks collection: one identity check, 101 pages of
// tasks, the index, the walk that re-reads the settings for every row, and the coverage update.
// Notion is answered in process from answers taken beforehand, so the figure is the run's own work.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"
#include "support/NotionEmulator.h"
#include "support/RoutedNotionTransport.h"
#include "support/SeededWorkspace.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace PelmCore;
using namespace PelmTest;
using namespace Qt::StringLiterals;

namespace {

const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());

ContributionEvidence row(int index, const QString &contributor)
{
    const QDateTime at = now.addSecs(-60 * index);
    return ContributionEvidence(QString(contributor + u':' + QString::number(index)), EvidenceKind::compute,
                                contributor, at, u"Pelm Codex session \u00b7 2026-12-01"_s,
                                u"Daily incremental usage for one Pelm-scoped Codex session."_s, std::nullopt,
                                std::nullopt, std::nullopt, 1'000 + index);
}

// Reads answered from answers taken beforehand, so the run pays nothing for Notion's side; writes
// go on to the emulator's workspace.
class InstantTransport final : public NotionTransport {
public:
    explicit InstantTransport(std::shared_ptr<const RoutedNotionTransport> workspace)
        : m_workspace(std::move(workspace))
    {}

    // Takes every answer a run will read, as the workspace stands now.
    void prime(const NotionService &service)
    {
        m_recording = true;
        auto identity = service.identityStatus();
        QCoro::waitFor([&identity]() -> QCoro::Task<void> { (void)co_await identity; }());
        auto tasks = service.fetch(PelmCollection::tasks);
        QCoro::waitFor([&tasks]() -> QCoro::Task<void> { (void)co_await tasks; }());
        m_recording = false;
    }

    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList arguments,
                                                       std::optional<QByteArray> input) const override
    {
        if (!m_recording && m_answers.contains(arguments))
            co_return m_answers.value(arguments);
        auto answer = co_await m_workspace->run(arguments, input);
        if (m_recording && answer)
            m_answers.insert(arguments, *answer);
        co_return answer;
    }

private:
    std::shared_ptr<const RoutedNotionTransport> m_workspace;
    bool m_recording = false;
    mutable QHash<QStringList, QByteArray> m_answers;
};

void share(const NotionService &service, const ContributionEvidence &evidence)
{
    const WorkDraft draft{
        PelmCollection::tasks, evidence.title, {}, {}, {}, {}, evidence.summary(), {}, {}, {}};
    auto task = service.create(draft, std::nullopt);
    QCoro::waitFor([&task]() -> QCoro::Task<void> { (void)co_await task; }());
}

void sharingRun(benchmark::State &state)
{
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    Brand::use(SeededWorkspace::brand({u"projects"_s, u"tasks"_s, u"clients"_s}));
    NotionWorkspaceStore workspace;
    QString error;
    if (!workspace.loadFile(NotionEmulator::defaultFixturePath(), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const auto transport = std::make_shared<RoutedNotionTransport>(workspace);
    const NotionService service(transport, false);

    QTemporaryDir home;
    const EvidenceStore store(home.filePath(u"evidence"_s));
    EvidenceSettings settings;
    settings.enabled = true;
    settings.contributor = u"Tavo"_s;
    settings.github = false;
    settings.email = false;
    settings.timing = false;
    (void)store.save(settings);
    QList<ContributionEvidence> local;
    for (int index = 0; index < 10'000; ++index) {
        local.append(row(index, u"Tavo"_s));
        share(service, local.last());
        share(service, row(index, u"Meris"_s));
    }
    (void)store.write(EvidenceSnapshot(local, {}, u"Stored"_s).toJson(), u"snapshot.json"_s);

    // This Mac's coverage record exists before the timed run, which then updates it.
    EvidenceSourceConfiguration sources = EvidenceSourceConfiguration::standard(home.path());
    sources.codexSessions = home.filePath(u"no-sessions"_s);
    (void)EvidenceCollector(
        sources, store, [transport] { return NotionService(transport, false); }, [] { return now; })
        .runAndShareBlocking();
    const auto instant = std::make_shared<InstantTransport>(transport);
    instant->prime(NotionService(instant, false));
    const EvidenceCollector collector(
        sources, store, [instant] { return NotionService(instant, false); }, [] { return now; });
    QString outcome;
    for (auto _ : state) {
        outcome = collector.runAndShareBlocking().sharedStatus;
        benchmark::DoNotOptimize(outcome);
    }
    state.SetLabel(outcome.left(60).toStdString());
}

} // namespace

BENCHMARK(sharingRun)->Unit(benchmark::kMillisecond)->Iterations(1);
