// The ledger screen rebuilds its ledger from the whole tasks collection on every refresh.
#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionLedger.h"
#include "PelmCore/records/WorkRecord.h"

#include <benchmark/benchmark.h>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// 20,000 tasks, one in ten a contribution record; a few corrections, duplicates and broken
// records keep every path of the ledger busy.
QList<WorkRecord> tasks()
{
    QList<WorkRecord> records;
    records.reserve(20'000);
    for (int i = 0; i < 20'000; ++i) {
        WorkRecord record;
        // Hexadecimal, padded with zeros to 32 digits: i = 20 ends in 14. The supersedes id below
        // has to use the same format to match a record.
        record.id = u"%1"_s.arg(i, 32, 16, QLatin1Char('0'));
        record.title = u"Task %1"_s.arg(i);
        if (i % 10 != 0) {
            record.summary = u"Ordinary notes for task %1"_s.arg(i);
        } else {
            const int n = i / 10;
            // For n = 123 the date is 2026-04-12 and the amount 123.23. Days stop at 28, so the
            // date exists in every month. Evidence links repeat from n = 1,900 on, which gives 100
            // duplicates.
            Contribution contribution{
                ContributionKind::allCases()[n % 4],
                u"2026-%1-%2"_s.arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
                    .arg(n % 28 + 1, 2, 10, QLatin1Char('0')),
                *Decimal::fromText(u"%1.%2"_s.arg(n).arg(n % 100, 2, 10, QLatin1Char('0'))),
                n % 101,
                u"https://example.com/evidence/%1"_s.arg(n % 1'900),
                u"Contribution %1"_s.arg(n),
                std::nullopt};
            // A correction names the contribution just before it: n = 51 is task 510 and
            // supersedes task 500.
            if (n % 50 == 1)
                contribution.supersedes = u"%1"_s.arg(i - 10, 32, 16, QLatin1Char('0'));
            // Hits 21 of the 2,000 contributions, n = 0 among them, so the correction at n = 1
            // points at a broken record.
            record.summary = n % 97 == 0 ? u"Pelm contribution v1\n{broken"_s : contribution.summary();
        }
        records.append(std::move(record));
    }
    return records;
}

// The tasks are made once, outside the timing; each pass builds a new ledger and reads both totals
// of each kind.
void buildLedger(benchmark::State &state)
{
    const QList<WorkRecord> records = tasks();
    for (auto _ : state) {
        const ContributionLedger ledger(records);
        Decimal sum;
        for (ContributionKind kind : ContributionKind::allCases())
            sum += ledger.total(kind, true) + ledger.total(kind, false);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(buildLedger)->Unit(benchmark::kMillisecond);
