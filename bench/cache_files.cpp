// Writing and loading one collection's cache file at 5,000 and 50,000 task rows of 17 properties,
// the file a refresh leaves. Each is measured two ways in one run: through the value tree (the
// snapshot's JSON values built or read whole, then written or decoded) and through the streamed
// file form the cache uses. Both give the same bytes. The counters report the file size, the peak
// memory the operation took above what the process held before it and, for a load, what the
// loaded records hold and the peak above them.
#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/stores/SnapshotFile.h"
#include "PelmCore/stores/WorkspaceCache.h"
#include "support/CachedTasks.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <thread>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The process's resident memory in bytes (Linux).
qint64 residentBytes()
{
    QFile status(u"/proc/self/statm"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toLongLong() * 4096;
}

// The highest resident memory above what the process held when it started, sampled every
// five milliseconds on a thread of its own while the operation runs (the kernel's own high-water mark
// cannot be reset here).
class PeakMeter final {
public:
    PeakMeter()
        : m_before((malloc_trim(0), residentBytes()))
        , m_sampler([this] {
            while (!m_stop.load()) {
                m_peak.store(std::max(m_peak.load(), residentBytes()));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {}
    ~PeakMeter() { stop(); }

    double peakMB()
    {
        stop();
        return double(std::max<qint64>(0, m_peak.load() - m_before)) / (1024.0 * 1024.0);
    }

    // What the process holds now above where it started, once freed memory is returned.
    double heldMB() const
    {
        malloc_trim(0);
        return double(std::max<qint64>(0, residentBytes() - m_before)) / (1024.0 * 1024.0);
    }

private:
    void stop()
    {
        m_stop.store(true);
        if (m_sampler.joinable())
            m_sampler.join();
    }

    const qint64 m_before;
    std::atomic<qint64> m_peak{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

// CPU time of the calling thread in milliseconds: the process's CPU time also counts the sampler.
double threadCPUms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

const NotionIdentity &identity()
{
    static const NotionIdentity person =
        *NotionIdentity::fromID(u"1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9"_s, u"Meris"_s);
    return person;
}

enum Road { tree = 0, streamed = 1 };

void BM_CacheWrite(benchmark::State &state)
{
    const CollectionSnapshot snapshot =
        PelmBench::cachedTasks(int(state.range(0)), StoredDate::fromSeconds(788918400.25));
    QTemporaryDir folder;
    const WorkspaceCache cache(folder.path());
    const QString path = folder.filePath(u"tree.json"_s);
    qint64 bytes = 0;
    PeakMeter meter;
    const double cpuBefore = threadCPUms();
    for (auto _ : state) {
        if (state.range(1) == tree) {
            const QByteArray text = JsonWriter::write(snapshot.toJson());
            bytes = text.size();
            SecureFile::write(path, text);
        } else {
            // Written over a changed date each time, so the file is never left as it was.
            CollectionSnapshot changed = snapshot;
            changed.updatedAt = changed.updatedAt->addMSecs(state.iterations() + 1);
            if (!cache.save(changed, identity()))
                state.SkipWithError("not written");
            bytes = QFileInfo(cache.root() + u'/' + identity().cacheKey() + u"/tasks.json"_s).size();
        }
    }
    state.counters["file_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["thread_cpu_ms"] = (threadCPUms() - cpuBefore) / double(state.iterations());
    const double peak = meter.peakMB();
    state.counters["peak_MB"] = peak;
    state.counters["peak_KB_per_row"] = peak * 1024.0 / double(state.range(0));
}

void BM_CacheLoad(benchmark::State &state)
{
    const CollectionSnapshot snapshot =
        PelmBench::cachedTasks(int(state.range(0)), StoredDate::fromSeconds(788918400.25));
    QTemporaryDir folder;
    const WorkspaceCache cache(folder.path());
    if (!cache.save(snapshot, identity()))
        state.SkipWithError("not written");
    const QString path = cache.root() + u'/' + identity().cacheKey() + u"/tasks.json"_s;
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != JsonWriter::write(snapshot.toJson()))
        state.SkipWithError("the streamed file differs from the value tree's");
    PeakMeter meter;
    const double cpuBefore = threadCPUms();
    // The last load's records stay held, so what they take is measured apart from the peak.
    std::optional<CollectionSnapshot> read;
    for (auto _ : state) {
        read.reset();
        if (state.range(1) == tree) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const std::optional<JsonReader::Result> json = JsonReader::read(file.readAll());
            read = json ? CollectionSnapshot::fromJson(json->value) : std::nullopt;
        } else {
            read = cache.load(identity()).value(PelmCollection::tasks);
        }
    }
    if (!read || read->records.size() != snapshot.records.size())
        state.SkipWithError("not read back whole");
    state.counters["thread_cpu_ms"] = (threadCPUms() - cpuBefore) / double(state.iterations());
    const double held = meter.heldMB();
    const double peak = meter.peakMB();
    state.counters["peak_MB"] = peak;
    state.counters["peak_KB_per_row"] = peak * 1024.0 / double(state.range(0));
    state.counters["held_MB"] = held;
    state.counters["above_held_KB_per_row"] = std::max(0.0, peak - held) * 1024.0 / double(state.range(0));
}

} // namespace

// Arguments: rows, then 0 for the value tree or 1 for the streamed file form.
BENCHMARK(BM_CacheWrite)
    ->ArgsProduct({{5'000, 50'000}, {tree, streamed}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CacheLoad)
    ->ArgsProduct({{5'000, 50'000}, {tree, streamed}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
